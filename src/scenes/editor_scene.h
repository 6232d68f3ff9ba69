// The play-and-edit scene "scnEditor" and the hand-over of a level file to it.
#pragma once
#include <string>

namespace zt::scenes {

void registerEditorScene();

// Sets a level file up to be played on its own, as the level select hands
// over one level: false with a message when it cannot be read or played.
bool openLevelFile(const std::string& path, std::string& error);

}  // namespace zt::scenes
