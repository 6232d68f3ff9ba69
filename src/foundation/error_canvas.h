// The error panel: shows an error's text with a submit and an ignore button.
#pragma once
#include <string>

#include "foundation/qor_base.h"
#include "foundation/services.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; class Button; }

namespace zt {

// Built from the constants asset's prefab_errorCanvas template; the menus
// subsystem replaces the template with its own look, this component stays.
class ErrorCanvas : public QorBase {
public:
    // Called with the report text when the player presses submit (the menus
    // hand it to the mail client).
    static inline Service<void(const std::string&)> onSubmit{"menus.errorReportSubmit"};

    platform::Handle<platform::ui::Text> title;
    platform::Handle<platform::ui::Text> messageText;
    platform::Handle<platform::ui::Button> submitButton;
    platform::Handle<platform::ui::Button> ignoreButton;

    void ShowError(const std::string& message);
    const std::string& reportText() const { return reportText_; }
    int timesShown() const { return shown_; }

    // Registers the default panel template under `name` unless one exists.
    static void RegisterDefaultTemplate(const std::string& name);

private:
    bool setUp_ = false;
    int shown_ = 0;
    std::string reportText_;
};

}  // namespace zt
