#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zt::songs {

namespace {

// A biquad in direct form I, run over one channel in double precision.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of the K-weighting filter (a high shelf for the head, a high
// pass for the low end), derived for any rate from their analogue prototypes,
// so 44.1 kHz gets the filter that the 48 kHz tables describe.
std::array<Biquad, 2> kWeighting(int rate) {
    const double pi = 3.14159265358979323846;
    double K = std::tan(pi * 1681.974450955533 / rate);
    double Q = 0.7071752369554196;
    const double Vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double Vb = std::pow(Vh, 0.4996667741545416);
    double a0 = 1.0 + K / Q + K * K;
    Biquad shelf{(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    K = std::tan(pi * 38.13547087602444 / rate);
    Q = 0.5003270373238773;
    a0 = 1.0 + K / Q + K * K;
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    return {shelf, highPass};
}

// Interpolation taps of the three in-between phases of 4x oversampling: a
// Hann-windowed sinc over 48 input samples, each phase normalised to unit gain.
constexpr int kHalfTaps = 24;
struct Oversampler {
    std::array<std::array<double, 2 * kHalfTaps>, 3> taps{};
    Oversampler() {
        const double pi = 3.14159265358979323846;
        for (int p = 1; p <= 3; ++p) {
            double sum = 0;
            for (int j = -kHalfTaps; j < kHalfTaps; ++j) {
                // Tap j weighs input sample n - j for the point n + p/4.
                const double d = j + p / 4.0;
                const double sinc = std::sin(pi * d) / (pi * d);
                const double w = 0.5 * (1.0 + std::cos(pi * d / (kHalfTaps + 1)));
                taps[size_t(p - 1)][size_t(j + kHalfTaps)] = sinc * w;
                sum += sinc * w;
            }
            for (double& t : taps[size_t(p - 1)]) t /= sum;
        }
    }
};

}  // namespace

double toDb(double linear) {
    return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

double integratedLoudness(const float* x, int64_t frames, int channels, int rate) {
    const double silent = -std::numeric_limits<double>::infinity();
    if (channels <= 0 || rate <= 0) return silent;
    const int64_t step = rate / 10;  // 100 ms; a block is four steps
    const int64_t steps = frames / step;
    if (steps < 4) return silent;
    // The weighted energy of every 100 ms step, summed over the channels
    // (front left and right weigh 1, as mono does).
    std::vector<double> energy(size_t(steps), 0.0);
    for (int c = 0; c < channels; ++c) {
        auto filters = kWeighting(rate);
        for (int64_t s = 0; s < steps; ++s) {
            double sum = 0;
            for (int64_t i = s * step; i < (s + 1) * step; ++i) {
                const double y = filters[1].step(filters[0].step(x[i * channels + c]));
                sum += y * y;
            }
            energy[size_t(s)] += sum;
        }
    }
    std::vector<double> blocks;
    blocks.reserve(size_t(steps));
    for (int64_t b = 0; b + 4 <= steps; ++b)
        blocks.push_back((energy[size_t(b)] + energy[size_t(b + 1)] + energy[size_t(b + 2)] + energy[size_t(b + 3)]) /
                         double(4 * step));
    auto lufs = [](double z) { return -0.691 + 10.0 * std::log10(z); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double z : blocks)
            if (z > 0 && lufs(z) > gate) sum += z, ++n;
        return n ? sum / double(n) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (!(absolute > 0)) return silent;
    const double relative = gatedMean(lufs(absolute) - 10.0);
    return relative > 0 ? lufs(relative) : silent;
}

std::vector<float> truePeakEnvelope(const float* x, int64_t frames, int channels) {
    static const Oversampler os;
    std::vector<float> env(size_t(std::max<int64_t>(frames, 0)), 0.0f);
    for (int c = 0; c < channels; ++c) {
        auto at = [&](int64_t i) { return i >= 0 && i < frames ? double(x[i * channels + c]) : 0.0; };
        for (int64_t n = 0; n < frames; ++n) {
            double peak = std::fabs(at(n));
            const bool inside = n >= kHalfTaps && n + kHalfTaps < frames;
            for (const auto& taps : os.taps) {
                double y = 0;
                if (inside) {
                    const float* base = x + (n + kHalfTaps) * channels + c;
                    for (int k = 0; k < 2 * kHalfTaps; ++k) y += taps[size_t(k)] * base[-k * channels];
                } else {
                    for (int k = 0; k < 2 * kHalfTaps; ++k) y += taps[size_t(k)] * at(n + kHalfTaps - k);
                }
                peak = std::max(peak, std::fabs(y));
            }
            env[size_t(n)] = std::max(env[size_t(n)], float(peak));
        }
    }
    return env;
}

double truePeak(const float* x, int64_t frames, int channels) {
    const std::vector<float> env = truePeakEnvelope(x, frames, channels);
    return env.empty() ? 0.0 : double(*std::max_element(env.begin(), env.end()));
}

}  // namespace zt::songs
