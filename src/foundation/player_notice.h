// Words to the player about a problem with their input or their machine (a
// level that cannot be played, a disk that is full): not faults of the game,
// so never the error report. Shown where the scene shows notices (the
// editor's notification while editing, the sliding bar elsewhere); one posted
// while no scene can show it waits for the next scene.
#pragma once
#include <string>

#include "platform/core/paths.h"

namespace zt {

class PlayerNotice {
public:
    static void Post(const std::string& text);
    // Shows what waits, once a scene is there to show it (every frame's end).
    static void ShowWaiting();
    // The words for why a write failed ("the disk is full").
    static std::string ReasonFor(platform::WriteProblem problem);
};

}  // namespace zt
