// Shared set-up for the audio tests: a null device with a manual clock, and
// clips whose samples say where they came from.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"

namespace zt::platform::test {

constexpr int kRate = 48000;

// Sample i of a ramp clip is (i + 1) / 1e6 on every channel: any output sample
// tells which clip frame it came from, and none is zero.
inline std::shared_ptr<AudioClip> rampClip(int frames, int channels = 1, int rate = kRate) {
    std::vector<float> d(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) d[size_t(i * channels + c)] = float(i + 1) / 1e6f;
    return AudioClip::fromPcm("ramp", std::move(d), channels, rate);
}

inline std::shared_ptr<AudioClip> constantClip(int frames, float value = 0.5f, int rate = kRate) {
    return AudioClip::fromPcm("dc", std::vector<float>(size_t(frames), value), 1, rate);
}

struct AudioTest : ::testing::Test {
    void SetUp() override {
        Log::setQuiet(true);
        AudioListener::setPause(false);
        AudioListener::setVolume(1.0f);
        AudioEngine::init({AudioDeviceKind::Null, kRate, 256});
        null().clearCapture();
    }
    void TearDown() override {
        AudioListener::setPause(false);
        AudioEngine::shutdown();
        Log::setQuiet(false);
    }
    static NullAudioDevice& null() { return *AudioEngine::nullDevice(); }
    static Mixer& mixer() { return AudioEngine::mixer(); }
    // Left channel of everything mixed so far.
    static std::vector<float> left() {
        const auto& c = null().captured();
        std::vector<float> l(c.size() / 2);
        for (size_t i = 0; i < l.size(); ++i) l[i] = c[2 * i];
        return l;
    }
    static int firstNonZero(const std::vector<float>& v, size_t from = 0) {
        for (size_t i = from; i < v.size(); ++i)
            if (v[i] != 0.0f) return int(i);
        return -1;
    }
};

// A folder under the system's temporary directory, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("zt_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

}  // namespace zt::platform::test
