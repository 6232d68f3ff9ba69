#include "editor/editor_setup.h"

#include "editor/scn_editor.h"
#include "foundation/later_layers.h"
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
}

}  // namespace zt
