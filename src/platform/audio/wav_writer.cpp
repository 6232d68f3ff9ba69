#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/paths.h"

namespace zt::platform {

namespace {
void put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char((v >> 8) & 0xff));
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
}  // namespace

std::string encodeWav(const float* in, int64_t frames, int channels, int rate, WavFormat format) {
    if (frames < 0 || channels < 1) frames = 0;
    channels = std::max(channels, 1);
    const uint32_t bytesPer = format == WavFormat::Pcm16 ? 2 : 4;
    // RIFF sizes are 32-bit: longer takes are cut at the limit.
    const int64_t maxFrames = (int64_t(0xffffffffu) - 64) / (int64_t(bytesPer) * channels);
    frames = std::min(frames, maxFrames);
    const uint32_t dataBytes = uint32_t(frames * channels * bytesPer);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, format == WavFormat::Pcm16 ? 1 : 3);
    put16(s, uint32_t(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate) * uint32_t(channels) * bytesPer);
    put16(s, uint32_t(channels) * bytesPer);
    put16(s, bytesPer * 8);
    s += "data";
    put32(s, dataBytes);
    const int64_t n = frames * channels;
    for (int64_t i = 0; i < n; ++i) {
        float v = in[i];
        if (format == WavFormat::Pcm16) {
            if (!std::isfinite(v)) v = 0;
            v = std::clamp(v, -1.0f, 1.0f);
            put16(s, uint32_t(uint16_t(int16_t(std::lrint(v * 32767.0f)))));
        } else {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            put32(s, bits);
        }
    }
    return s;
}

bool writeWavFile(const std::string& path, const float* in, int64_t frames, int channels, int rate,
                  WavFormat format, std::string* error) {
    return writeFileAtomic(path, encodeWav(in, frames, channels, rate, format), error);
}

}  // namespace zt::platform
