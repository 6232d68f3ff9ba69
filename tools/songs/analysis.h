// What a rendered song sounds like, in figures: where its spectrum ends and
// where its notes begin.
#pragma once
#include <cstdint>
#include <vector>

namespace zt::songs {

struct SpectrumEdges {
    double edge99Hz = 0;      // 99 % of the energy lies below this frequency
    double above8kDb = -200;  // energy above 8 kHz relative to all of it, in dB
};

// Welch average of 4096-point Hann-windowed power spectra of the channel mix.
SpectrumEdges spectrumEdges(const float* interleaved, int64_t frames, int channels, int rate);

// Onset times (seconds) by spectral flux: Hann frames of about 23 ms (1024
// points at 44.1 kHz) every 5 ms, timed by their centre, log-compressed
// magnitudes, the half-wave rectified rise summed over the bins, then picked
// as local maxima within 30 ms above a moving mean plus a threshold and above
// a decaying threshold (Dixon, "Onset detection revisited", 2006).
std::vector<double> detectOnsets(const float* interleaved, int64_t frames, int channels, int rate);

// The share of `times` with an onset within `tolerance` seconds.
double shareWithOnset(const std::vector<double>& times, const std::vector<double>& onsets, double tolerance);

}  // namespace zt::songs
