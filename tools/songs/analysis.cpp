/*
 * Turns interleaved samples into figures: how energy spreads over frequency, and when notes begin.
 * Both measurements slide a Hann window over the signal and pass each frame through frameSpectrum,
 * which mixes the channels and runs the FFT in buffers its caller owns, so nothing is kept between
 * calls. shareWithOnset then compares a list of times with onsets in the ascending order
 * detectOnsets returns.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zt::songs {

namespace {

const double kPi = 3.14159265358979323846;

// In-place radix-2 FFT; n a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order. j counts up with the carry running down from the top
    // bit: for n = 8 it goes 4, 2, 6 as i goes 1, 2, 3. The i < j test swaps each pair once;
    // without it a second swap would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                // Both values are read before either slot is overwritten, which is what lets the
                // transform work in place.
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Magnitude spectrum (n/2 + 1 bins) of the channel mix's frame at `start`.
void frameSpectrum(const float* x, int64_t frames, int channels, int64_t start, const std::vector<double>& window,
                   std::vector<std::complex<double>>& work, std::vector<double>& mag) {
    const size_t n = window.size();
    for (size_t i = 0; i < n; ++i) {
        // Positions outside the signal count as silence, so `start` may be negative, as it is for
        // the first onset frames.
        const int64_t f = start + int64_t(i);
        double v = 0;
        if (f >= 0 && f < frames)
            for (int c = 0; c < channels; ++c) v += x[f * channels + c];
        // `work` is indexed, not resized, so it must already hold as many elements as the window.
        work[i] = v / channels * window[i];
    }
    fft(work);
    mag.resize(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) mag[k] = std::abs(work[k]);
}

std::vector<double> hann(size_t n) {
    std::vector<double> w(n);
    // Dividing by n, not n - 1, makes windows half a frame apart sum to exactly 1.
    for (size_t i = 0; i < n; ++i) w[i] = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n));
    return w;
}

}  // namespace

SpectrumEdges spectrumEdges(const float* x, int64_t frames, int channels, int rate) {
    const size_t n = 4096;
    const std::vector<double> window = hann(n);
    std::vector<std::complex<double>> work(n);
    std::vector<double> mag, power(n / 2 + 1, 0.0);
    // Only whole frames are measured. Input shorter than 4096 frames adds no power and gets the
    // default result below.
    for (int64_t start = 0; start + int64_t(n) <= frames; start += int64_t(n / 2)) {
        frameSpectrum(x, frames, channels, start, window, work, mag);
        for (size_t k = 0; k < mag.size(); ++k) power[k] += mag[k] * mag[k];
    }
    SpectrumEdges r;
    double total = 0, above = 0;
    const double binHz = double(rate) / double(n);
    for (size_t k = 1; k < power.size(); ++k) {  // bin 0 is offset, not sound
        total += power[k];
        // At 44.1 kHz a bin is about 10.77 Hz wide, so the first one counted is 744, at about 8010
        // Hz.
        if (double(k) * binHz > 8000) above += power[k];
    }
    if (!(total > 0)) return r;
    double run = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        run += power[k];
        if (run >= 0.99 * total) {
            r.edge99Hz = double(k) * binHz;
            break;
        }
    }
    // The fixed floor avoids the logarithm of zero.
    r.above8kDb = above > 0 ? 10 * std::log10(above / total) : -200;
    return r;
}

std::vector<double> detectOnsets(const float* x, int64_t frames, int channels, int rate) {
    // About 23 ms frames every 5 ms: short enough that a note is placed by
    // its attack, not by the frame that first overlaps it.
    size_t n = 256;
    while (double(n) < 0.023 * rate) n *= 2;
    // 220 samples at 44.1 kHz; the minimum of 1 keeps the loop moving at very low rates.
    const int64_t hop = std::max(1, rate / 200);
    const std::vector<double> window = hann(n);
    std::vector<std::complex<double>> work(n);
    std::vector<double> mag, prev(n / 2 + 1, 0.0), flux;
    // Frame k is centred on k * hop.
    for (int64_t centre = 0; centre < frames; centre += hop) {
        frameSpectrum(x, frames, channels, centre - int64_t(n / 2), window, work, mag);
        double sum = 0;
        for (size_t b = 0; b < mag.size(); ++b) {
            const double m = std::log1p(100.0 * mag[b]);
            // Only rises count, so a fading note cannot cancel a new one. `prev` starts at zero,
            // so sound in the very first frame is a rise too.
            sum += std::max(0.0, m - prev[b]);
            prev[b] = m;
        }
        flux.push_back(sum);
    }
    if (flux.empty()) return {};
    // Normalise to zero mean and unit deviation, as the picking thresholds expect.
    double mean = 0, var = 0;
    for (double f : flux) mean += f;
    mean /= double(flux.size());
    for (double f : flux) var += (f - mean) * (f - mean);
    const double sd = std::sqrt(var / double(flux.size()));
    // Constant flux, as from silence, has no peaks and would divide by zero.
    if (!(sd > 0)) return {};
    for (double& f : flux) f = (f - mean) / sd;
    const int w = 6, m = 3;
    const double delta = 0.1, alpha = 0.9;
    std::vector<double> onsets;
    double g = flux[0];
    const int count = int(flux.size());
    for (int k = 0; k < count; ++k) {
        bool peak = true;
        for (int j = std::max(0, k - w); j <= std::min(count - 1, k + w) && peak; ++j) peak = flux[size_t(j)] <= flux[size_t(k)];
        double local = 0;
        int used = 0;
        // Looks 18 frames back but 6 ahead, about 90 ms and 30 ms. Fewer exist near the ends,
        // hence the division by `used`.
        for (int j = std::max(0, k - m * w); j <= std::min(count - 1, k + w); ++j) local += flux[size_t(j)], ++used;
        local /= std::max(1, used);
        if (peak && flux[size_t(k)] >= local + delta && flux[size_t(k)] >= g) onsets.push_back(double(k * hop) / rate);
        // Updated after the test, so a peak meets the level left by earlier frames. From 4, a
        // frame of 0 lowers it to 3.6.
        g = std::max(flux[size_t(k)], alpha * g + (1 - alpha) * flux[size_t(k)]);
    }
    return onsets;
}

double shareWithOnset(const std::vector<double>& times, const std::vector<double>& onsets, double tolerance) {
    if (times.empty()) return 0;
    int hit = 0;
    for (double t : times) {
        // Needs ascending onsets: if the first one at or after t - tolerance is too late, so are
        // the rest. One onset may serve several times.
        auto it = std::lower_bound(onsets.begin(), onsets.end(), t - tolerance);
        if (it != onsets.end() && *it <= t + tolerance) ++hit;
    }
    return double(hit) / double(times.size());
}

}  // namespace zt::songs
