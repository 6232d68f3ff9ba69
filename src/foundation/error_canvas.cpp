/*
 * Fills the error dialog with a message and, on Submit, turns that message into a draft for the
 * desktop's mail client. ShowError sets the dialog up on its first call and stores the text that
 * Submit later reports. Submit builds the body with ReportBody and passes it to SendEmail, which
 * escapes it into a mailto address and returns false if the draft could not be opened.
 */
#include "foundation/error_canvas.h"

#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

using namespace zt::platform;

namespace zt {

void ErrorCanvas::ShowError(const std::string& message) {
    // The setup must run once: adding the listeners again would make one click call Submit or
    // Ignore several times.
    if (!initiated) {
        initiated = true;
        gameObject()->transform().root()->gameObject()->dontDestroyOnLoad();
        if (auto* b = btnSubmit.get()) b->onClick.addListener([this] { Submit(); });
        if (auto* b = btnIgnore.get()) b->onClick.addListener([this] { Ignore(); });
        // If the strings are not ready on the first call, the template's wording stays for good,
        // since initiated is already set and later calls skip this block.
        if (KvString::initialized) {
            SetKvString(txtTitle.get(), "error.somethingWentWrong");
            SetKvString(txtSubmit.get(), "error.submit");
            SetKvString(txtIgnore.get(), "error.ignore");
        }
    }
    errorMessage = message;
    ++shown_;
    if (auto* t = txtErrorMessage.get()) t->setText(message);
    // The message itself already went to the log that raised it.
    Log::dev("error dialog shows: " + message);
}

void ErrorCanvas::Ignore() { gameObject()->setActive(false); }

std::string ErrorCanvas::ReportBody(const std::string& message) {
    const DeviceInfo device = DeviceInfo::current();
    return "There was an error on Zentorra. Details:\n- Version: " + std::string(GCNS::applicationVersion) + " (r" +
           std::to_string(GCNS::releaseNumber) + ", " + GCNS::buildDate + ") \n- Device Model: " + device.deviceModel +
           "\n- Operating System: " + device.operatingSystem + "\n- Stacktrace: \n" + message +
           "\nIf you wish, you can add details and/or a screenshot below.\n";
}

void ErrorCanvas::Submit() {
    SendEmail(KvConstants::data().supportEmail, "Zentorra - Error report ", ReportBody(errorMessage));
}

bool ErrorCanvas::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    if (email.empty()) {
        Log::warning("error report: no support address is set (\"supportEmail\" in KvConstants)");
        return false;
    }
    // Subject and body are escaped so that their own characters cannot break the address: a "&" in
    // the message would otherwise start a new field. The email itself goes in as it is.
    const std::string url = "mailto:" + email + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL(body);
    if (auto r = desktop::openUrl(url); !r) {
        // The dialog stays open: the player may copy the text or try again.
        Log::warning("error report: no mail client opened (" + r.error + ")");
        return false;
    }
    return true;
}

std::string ErrorCanvas::EscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps c >> 4 between 0 and 15; a negative char would index outside
    // hex.
    for (unsigned char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            out += char(c);
        } else if (c == ' ') {
            // A space is "+" in form encoding; mail clients read "%20".
            out += "%20";
        } else {
            // Each remaining byte becomes a percent sign and two hex digits: a newline, 0x0A,
            // gives "%0A", and a two-byte UTF-8 letter such as C3 A9 gives "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ErrorCanvas::SetKvString(ui::Text* text, const std::string& key) {
    // A template may lack one of the texts; its handle then gives null and the call does nothing.
    if (!text) return;
    const std::string s = KvString::Get(key);
    if (s.find_first_not_of(" \t\r\n") == std::string::npos) return;
    text->setText(s);
}

}  // namespace zt
