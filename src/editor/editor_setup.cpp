/*
 * Fills the SceneLink slots with lambdas, through which the level editor can be asked about,
 * entered or sent a notice without its class being known. Each one looks up its object when
 * called, so installing needs no open editor.
 */
#include "editor/editor_setup.h"

#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/later_layers.h"
#include "menus/notification_bar.h"
#include "platform/core/log.h"

namespace zt {

void installEditor() {
    SceneLink::editorExists = [] { return Registered<scnEditor>::exists(); };
    SceneLink::editorLevelCaption = [] {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->levelData.fullCaption() : std::string();
    };
    SceneLink::editorSwitchToEditMode = [] {
        if (scnEditor* e = Registered<scnEditor>::get()) e->SwitchToEditMode(true);
        else platform::Log::error("The level editor entry was chosen outside the editor scene");
    };
    SceneLink::levelNotice = [](const std::string& text) {
        scnEditor* e = Registered<scnEditor>::get();
        // In standalone play, or without an editor, the notice goes to the notification bar; with
        // neither, it is dropped.
        if (e && !GCS::standaloneLevelMode) e->ShowNotification(text);
        else if (Notification* n = Notification::instance()) {
            n->ShowMessage(text);
            platform::Log::info("Notice: " + text);
        }
    };
}

}  // namespace zt
