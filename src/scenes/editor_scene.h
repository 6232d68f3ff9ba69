// The play-and-edit scene "scnEditor" and the hand-over of a level file to it.
#pragma once
#include <string>

#include "foundation/qor_base.h"

namespace zt {

// The editor scene's controller: while it exists the game counts as being in
// the level editor (QorBase::isLevelEditor), also in standalone play.
class scnEditor : public QorBase {
public:
    static scnEditor* instance() { return Registered<scnEditor>::get(); }
    void awake() override { Registered<scnEditor>::set(this); }
};

}  // namespace zt

namespace zt::scenes {

void registerEditorScene();

// Sets a level file up to be played on its own, as the level select hands
// over one level: false with a message when it cannot be read or played.
bool openLevelFile(const std::string& path, std::string& error);

}  // namespace zt::scenes
