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
#include "support/headless_game.h"
#include "support/level_scene.h"
#include "support/timeline_steps.h"

namespace zt::test {

struct CameraFxTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 60.0;
    HeadlessGame game;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;
    scrCamera* cam = nullptr;
    scrController* ctl = nullptr;
    platform::GameObject* parent = nullptr;

    void SetUp() override {
        GCS::setCheckpointNum(0);
        game.start({.area = "fx-camera", .fullLook = true});

        platform::SceneManager::registerScene("cameraFxTest", [this](platform::Scene&) {
            parent = platform::GameObject::create("CamParent");
            LevelSceneParts parts = buildLevelSceneParts({.path = "RRRRRRRRRRRR", .cameraParent = parent});
            vfx = parts.vfx;
            cond = parts.cond;
            lm = parts.lm;
            PlayRigOptions o;
            o.camera = parts.camera;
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
    void TearDown() override { game.stop(); }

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
