#include "platform/audio/spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <map>
#include <numbers>
#include <memory>
#include <mutex>
#include <vector>

namespace zt::platform {

namespace {

struct Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> window;
    float scale = 1;
    ~Plan() { kiss_fftr_free(cfg); }
};

const Plan* plan(int n) {
    static std::mutex m;
    static std::map<int, std::unique_ptr<Plan>> plans;
    std::lock_guard lk(m);
    auto& p = plans[n];
    if (!p) {
        p = std::make_unique<Plan>();
        p->cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        p->window.resize(size_t(n));
        // Four-term Blackman-Harris: sidelobes 92 dB down, so beats stand out of a busy mix.
        const double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            double x = 2.0 * std::numbers::pi * i / (n - 1);
            double w = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
            p->window[size_t(i)] = float(w);
            sum += w;
        }
        p->scale = float(2.0 / sum);
    }
    return p.get();
}

}  // namespace

void computeSpectrum(const float* samples, int bins, float* out) {
    if (bins < 1) return;
    int n = 2 * bins;
    if ((n & (n - 1)) != 0 || n < 2) {
        for (int i = 0; i < bins; ++i) out[i] = 0;
        return;
    }
    const Plan* p = plan(n);
    std::vector<float> in(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) in[size_t(i)] = samples[i] * p->window[size_t(i)];
    std::vector<kiss_fft_cpx> freq(static_cast<size_t>(bins + 1));
    kiss_fftr(p->cfg, in.data(), freq.data());
    for (int i = 0; i < bins; ++i) out[i] = std::hypot(freq[size_t(i)].r, freq[size_t(i)].i) * p->scale;
}

}  // namespace zt::platform
