// Words to the player about a problem with their input or their machine (a
// level that cannot be played, a disk that is full): not faults of the game,
// so never the error report. Shown where the scene shows notices (the
// editor's notification while editing, the sliding bar elsewhere); one posted
// while no scene can show it waits for the next scene.
#pragma once
#include <string>

#include <cstdint>

#include "platform/archive/zip.h"
#include "platform/core/paths.h"

namespace zt {

class PlayerNotice {
public:
    static void Post(const std::string& text);
    // For a notice about leaving this scene (a level that cannot be played
    // goes back to the select): shown in the next scene, not this one.
    static void PostForNextScene(const std::string& text);
    // Shows what waits, once a scene is there to show it (every frame's end).
    static void ShowWaiting();
    // The words for why a write failed ("the disk is full").
    static std::string ReasonFor(platform::WriteProblem problem);
    // Why the level package `file` (a file name) was not unpacked, as a sentence.
    static std::string PackageReason(const platform::archive::Outcome& o, const std::string& file);
    // "768 MB", "1 GB": a size as a player reads it.
    static std::string Size(uint64_t bytes);
};

}  // namespace zt
