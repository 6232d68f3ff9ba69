// Bounds on what a level file may ask of the game. No level made by hand or by
// the editor comes near them; a file built to exhaust memory or time meets
// them at once and is refused with a message instead of taking the game down.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zt::LevelLimits {

// Bytes of the file. Reading expands JSON text about twentyfold in memory, so
// this also bounds what the reader can take before any other check runs.
inline constexpr uint64_t maxFileBytes = uint64_t(32) * 1024 * 1024;
// Floors: floor 0 and one per path letter.
inline constexpr size_t maxFloors = 100000;
// Placed events, whatever their floors.
inline constexpr size_t maxEvents = 200000;
// Bytes of one text value (a description, a file name, a tag).
inline constexpr size_t maxTextBytes = 65536;

}  // namespace zt::LevelLimits
