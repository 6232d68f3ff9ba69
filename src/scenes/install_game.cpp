#include "scenes/install_game.h"

#include <cctype>

#include "core/core_setup.h"
#include "effects/effects_setup.h"
#include "foundation/error_canvas.h"
#include "foundation/foundation_setup.h"
#include "foundation/later_layers.h"
#include "levels/custom_level.h"
#include "levels/levels_setup.h"
#include "menus/menus_setup.h"
#include "menus/phone_menu.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "scenes/editor_scene.h"
#include "scenes/scenes.h"

namespace zt {

namespace {

// Form URL encoding with spaces as %20, as mail clients read a mailto body.
std::string escapeUrl(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

void installScenes() {
    SceneLink::editorExists = [] { return Registered<scnEditor>::exists(); };
    SceneLink::phoneMenuExists = [] { return Registered<scnMobileMenu>::exists(); };
    SceneLink::editorLevelCaption = [] {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->levelData.fullCaption() : std::string();
    };
    // Until the menus bring their own dialog, a report goes to the mail client.
    ErrorCanvas::onSubmit = [](const std::string& report) {
        std::string url = "mailto:support@zentorra.example.org?subject=" + escapeUrl("Zentorra - Error report ") +
                          "&body=" + escapeUrl(report);
        if (auto r = platform::desktop::openUrl(url); !r)
            platform::Log::warning("error report: no mail client opened (" + r.error + ")");
    };
    scenes::registerAll();
}

void installGame() {
    installFoundation();
    installCore();
    installEffects();
    installLevels();
    installMenus();
    installScenes();
#ifndef NDEBUG
    platform::Log::info("services: " + std::to_string(Services::all().size()) + " slots, " +
                        std::to_string(Services::reportUnfilled()) + " unfilled");
#endif
}

}  // namespace zt
