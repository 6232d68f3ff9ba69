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

namespace zt::platform {
class Camera;
class GameObject;
}  // namespace zt::platform

namespace zt::scenes {

// What every level scene holds: the camera and its filters, the look, the
// song clock, the path maker, the planets and controller, and the in-level
// interface. The play-and-edit scene and the built-in levels add their own
// player to it.
struct LevelSceneParts {
    platform::Camera* camera = nullptr;
    platform::GameObject* camParent = nullptr;
    platform::GameObject* decHolder = nullptr;
    platform::GameObject* editorBG = nullptr;
    platform::GameObject* videoBG = nullptr;
};
LevelSceneParts buildLevelScene(bool isbosslevel);

void registerEditorScene();

// Sets a level file up to be played on its own, as the level select hands
// over one level: false with a message when it cannot be read or played.
bool openLevelFile(const std::string& path, std::string& error);

}  // namespace zt::scenes
