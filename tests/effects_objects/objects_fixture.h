// A headless level played by auto-play: a song clock at 120 bpm over a silent
// song, a straight path, the play rig with the follow camera, the two
// background cameras and the effect timeline. Effects go on a floor; the
// planets land on it by themselves.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/ffx_base.h"
#include "core/play_setup.h"
#include "core/press_script.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"

namespace zt::test {

inline void expectColor(platform::Color got, platform::Color want, float tol = 1e-3f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

struct ObjectsTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 120.0;
    std::filesystem::path dir;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrController* ctl = nullptr;
    scrCamera* cam = nullptr;
    scrVfxPlus* vfx = nullptr;
    platform::Camera* bgcam = nullptr;
    platform::Camera* bgstatic = nullptr;
    std::unique_ptr<PressScript> script;

    void SetUp() override {
        platform::Log::setQuiet(true);
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zt-fx-objects-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        platform::Paths::setDataDir(dir.string());
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::Input::reset();
        platform::Input::install();
        platform::installTweenUpdates();
        GCS::setCheckpointNum(0);
        KvC::setAuto(false);
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 48});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
        Persistence::SetVisualQuality(VisualQuality::High);
        Persistence::SetVisualEffects(VisualEffects::Full);
        platform::SceneManager::registerScene("objectsTest", [this](platform::Scene&) {
            auto* camObj = platform::GameObject::create("Main Camera");
            camObj->setTag("MainCamera");
            auto* camera = camObj->addComponent<platform::Camera>();
            bgcam = platform::GameObject::create("BGcam", &camObj->transform())->addComponent<platform::Camera>();
            bgstatic = platform::GameObject::create("Bgcamstatic", &camObj->transform())
                           ->addComponent<platform::Camera>();
            vfx = platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
            auto* c = platform::GameObject::create("Conductor");
            auto* song = c->addComponent<platform::AudioSource>();
            song->setClip(platform::AudioClip::fromPcm("silence", std::vector<float>(size_t(30 * 8000), 0.0f), 1, 8000));
            cond = c->addComponent<scrConductor>();
            cond->SetBpm(120);
            lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            lm->leveldata = "RRRRRRRRRRRRRRRR";
            PlayRigOptions o;
            o.camera = camera;
            PlayRig rig = buildPlayRig(o);
            ctl = rig.controller;
            cam = rig.camera;
        });
        platform::SceneManager::loadSceneNow("objectsTest");
        CalibrationPresets::currentPreset = CalibrationPreset{};
        cond->buffer = 1.0f;
        frame();
        ASSERT_GT(lm->floorCount(), 10);
    }
    void TearDown() override {
        script.reset();
        KvC::setAuto(false);
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::Input::reset();
        platform::AudioEngine::shutdown();
        platform::Log::setQuiet(false);
        Persistence::SetVisualEffects(VisualEffects::Full);
        Persistence::SetVisualQuality(VisualQuality::High);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void frame(double dt = kStep) {
        platform::AudioEngine::advance(dt);
        platform::Engine::step(float(dt));
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) frame();
    }
    platform::GameObject* floorObject(int k) { return lm->floorAt(k)->gameObject(); }
    template <class T>
    T* place(int k) { return floorObject(k)->addComponent<T>(); }
    // Auto-play until a planet has landed on floor k.
    void landOn(int k) {
        if (!script) {
            PressScript::Config cfg;
            cfg.autoplay = true;
            script = std::make_unique<PressScript>(cfg);
        }
        for (double t = 0; t < 30 && ctl->currentSeqID < k; t += kStep) frame();
        ASSERT_GE(ctl->currentSeqID, k) << "the planets never reached floor " << k;
    }
    // A sprite object in the scene, optionally under a parent.
    static platform::GameObject* spriteObject(const std::string& name, platform::GameObject* parent = nullptr,
                                              platform::Color c = platform::Color::white()) {
        auto* go = platform::GameObject::create(name, parent ? &parent->transform() : nullptr);
        go->addComponent<platform::SpriteRenderer>()->setColor(c);
        return go;
    }
};

}  // namespace zt::test
