// The error report dialog: the text of an error with Ignore and Submit. Submit
// hands a prepared report to the desktop's mail client; nothing is sent over
// the network by the game itself. The dialog's look is a template of the
// constants asset ("prefab_errorCanvas"), which the menus register.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; class Button; }

namespace zt {

class ErrorCanvas : public platform::Component {
public:
    platform::Handle<platform::ui::Text> txtTitle, txtErrorMessage, txtSubmit, txtIgnore;
    platform::Handle<platform::ui::Button> btnSubmit, btnIgnore;
    std::string errorMessage;  // the text shown and reported
    bool initiated = false;

    // Shows a message. The first call keeps the dialog across scene loads,
    // connects the buttons and localises the template's wording.
    void ShowError(const std::string& errorMessage);
    // Opens a mail draft with the report of the message shown.
    void Submit();
    // Hides the dialog for the rest of the process: later messages replace
    // its text but do not bring it back.
    void Ignore();

    // The report's body for a message: version, device, system and the message.
    static std::string ReportBody(const std::string& errorMessage);
    // Opens "mailto:" with the escaped subject and body; false when no mail
    // client took it (the reason is logged as a warning).
    static bool SendEmail(const std::string& email, const std::string& subject, const std::string& body);
    // Form URL encoding of the UTF-8 bytes, with spaces as %20 and a plus as %2B.
    static std::string EscapeURL(const std::string& text);
    // The key's text, unless that is blank: the template's wording then stays.
    static void SetKvString(platform::ui::Text* text, const std::string& key);

    const std::string& reportText() const { return errorMessage; }
    int timesShown() const { return shown_; }

private:
    int shown_ = 0;
};

}  // namespace zt
