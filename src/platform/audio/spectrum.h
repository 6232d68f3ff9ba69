// Magnitude spectrum of a window of samples (KissFFT, Blackman-Harris window).
#pragma once

namespace zt::platform {

// `samples` holds 2 x `bins` values, oldest first (bins a power of two, 64..8192).
// `out` gets `bins` magnitudes; a full-scale sine peaks near its amplitude.
void computeSpectrum(const float* samples, int bins, float* out);

}  // namespace zt::platform
