// A headless level scene for the flash and look pieces: a song clock at 120
// bpm (half a second a beat), a straight path, the effect timeline and a
// camera, on the null audio device, stepped at a fixed 1/60 s.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_flash.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"
#include "support/timeline_steps.h"

namespace zt::test {

inline void expectColor(platform::Color got, platform::Color want, float tol = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

struct LookTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 60.0;
    std::filesystem::path dir;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;

    // Which scene objects the scene builds besides the clock and the path.
    virtual void buildExtra() {}

    void SetUp() override {
        platform::Log::setQuiet(true);
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zt-fx-look-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        platform::Paths::setDataDir(dir.string());
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::installTweenUpdates();
        GCS::d_flash = true;
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 480});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
        Persistence::SetVisualQuality(VisualQuality::High);
        Persistence::SetVisualEffects(VisualEffects::Full);
        platform::SceneManager::registerScene("lookTest", [this](platform::Scene&) {
            auto* camObj = platform::GameObject::create("Main Camera");
            camObj->setTag("MainCamera");
            camObj->addComponent<platform::Camera>();
            vfx = platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
            auto* c = platform::GameObject::create("Conductor");
            c->addComponent<platform::AudioSource>();
            cond = c->addComponent<scrConductor>();
            cond->SetBpm(120);
            lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            lm->leveldata = "RRRRRRRRRRRR";
            buildExtra();
        });
        platform::SceneManager::loadSceneNow("lookTest");
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
        lm->CalculateFloorEntryTimes();
        frame();
    }
    void TearDown() override {
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::AudioEngine::shutdown();
        platform::Log::setQuiet(false);
        Persistence::SetVisualEffects(VisualEffects::Full);
        GCS::d_flash = true;
        GCS::lofiVersion = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void frame(double dt = kStep) { stepFrame(dt); }
    void run(double seconds) { stepFor(seconds, kStep); }
    template <class T>
    T* add(int k, double start, float duration) {
        return addTimedEffect<T>(*lm, *vfx, k, start, duration);
    }
};

}  // namespace zt::test
