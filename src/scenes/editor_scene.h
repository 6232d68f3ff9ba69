// The play-and-edit scene "scnEditor" and the hand-over of a level file to it.
#pragma once
#include <optional>
#include <string>

#include "editor/scn_editor.h"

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

// Sets the scene up to open in the editor: on the file (a new level saved
// under that name when there is no such file yet), or on a new level.
void openInEditor(const std::optional<std::string>& path);

}  // namespace zt::scenes
