// Reads the 16-bit WAV that a run's --audio-out writes.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"

namespace zt::test {

struct Wav {
    std::vector<int16_t> samples;  // interleaved
    int rate = 0, channels = 0;
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    // Root mean square of [from, to) seconds, in dB below full scale.
    double rmsDb(double from, double to) const {
        // Seconds are cut to whole frames before the channel count comes in, so the range starts
        // on a frame's first sample. Only the end is clamped to the data, so a range past it
        // leaves b <= a.
        const size_t a = size_t(from * rate) * size_t(channels), b = std::min(samples.size(), size_t(to * rate) * size_t(channels));
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        // A constant 16384 gives 0.25, about -6 dB; 1e-20 keeps silence at -200 instead of minus
        // infinity.
        return b > a ? 10 * std::log10(sum / double(b - a) / (32768.0 * 32768.0) + 1e-20) : -200;
    }
};

inline Wav readWav(const std::filesystem::path& p) {
    std::string bytes;
    zt::platform::readFile(p.string(), bytes);
    Wav w;
    // Anything shorter than the 44 header bytes gives an empty Wav, for which frames() is 0.
    if (bytes.size() < 44) return w;
    auto u16 = [&](size_t at) { return int(uint8_t(bytes[at])) | int(uint8_t(bytes[at + 1])) << 8; };
    w.channels = u16(22);
    w.rate = u16(24) | u16(26) << 16;
    w.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    return w;
}

}  // namespace zt::test
