/*
 * Builds two mono clips by adding decaying sines, kicks and noise bursts to a buffer of float
 * samples. The helpers add to what is there, so sounds can overlap, and they stop at the buffer's
 * end. The limiter has to come last, once everything is mixed. Each clip is made on the first call
 * and kept in a static, so later calls return the same one.
 */
#include "core/calibration_song.h"

#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace zt {

namespace {

constexpr double kTau = 6.283185307179586;

// Adds a decaying sine at `start` seconds.
void addTone(std::vector<float>& pcm, double start, double freq, double length, float gain, double decay) {
    // The start must not be negative, as it is converted to an unsigned sample index.
    const size_t from = size_t(start * CalibrationSong::kRate);
    const size_t n = size_t(length * CalibrationSong::kRate);
    for (size_t i = 0; i < n && from + i < pcm.size(); ++i) {
        const double t = double(i) / CalibrationSong::kRate;
        pcm[from + i] += gain * float(std::exp(-t * decay) * std::sin(kTau * freq * t));
    }
}

// A kick whose pitch falls quickly: the attack sits exactly on the beat.
void addKick(std::vector<float>& pcm, double start, float gain) {
    const size_t from = size_t(start * CalibrationSong::kRate);
    const size_t n = size_t(0.25 * CalibrationSong::kRate);
    double phase = 0;
    for (size_t i = 0; i < n && from + i < pcm.size(); ++i) {
        const double t = double(i) / CalibrationSong::kRate;
        // The pitch changes with every sample, from 180 Hz down towards 50, so the phase is summed
        // step by step. Multiplying the current frequency by t would give a wrong sweep.
        phase += kTau * (50 + 130 * std::exp(-t * 30)) / CalibrationSong::kRate;
        pcm[from + i] += gain * float(std::exp(-t * 12) * std::sin(phase));
    }
}

void addTick(std::vector<float>& pcm, double start, float gain) {
    // Deterministic noise burst.
    const size_t from = size_t(start * CalibrationSong::kRate);
    const size_t n = size_t(0.04 * CalibrationSong::kRate);
    // The fixed seed makes each tick the same noise; the multiplication below relies on unsigned
    // wraparound.
    uint32_t seed = 0x9e3779b9u;
    for (size_t i = 0; i < n && from + i < pcm.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to the range from -1 up to just below 1.
        const double noise = double(seed >> 8) / double(1u << 24) * 2 - 1;
        const double t = double(i) / CalibrationSong::kRate;
        pcm[from + i] += gain * float(noise * std::exp(-t * 90));
    }
}

void limit(std::vector<float>& pcm) {
    // Overlapping sounds can add up to more than 1; tanh bends them back within -1 to 1 and barely
    // changes quiet samples.
    for (float& s : pcm) s = std::tanh(s);
}

}  // namespace

std::shared_ptr<platform::AudioClip> CalibrationSong::clip() {
    static std::shared_ptr<platform::AudioClip> c = [] {
        // At 110 beats a minute a beat lasts about 0.545 s, so 36 beats take about 19.64 s; the
        // extra half second stays silent.
        const double beat = 60.0 / kBpm;
        std::vector<float> pcm(size_t((kBeats * beat + 0.5) * kRate), 0.0f);
        // A root note per bar of four, a fifth above on the third beat.
        const double roots[] = {110.0, 98.0, 87.31, 98.0};
        for (int b = 0; b < kBeats; ++b) {
            const double t = b * beat;
            addKick(pcm, t, 0.9f);
            addTone(pcm, t, 1760, 0.05, 0.25f, 60);  // the click that marks the beat
            addTick(pcm, t + beat / 2, 0.18f);
            // Beats 0 to 3 use 110 Hz and 4 to 7 use 98 Hz; the pattern starts over at beat 16.
            const double root = roots[(b / 4) % 4];
            if (b % 4 == 0) addTone(pcm, t, root, beat * 2, 0.25f, 1.5);
            if (b % 4 == 2) addTone(pcm, t, root * 1.5, beat * 2, 0.15f, 1.5);
        }
        limit(pcm);
        return platform::AudioClip::fromPcm("calibrationSong", std::move(pcm), 1, kRate);
    }();
    return c;
}

std::shared_ptr<platform::AudioClip> CalibrationSong::applause() {
    static std::shared_ptr<platform::AudioClip> c = [] {
        std::vector<float> pcm(size_t(1.5 * kRate), 0.0f);
        for (double f : {523.25, 659.25, 783.99, 1046.5}) addTone(pcm, 0, f, 1.5, 0.2f, 2.5);
        // Twelve quiet ticks 50 ms apart, the last at 0.55 s, over the ringing chord.
        for (int i = 0; i < 12; ++i) addTick(pcm, 0.05 * i, 0.1f);
        limit(pcm);
        return platform::AudioClip::fromPcm("calibrationApplause", std::move(pcm), 1, kRate);
    }();
    return c;
}

}  // namespace zt
