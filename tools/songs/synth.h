// The instruments of the song generator: every sound is computed here from
// oscillators, noise and simple filters, so the songs need no samples.
// Each voice adds itself into a mono buffer at a sample position; the same
// seed always gives the same samples.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace zt::songs {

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
    // Uniform in [0, 1).
    float uniform() { return float(next() >> 40) / float(1 << 24); }
    // Uniform in [-1, 1).
    float noise() { return uniform() * 2.0f - 1.0f; }
    int below(int n) { return n > 0 ? int(next() % uint64_t(n)) : 0; }

private:
    uint64_t s_;
};

double midiToHz(double note);

// One mono track to mix into; positions past the end are dropped.
struct Track {
    std::vector<float> samples;
    int rate = 22050;
    void add(int64_t at, float v) {
        if (at >= 0 && at < int64_t(samples.size())) samples[size_t(at)] += v;
    }
    int64_t at(double seconds) const { return int64_t(std::llround(seconds * rate)); }
};

void kick(Track& t, double when, float gain);
void snare(Track& t, double when, float gain, Rng& rng);
void clap(Track& t, double when, float gain, Rng& rng);
void hat(Track& t, double when, float gain, bool open, Rng& rng);
// A plucked saw through a closing low-pass: the bass.
void bass(Track& t, double when, double length, double note, float gain);
// A soft pulse with a short attack: the lead that follows the floors.
// `timbre` picks its colour: 0 hollow square, 1 bright saw, 2 soft sine, 3 bell-like FM.
void lead(Track& t, double when, double length, double note, float gain, int timbre = 0);
// Detuned saws with a slow swell, filtered dark: one chord tone of the pad.
void pad(Track& t, double when, double length, double note, float gain);
// A bell-like sine pair for the last chord.
void bell(Track& t, double when, double length, double note, float gain);

// Mixes tracks with their gains, rounds off peaks softly and normalises the
// loudest sample to `peak`.
std::vector<float> mixDown(const std::vector<const Track*>& tracks, const std::vector<float>& gains, float peak);

}  // namespace zt::songs
