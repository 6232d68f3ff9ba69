// Loudness and peak measurement of stereo or mono float audio, as broadcast
// and streaming services measure it: integrated loudness with the K-weighting
// filter and the two gates (absolute -70 LUFS, relative -10 LU, 400 ms blocks
// stepped by 100 ms), and true peak from 4x oversampling. The song renderer
// masters with it and the tests check the shipped songs with the same code.
#pragma once
#include <cstdint>
#include <vector>

namespace zt::songs {

// Integrated loudness in LUFS of interleaved samples; -infinity for silence
// or anything shorter than one 400 ms block.
double integratedLoudness(const float* interleaved, int64_t frames, int channels, int rate);

// The largest absolute value of the signal oversampled four times (dBTP once
// through toDb), over every channel.
double truePeak(const float* interleaved, int64_t frames, int channels);

// Per frame, the largest absolute oversampled value between that frame and the
// next, over every channel: what a limiter must keep under its ceiling.
std::vector<float> truePeakEnvelope(const float* interleaved, int64_t frames, int channels);

double toDb(double linear);
double fromDb(double db);

}  // namespace zt::songs
