// RIFF WAVE output for mixed audio and generated sounds.
#pragma once
#include <cstdint>
#include <string>

namespace zt::platform {

enum class WavFormat { Pcm16, Float32 };

// The bytes of a WAV file of interleaved float samples (16-bit samples are clipped to [-1, 1]).
std::string encodeWav(const float* interleaved, int64_t frames, int channels, int rate,
                      WavFormat format = WavFormat::Pcm16);
// Writes it atomically (temporary file, then rename).
bool writeWavFile(const std::string& path, const float* interleaved, int64_t frames, int channels, int rate,
                  WavFormat format = WavFormat::Pcm16, std::string* error = nullptr);

}  // namespace zt::platform
