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
#include "support/headless_game.h"
#include "support/level_scene.h"
#include "support/timeline_steps.h"

namespace zt::test {

// Builds a small playable level for each test and steps it by hand, without waiting for real time.
// SetUp starts the headless game, then loads a scene whose builder fills in the raw pointers that
// tests use; they are valid only while that scene lives. A test adds effects with place, sets
// their fields, and calls landOn, which starts auto-play on first use and steps frames until the
// floor is reached. TearDown drops the script before stopping the game.
struct ObjectsTest : ::testing::Test {
    // At 120 bpm a beat lasts 0.5 s, which makes 60 steps.
    static constexpr double kStep = 1.0 / 120.0;
    HeadlessGame game;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrController* ctl = nullptr;
    scrCamera* cam = nullptr;
    scrVfxPlus* vfx = nullptr;
    platform::Camera* bgcam = nullptr;
    platform::Camera* bgstatic = nullptr;
    // Stays null until the first landOn. A test may reset it to stop the presses and let the
    // planet miss.
    std::unique_ptr<PressScript> script;

    void SetUp() override {
        // The checkpoint and the auto flag are global, so values from an earlier test would
        // otherwise carry over.
        GCS::setCheckpointNum(0);
        KvC::setAuto(false);
        game.start({.area = "fx-objects", .bufferFrames = 48, .input = true, .fullLook = true});
        platform::SceneManager::registerScene("objectsTest", [this](platform::Scene&) {
            LevelSceneParts parts = buildLevelSceneParts({.path = "RRRRRRRRRRRRRRRR", .silentSongSeconds = 30});
            auto& camObj = *parts.camera->gameObject();
            // Both background cameras are children of the follow camera and therefore move with
            // it. They exist before the play rig is built.
            bgcam = platform::GameObject::create("BGcam", &camObj.transform())->addComponent<platform::Camera>();
            bgstatic = platform::GameObject::create("Bgcamstatic", &camObj.transform())
                           ->addComponent<platform::Camera>();
            vfx = parts.vfx;
            cond = parts.cond;
            lm = parts.lm;
            PlayRigOptions o;
            o.camera = parts.camera;
            PlayRig rig = buildPlayRig(o);
            ctl = rig.controller;
            cam = rig.camera;
        });
        // Runs the builder above before returning; the lines below already dereference cond and
        // lm.
        platform::SceneManager::loadSceneNow("objectsTest");
        CalibrationPresets::currentPreset = CalibrationPreset{};
        cond->buffer = 1.0f;
        frame();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test indexes
        // floors that are missing.
        ASSERT_GT(lm->floorCount(), 10);
    }
    void TearDown() override {
        script.reset();
        KvC::setAuto(false);
        game.stop();
    }

    void frame(double dt = kStep) { stepFrame(dt); }
    void run(double seconds) { stepFor(seconds, kStep); }
    // k is a floor index counted from 0 and is not checked here.
    platform::GameObject* floorObject(int k) { return lm->floorAt(k)->gameObject(); }
    template <class T>
    T* place(int k) { return floorObject(k)->addComponent<T>(); }
    // Auto-play until a planet has landed on floor k.
    void landOn(int k) {
        // Created late so that a test can place and configure its effects before auto-play begins.
        if (!script) {
            PressScript::Config cfg;
            cfg.autoplay = true;
            script = std::make_unique<PressScript>(cfg);
        }
        // Gives up after 30 simulated seconds. If the planets are already on floor k or beyond, no
        // frame is stepped.
        for (double t = 0; t < 30 && ctl->currentSeqID < k; t += kStep) frame();
        // A failure here leaves only this helper; the calling test carries on.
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
