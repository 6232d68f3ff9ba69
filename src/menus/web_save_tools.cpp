/*
 * Shows the highest level reached and erases it after a long hold of R. The two components meet in
 * the controller's clearwarning: the loader writes it from its hold timer, and the tracker turns
 * it into text on its own update. Without a controller the tracker shows the plain level.
 */
#include "menus/web_save_tools.h"

#include "core/scr_controller.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

// The erase state outranks the platform, so a warning replaces the level on mobile too. From level
// 18 on, the warnings use their "complete" wording.
std::string scrMaxLevelTracker::TextFor(int level, int clearwarning, bool mobile) {
    const bool complete = level >= 18;
    if (clearwarning == 1) return KvString::Get(complete ? "webgl.holdingComplete" : "webgl.holding");
    if (clearwarning == 2) return KvString::Get(complete ? "webgl.erasedComplete" : "webgl.erased");
    if (mobile) return "Highest Level Reached: " + std::to_string(level);
    return KvString::Get("webgl.maxLevel") + " " + std::to_string(level) + "\n" + KvString::Get("webgl.reset");
}

void scrMaxLevelTracker::start() {
    if (!maxLevel) maxLevel = gameObject()->getComponent<ui::Text>();
    if (ui::Text* t = maxLevel.get()) {
        t->setText("...");
        SetLocalizedFont(*t);
    }
}

void scrMaxLevelTracker::update() {
    ui::Text* t = maxLevel.get();
    if (!t) return;
    scrController* c = scrController::instance();
    t->setText(TextFor(GCS::maxLevel, c ? c->clearwarning : 0, isMobile()));
}

void scrSaveLoader::update() {
    scrController* c = scrController::instance();
    // Letting go at any moment restarts the count: 3.4 seconds held, then released, erases
    // nothing.
    if (!Input::getKey(Key::R)) {
        if (c) c->clearwarning = 0;
        cleartimer = 0;
        return;
    }
    if (c) c->clearwarning = 1;
    cleartimer += Time::deltaTime();
    if (cleartimer > 3.0f && c) c->clearwarning = 2;
    if (cleartimer > 3.5f) {
        cleartimer = 0;
        Log::info("cleared data");
        // The value in memory and the stored one are both reset, and saved before the scene
        // changes.
        GCS::maxLevel = 0;
        Prefs::setInt("maxlevel", 0);
        Prefs::save();
        SceneManager::loadScene("scnIntro");
    }
}

}  // namespace zt
