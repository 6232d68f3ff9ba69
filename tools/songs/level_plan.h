// What a song must fit, read from a level file: when every floor is reached,
// where the tempo changes, and how song seconds map onto the song file.
//
// The floor times follow the game's own rules (path letters, SetSpeed and
// Twirl events, the countdown spent on floor 0); the tests check the example
// levels against the game's path maker, so the two cannot drift apart.
#pragma once
#include <string>
#include <vector>

namespace zt::songs {

struct TempoChange {
    double time = 0;  // song seconds, on the game's clock
    double bpm = 0;
};

struct LevelPlan {
    std::string levelPath;
    std::string songFilename;  // as the level names it, relative to its folder
    std::string artist, song, author;
    double bpm = 100;
    int offsetMs = 0;
    int countdownTicks = 4;
    int pitch = 100;
    bool separateCountdown = true;

    // Per floor, floor 0 first.
    std::vector<double> entryTimes;  // song seconds on the game's clock
    std::vector<double> speeds;      // multiple of the level's bpm
    std::vector<bool> midspin;
    std::vector<int> holds;        // hold length per floor, 0 for none
    std::vector<int> checkpoints;  // floors carrying a Checkpoint event

    // The song's tempo: the level's bpm at floor 1, then every SetSpeed by bpm
    // at its floor's entry time. Multipliers only make the floors denser: the
    // song keeps its tempo and the floors fall on its subdivisions.
    std::vector<TempoChange> tempo;

    double crotchet() const { return 60.0 / bpm; }
    // Where a song-clock time lies in the song file (seconds). With a separate
    // countdown the music starts after the countdown, and the level offset
    // shifts every floor later into the file.
    double fileTime(double clock) const {
        return clock + offsetMs / 1000.0 - (separateCountdown ? crotchet() * countdownTicks : 0.0);
    }
    double lastEntryTime() const { return entryTimes.empty() ? 0.0 : entryTimes.back(); }
};

// Reads a level file; false with *error when it cannot be used to compose.
// A built-in level's holds come from the worlds.json of the folder above its
// own (level files have no hold event), as the game's scene builder reads them.
bool readLevelPlan(const std::string& path, LevelPlan& plan, std::string* error);

// The floor times of a path with per-floor speeds, twirl flags and hold
// lengths (each one entry per floor, floor 0 first; a missing hold is none),
// as the game computes them.
struct FloorTimes {
    std::vector<double> entryTimes;
    std::vector<bool> midspin;
};
FloorTimes computeFloorTimes(const std::string& pathData, const std::vector<double>& speeds,
                             const std::vector<bool>& ccw, double bpm, int countdownTicks,
                             const std::vector<int>& holds = {});

// Number of floors a path builds: floor 0 and one per floor letter.
int countFloors(const std::string& pathData);

}  // namespace zt::songs
