// Bounds on what a level file may ask of the game. No level made by hand or by
// the editor comes near them; a file built to exhaust memory or time meets
// them at once and is refused with a message instead of taking the game down.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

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
// Copies one RepeatEvents asks for, whatever the schema allows, and the timed
// effects all repeats of a level may make together.
inline constexpr int maxRepetitions = 10000;
inline constexpr uint64_t maxRepeatedEffects = 1000000;

// Numbers outside their schema range are kept as read (with a warning in the
// log): the level plays as its maker wrote it. These few decide when floors
// are reached (tempo, pitch, offset, speed changes, the countdown); outside the
// range the level would play out of time with its song or not at all, so such
// a value refuses the level instead. Repeats are bounded by maxRepetitions
// alone: below their range they hide or play a floor's events once.
inline bool RefusedOutsideRange(std::string_view event, std::string_view property) {
    struct Row {
        std::string_view event, property;
    };
    static constexpr Row rows[] = {{"SongSettings", "bpm"},          {"SongSettings", "pitch"},
                                   {"SongSettings", "offset"},       {"SongSettings", "countdownTicks"},
                                   {"SetSpeed", "beatsPerMinute"},   {"SetSpeed", "bpmMultiplier"}};
    for (const Row& r : rows)
        if (r.event == event && r.property == property) return true;
    return false;
}

}  // namespace zt::LevelLimits
