// The game installed the way the shipped binary installs it, on the null audio
// device and in a scratch data folder, for tests that build a scene and step
// it frame by frame. A fixture calls start() in SetUp and stop() in TearDown;
// what differs between fixtures is in the options, not in copies of the steps.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"

namespace zt::test {

// <temp>/zt-<area>-<pid>-<n>, made; a new one at each call.
inline std::filesystem::path makeTempDir(const std::string& area) {
    static int n = 0;
    auto d = std::filesystem::temp_directory_path() /
             ("zt-" + area + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(d);
    return d;
}

struct HeadlessGame {
    struct Options {
        std::string area = "game";  // names the scratch folder
        int rate = 48000;
        int bufferFrames = 480;
        bool audio = true;          // the null audio device and its clock
        bool input = false;         // key and pointer state installed
        bool fullLook = false;      // high quality, every effect on
        std::string dataSubdir;     // the data folder below the scratch folder, or the folder itself
        std::function<void(const platform::LogEntry&)> onLog;
    };

    std::filesystem::path dir;

    void start(const Options& o) {
        options_ = o;
        platform::Log::setQuiet(true);
        if (o.onLog) hook_ = platform::Log::addHook(o.onLog);
        dir = makeTempDir(o.area);
        std::filesystem::path data = o.dataSubdir.empty() ? dir : dir / o.dataSubdir;
        platform::Paths::setDataDir(data.string());
        platform::Engine::reset();
        platform::Tweens::reset();
        if (o.input) {
            platform::Input::reset();
            platform::Input::install();
        }
        platform::installTweenUpdates();
        platform::AudioListener::setPause(false);
        if (o.audio) {
            platform::AudioEngine::init({platform::AudioDeviceKind::Null, o.rate, o.bufferFrames});
            platform::AudioEngine::followFrameLoop(false);
        }
        installGame();
        if (o.fullLook) {
            Persistence::SetVisualQuality(VisualQuality::High);
            Persistence::SetVisualEffects(VisualEffects::Full);
        }
    }

    void stop() {
        platform::Engine::reset();
        platform::Tweens::reset();
        if (options_.input) platform::Input::reset();
        platform::AudioListener::setPause(false);
        if (options_.audio) platform::AudioEngine::shutdown();
        if (hook_) platform::Log::removeHook(hook_);
        hook_ = 0;
        platform::Log::setQuiet(false);
        if (options_.fullLook) {
            Persistence::SetVisualQuality(VisualQuality::High);
            Persistence::SetVisualEffects(VisualEffects::Full);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

private:
    Options options_;
    int hook_ = 0;
};

inline void expectColor(platform::Color got, platform::Color want, float tol = 1e-3f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

}  // namespace zt::test
