#include "composer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>


namespace zt::songs {

namespace {

constexpr int kBeatsPerBar = 4;
constexpr int kIntroBars = 2;
constexpr double kTailSeconds = 2.5;  // the last chord rings out after the grid
constexpr double kSame = 1e-6;        // seconds: times closer than this are one

// A small deterministic generator (SplitMix64): the standard library's
// distributions differ between implementations, ours never do.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n > 0 ? int(next() % uint64_t(n)) : 0; }

private:
    uint64_t s_;
};

// The band: General MIDI instruments, one channel each.
enum Part { kDrums, kBass, kPad, kBells, kLead, kParts };
ScoreTrack partTrack(Part p, int timbre) {
    static const int leads[4] = {80, 81, 73, 8};  // square, saw, flute, celesta
    switch (p) {
        case kDrums: return {"drums", 9, 128, 0, 100, 64, 20, 0, {}};
        case kBass: return {"bass", 1, 0, 38, 92, 64, 5, 0, {}};
        case kPad: return {"pad", 2, 0, 89, 72, 44, 60, 40, {}};
        case kBells: return {"bells", 3, 0, 11, 80, 84, 60, 0, {}};
        default: return {"lead", 4, 0, leads[std::clamp(timbre, 0, 3)], 105, 72, 35, 0, {}};
    }
}

// The percussion keys of the kit.
constexpr int kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46;

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Harmony {
    const SongStyle& style;
    int scale(int index) const {
        const int* s = style.minor ? kMinor : kMajor;
        const int octave = index >= 0 ? index / 7 : -((-index + 6) / 7);
        return style.root + 12 * octave + s[((index % 7) + 7) % 7];
    }
    int degree(int bar) const {
        const auto& p = style.progression;
        return p.empty() ? 0 : p[size_t(bar) % p.size()];
    }
    // The chord's tones as scale indices: root, third, fifth.
    bool isChordTone(int index, int bar) const {
        const int d = ((index - degree(bar)) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }
};

}  // namespace

std::vector<double> beatGrid(const LevelPlan& plan, std::vector<std::string>* warnings) {
    std::vector<double> grid;
    if (plan.entryTimes.size() < 2) return grid;
    auto bpmAt = [&](double t) {
        double b = plan.bpm;
        for (const TempoChange& c : plan.tempo)
            if (c.time <= t + kSame) b = c.bpm;
        return b;
    };
    const double last = plan.lastEntryTime();
    double t = plan.entryTimes[1];
    size_t end = 0;  // the grid's last beat index, known once the last floor is passed
    for (size_t i = 0; end == 0 || i <= end; ++i) {
        grid.push_back(t);
        if (end == 0 && t >= last - kSame) {
            // The last chord on the last floor when that is a downbeat; otherwise
            // finish the bar holding the last floor and give the chord the next.
            const bool onBeat = t <= last + kSame;
            const size_t lastBeat = onBeat ? i : i - 1;
            end = onBeat && i % kBeatsPerBar == 0 ? i + kBeatsPerBar
                                                  : (lastBeat / kBeatsPerBar + 2) * kBeatsPerBar;
        }
        double next = t + 60.0 / bpmAt(t);
        for (const TempoChange& c : plan.tempo) {
            if (c.time > t + kSame && c.time < next - kSame) {
                if (warnings) {
                    char line[160];
                    std::snprintf(line, sizeof line, "tempo change at %.3f s is %.0f%% into a beat; the beat is cut",
                                  c.time, 100.0 * (c.time - t) / (next - t));
                    warnings->push_back(line);
                }
                next = c.time;
                break;
            }
        }
        t = next;
        if (grid.size() > 100000) break;  // a runaway level: the caller refuses its length
    }
    return grid;
}

Song compose(const LevelPlan& plan, const SongStyle& style) {
    Song song;
    const std::vector<double> clock = beatGrid(plan, &song.warnings);
    if (clock.size() < size_t(kBeatsPerBar + 1)) return song;

    std::vector<double> g(clock.size());
    for (size_t i = 0; i < clock.size(); ++i) g[i] = plan.fileTime(clock[i]);
    song.firstBeat = g[0];
    const int bars = int((g.size() - 1) / kBeatsPerBar);
    song.bars = bars;
    const int endingBar = bars - 1;

    std::vector<ScoreTrack> parts;
    for (int p = 0; p < kParts; ++p) parts.push_back(partTrack(Part(p), style.timbre));
    // Loudness follows the square root of the old mixing gains; each part's
    // own loudest note is `full`.
    auto note = [&](Part p, double when, double length, double key, float gain, float full) {
        const int velocity = std::clamp(int(std::lround(120.0 * std::sqrt(gain / full))), 1, 127);
        parts[size_t(p)].notes.push_back({when, length, std::clamp(int(std::lround(key)), 0, 127), velocity});
    };
    auto kick = [&](double when, float gain) { note(kDrums, when, 0.15, kKick, gain, 1.0f); };
    auto snare = [&](double when, float gain) { note(kDrums, when, 0.15, kSnare, gain, 0.6f); };
    auto clap = [&](double when, float gain) { note(kDrums, when, 0.15, kClap, gain, 0.55f); };
    auto hat = [&](double when, float gain, bool open) {
        note(kDrums, when, open ? 0.3 : 0.08, open ? kOpenHat : kClosedHat, gain, 0.5f);
    };
    auto bass = [&](double when, double length, double key, float gain) { note(kBass, when, length, key, gain, 0.55f); };
    auto pad = [&](double when, double length, double key, float gain) { note(kPad, when, length, key, gain, 0.13f); };
    auto bell = [&](double when, double length, double key, float gain) { note(kBells, when, length, key, gain, 0.22f); };
    auto lead = [&](double when, double length, double key, float gain) { note(kLead, when, length, key, gain, 0.32f); };
    Rng rng(style.seed);
    Harmony harmony{style};

    auto at = [&](int beat, double frac) {
        const size_t b = size_t(std::clamp(beat, 0, int(g.size()) - 2));
        return g[b] + frac * (g[b + 1] - g[b]);
    };
    auto beatLength = [&](int beat) { return at(beat, 1.0) - at(beat, 0.0); };

    // Floors on the file's time line, with the bar they fall in.
    struct FloorNote { double time; double gap; int bar; };
    std::vector<FloorNote> floors;
    auto barOf = [&](double clockTime) {
        const auto it = std::upper_bound(clock.begin(), clock.end(), clockTime + kSame);
        const int beat = int(it - clock.begin()) - 1;
        return std::max(0, beat) / kBeatsPerBar;
    };
    for (size_t k = 1; k < plan.entryTimes.size(); ++k) {
        const double t = plan.entryTimes[k];
        if (!floors.empty() && plan.fileTime(t) - floors.back().time < kSame) continue;  // a midspin
        floors.push_back({plan.fileTime(t), 0.0, barOf(t)});
    }
    for (size_t k = 0; k < floors.size(); ++k)
        floors[k].gap = k + 1 < floors.size() ? floors[k + 1].time - floors[k].time : 1.0;

    // Floors per beat: where the path runs fast the hats run fast too.
    std::vector<int> density(g.size(), 0);
    for (size_t k = 1; k < plan.entryTimes.size(); ++k) {
        const auto it = std::upper_bound(clock.begin(), clock.end(), plan.entryTimes[k] + kSame);
        const int beat = int(it - clock.begin()) - 1;
        if (beat >= 0 && size_t(beat) < density.size()) ++density[size_t(beat)];
    }
    std::vector<bool> checkpointBar(size_t(bars) + 1, false);
    for (int c : plan.checkpoints)
        if (c > 0 && size_t(c) < plan.entryTimes.size()) checkpointBar[size_t(barOf(plan.entryTimes[size_t(c)]))] = true;

    for (int bar = 0; bar < bars; ++bar) {
        const int first = bar * kBeatsPerBar;
        const int degree = harmony.degree(bar);
        const bool intro = bar < kIntroBars;
        const bool fill = !intro && bar + 1 < endingBar && (checkpointBar[size_t(bar + 1)] || bar % 8 == 7);

        if (bar == endingBar) {
            // The last chord: one kick, a bell chord and a long bass note.
            kick(at(first, 0), 1.0f);
            hat(at(first, 0), 0.5f, true);
            const double ring = kTailSeconds + beatLength(first) * kBeatsPerBar;
            for (int tone : {0, 2, 4, 7}) {
                bell(at(first, 0), ring, harmony.scale(degree + tone) + 12, 0.22f);
                pad(at(first, 0), ring * 0.6, harmony.scale(degree + tone), 0.12f);
            }
            bass(at(first, 0), ring * 0.5, harmony.scale(degree) - 24, 0.5f);
            continue;
        }

        for (int j = 0; j < kBeatsPerBar; ++j) {
            const int b = first + j;
            kick(at(b, 0), 1.0f);
            if (style.energy >= 3 && j == 3 && bar % 2 == 1) kick(at(b, 0.75), 0.6f);

            const bool backbeat = j % 2 == 1;
            const bool fillBeat = fill && j == kBeatsPerBar - 1;
            if (!intro && backbeat) {
                if (style.energy == 1) {
                    clap(at(b, 0), 0.55f);
                } else {
                    snare(at(b, 0), 0.6f);
                    if (style.energy >= 3) clap(at(b, 0), 0.35f);
                }
            }
            if (fillBeat)
                for (int s = 0; s < 4; ++s) snare(at(b, s * 0.25), 0.25f + 0.1f * s);

            // Hats: the off-beat always, the on-beat once it drives, sixteenths
            // where the floors come faster than the beat.
            const bool fast = density[size_t(b)] >= 2 || (style.energy >= 3 && !intro);
            const bool openHere = style.energy >= 2 && !intro && j == 3 && bar % 2 == 0;
            hat(at(b, 0.5), 0.30f, openHere);
            if (style.energy >= 2 && !intro) hat(at(b, 0.0), 0.14f, false);
            if (fast) {
                hat(at(b, 0.25), 0.12f, false);
                hat(at(b, 0.75), 0.12f, false);
            }

            // Bass from the bar's chord root.
            if (!intro || style.energy >= 3) {
                const int rootNote = harmony.scale(degree) - 24;
                const double beat = beatLength(b);
                if (style.energy == 1) {
                    bass(at(b, 0.5), beat * 0.42, rootNote, 0.55f);
                } else if (style.energy == 2) {
                    bass(at(b, 0.0), beat * 0.42, rootNote, 0.5f);
                    bass(at(b, 0.5), beat * 0.42, rootNote + (j == 3 ? 12 : 0), 0.5f);
                } else {
                    const int pattern[4] = {0, 0, 12, 0};
                    for (int s = 0; s < 4; ++s)
                        if (s != 1) bass(at(b, s * 0.25), beat * 0.2, rootNote + pattern[s], 0.45f);
                }
            }
        }

        // Pad: the chord held through the bar, quieter under the intro.
        const double barLength = at(first + kBeatsPerBar, 0) - at(first, 0);
        for (int tone : {0, 2, 4})
            pad(at(first, 0), barLength * 0.95, harmony.scale(degree + tone), intro ? 0.10f : 0.13f);
    }

    // The lead: a note on every floor, walking the scale and landing on a chord
    // tone at the start of each bar.
    int index = 7;
    int lastBar = -1;
    for (const FloorNote& f : floors) {
        if (f.bar >= endingBar) {
            lead(f.time, 0.5, harmony.scale(harmony.degree(endingBar) + 7), 0.32f);
            continue;
        }
        static const int steps[] = {-2, -1, -1, 0, 1, 1, 2, 1, -1};
        index += steps[rng.below(int(std::size(steps)))];
        if (index < 4) index = 4 + (4 - index);
        if (index > 14) index = 14 - (index - 14);
        if (f.bar != lastBar) {
            for (int d = 0; d < 4 && !harmony.isChordTone(index, f.bar); ++d) index += (index > 9 ? -1 : 1);
            lastBar = f.bar;
        }
        const double beat = beatLength(f.bar * kBeatsPerBar);
        const double len = std::clamp(f.gap * 0.85, 0.05, beat * 1.2);
        lead(f.time, len, harmony.scale(index), f.bar < kIntroBars ? 0.22f : 0.28f);
    }

    song.score.seconds = g.back() + kTailSeconds;
    song.score.tracks = std::move(parts);
    return song;
}

}  // namespace zt::songs
