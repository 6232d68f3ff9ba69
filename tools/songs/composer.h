// Composes one song for one level: a four-beat grid that starts on floor 1
// and follows the level's tempo changes, drums that keep that grid audible,
// a bass line and a pad from a chord progression, and a lead that plays one
// note on every floor, so the path can be played by ear. The song is notes
// for General MIDI instruments, rendered like every other song (render.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "level_plan.h"
#include "render.h"

namespace zt::songs {

struct SongStyle {
    uint64_t seed = 1;
    int root = 57;       // MIDI note of the key's tonic (bass octave adds below)
    bool minor = true;
    std::vector<int> progression{0, 5, 2, 6};  // scale degrees, one chord per bar
    int energy = 2;      // 1 gentle, 2 driving, 3 busy
    int timbre = 0;      // the lead's instrument: 0 square, 1 saw, 2 flute, 3 celesta
};

struct Song {
    Score score;
    int bars = 0;
    double firstBeat = 0;  // file seconds of floor 1's beat
    double seconds() const { return score.seconds; }
    // What the composer had to bend (a tempo change off the beat); empty when none.
    std::vector<std::string> warnings;
};

// The beat times of the song on the game's clock (song seconds): beat 0 on
// floor 1, every tempo change of the plan starting a beat, and enough beats
// to finish the bar after the last floor.
std::vector<double> beatGrid(const LevelPlan& plan, std::vector<std::string>* warnings = nullptr);

Song compose(const LevelPlan& plan, const SongStyle& style);

}  // namespace zt::songs
