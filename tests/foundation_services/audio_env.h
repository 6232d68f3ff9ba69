// Shared set-up for the audio service tests: the null device with a manual
// clock, a temporary folder, and song files of every format made here.
#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/test_env.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/ogg_encoder.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace zt::test {

// Builds interleaved stereo test songs, writes them in the format named by the file extension, and
// runs the audio engine on a null device whose output tests can read back. A test usually passes
// sineSong to writeSong, plays the result while advancing the clock by hand, and measures the peak
// of the captured samples. The fixture extends the foundation one and shares its temporary folder.
constexpr int kSongRate = 44100;

// Stereo: 440 Hz left, 660 Hz right.
inline std::vector<float> sineSong(int frames, float amplitude = 0.5f) {
    // Two floats per frame, left then right, so the vector is twice as long as the frame count.
    std::vector<float> d(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        d[size_t(2 * i)] = amplitude * float(std::sin(2 * std::numbers::pi * 440 * i / kSongRate));
        d[size_t(2 * i + 1)] = amplitude * float(std::sin(2 * std::numbers::pi * 660 * i / kSongRate));
    }
    return d;
}

inline void writeBytes(const std::string& p, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

inline bool writeWithSndfile(const std::string& path, int format, const std::vector<float>& d) {
    SF_INFO info{};
    info.samplerate = kSongRate;
    info.channels = 2;
    info.format = format;
    // libsndfile reads the wanted format from info when it opens a file for writing, and returns
    // null if it cannot write that format.
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // The count is in frames, not floats: three seconds of stereo hold 264600 floats but 132300
    // frames.
    sf_writef_float(f, d.data(), sf_count_t(d.size() / 2));
    sf_close(f);
    return true;
}

// Writes a song in the format its extension names (wav, aiff, ogg, mp3).
inline bool writeSong(const std::string& path, const std::vector<float>& d) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const int64_t frames = int64_t(d.size() / 2);
    if (ext == ".wav") return platform::writeWavFile(path, d.data(), frames, 2, kSongRate);
    if (ext == ".aiff" || ext == ".aif") return writeWithSndfile(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, d);
    if (ext == ".ogg") {
        writeBytes(path, platform::encodeOggVorbis(d.data(), frames, 2, kSongRate, 0.5f));
        return true;
    }
    // libsndfile writes MP3 through LAME; only tests make MP3 files.
    if (ext == ".mp3") return writeWithSndfile(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, d);
    return false;
}

struct AudioEnv : FoundationEnv {
    void SetUp() override {
        FoundationEnv::SetUp();
        platform::Engine::reset();
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 256});
        // Starts every test with an empty capture, so a peak measured later comes from its own
        // sounds.
        platform::AudioEngine::nullDevice()->clearCapture();
    }
    void TearDown() override {
        // The engine is reset before the audio engine shuts down, and the base removes the folder
        // last, after playback has ended.
        platform::Engine::reset();
        platform::AudioEngine::shutdown();
        FoundationEnv::TearDown();
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    static const std::vector<float>& captured() { return platform::AudioEngine::nullDevice()->captured(); }
    static float peak(const std::vector<float>& v) {
        // Starting from zero makes an empty capture count as silence.
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
};

}  // namespace zt::test
