// A headless level scene for the camera effects: the camera under its parent,
// the song clock, a straight path, the effect timeline and the play rig
// (planets, controller, follow camera). Effects are put on floors and driven
// directly or through the timeline; frames run at a fixed step.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/ffx_base.h"
#include "core/play_setup.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "foundation/calibration_preset.h"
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

struct CameraFxTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 60.0;
    std::filesystem::path dir;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;
    scrCamera* cam = nullptr;
    scrController* ctl = nullptr;
    platform::GameObject* parent = nullptr;

    void SetUp() override {
        platform::Log::setQuiet(true);
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zt-fx-camera-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        platform::Paths::setDataDir(dir.string());
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::installTweenUpdates();
        GCS::setCheckpointNum(0);
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 480});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
        Persistence::SetVisualQuality(VisualQuality::High);
        Persistence::SetVisualEffects(VisualEffects::Full);

        platform::SceneManager::registerScene("cameraFxTest", [this](platform::Scene&) {
            parent = platform::GameObject::create("CamParent");
            auto* camObj = platform::GameObject::create("Main Camera", &parent->transform());
            camObj->setTag("MainCamera");
            auto* camera = camObj->addComponent<platform::Camera>();
            vfx = platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
            auto* c = platform::GameObject::create("Conductor");
            c->addComponent<platform::AudioSource>();
            cond = c->addComponent<scrConductor>();
            cond->bpm = 120;
            lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            lm->leveldata = "RRRRRRRRRRRR";
            PlayRigOptions o;
            o.camera = camera;
            PlayRig rig = buildPlayRig(o);
            cam = rig.camera;
            ctl = rig.controller;
        });
        platform::SceneManager::loadSceneNow("cameraFxTest");
        CalibrationPresets::currentPreset = CalibrationPreset{};
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
        lm->CalculateFloorEntryTimes();
        ctl->chosenplanet = ctl->redPlanet;
        frame();
    }
    void TearDown() override {
        platform::Engine::reset();
        platform::Tweens::reset();
        platform::AudioEngine::shutdown();
        platform::Log::setQuiet(false);
        Persistence::SetVisualEffects(VisualEffects::Full);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void frame(double dt = kStep) { stepFrame(dt); }
    void run(double seconds) { stepFor(seconds, kStep); }
    template <class T>
    T* add(int k, double start, float duration) {
        return addTimedEffect<T>(*lm, *vfx, k, start, duration);
    }

    platform::Vec3 parentPos() const { return parent->transform().position(); }
    platform::Vec3 floorPos(int k) const { return lm->listFloors.at(size_t(k))->transform().position(); }
    platform::Vec3 planetPos() const { return ctl->chosenplanet->transform().position(); }
    // The camera's roll about the view axis, in -180..180.
    float roll() const {
        float z = cam->transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

}  // namespace zt::test
