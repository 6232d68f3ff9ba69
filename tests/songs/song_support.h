// Helpers of the song tests: decoding a song file whole, and the fixtures.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/decoders.h"
#include "zt_build_paths.h"

namespace zt::test {

struct Pcm {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // interleaved
    // Zero when nothing was decoded, which also avoids dividing by zero channels.
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Returns an empty Pcm when the file cannot be opened and drops the reason, so callers should
// check frames() first.
inline Pcm decodeSong(const std::string& path) {
    Pcm p;
    platform::AudioLoadStatus status;
    std::string message;
    auto dec = platform::openPcmDecoder(path, platform::AudioType::Auto, status, message);
    if (!dec) return p;
    p.channels = dec->channels();
    p.rate = dec->rate();
    // The decoder reads in frames, so the buffer holds 4096 times the channel count; a read of 0
    // ends the loop.
    std::vector<float> buf(size_t(4096) * size_t(p.channels));
    while (int64_t n = dec->read(buf.data(), 4096)) p.samples.insert(p.samples.end(), buf.begin(), buf.begin() + n * p.channels);
    return p;
}

inline std::filesystem::path songFixture(const std::string& name) {
    return std::filesystem::path(ZT_SOURCE_DIR) / "tests" / "songs" / "fixtures" / name;
}

}  // namespace zt::test
