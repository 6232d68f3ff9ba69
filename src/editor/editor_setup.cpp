#include "editor/editor_setup.h"

#include "editor/scn_editor.h"
#include "foundation/later_layers.h"

namespace zt {

void installEditor() {
    SceneLink::editorExists = [] { return Registered<scnEditor>::exists(); };
    SceneLink::editorLevelCaption = [] {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->levelData.fullCaption() : std::string();
    };
}

}  // namespace zt
