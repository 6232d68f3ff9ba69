// A headless level: a camera, a song clock with a silent song, a path maker
// with a path string, and the play rig (planets, controller, follow camera),
// on the null audio device whose clock each frame moves by the frame's time.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/play_setup.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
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
#include "platform/tween/tween.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"
#include "support/level_scene.h"

namespace zt::test {

struct PlayTest : ::testing::Test {
    static constexpr int kRate = 48000;
    static constexpr double kStep = 1.0 / 240.0;  // fine frames: a press is judged at most ~5 ms late

    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrController* ctl = nullptr;
    PlayRig rig;
    HeadlessGame game;
    std::filesystem::path dir;
    std::vector<std::string> errors;

    float bpm = 120;
    std::string path = "RRRRRRRR";
    double songSeconds = 40;
    std::function<void(PlayRig&)> configure;  // scene values, before the rig wakes

    void SetUp() override {
        GCS::setCheckpointNum(0);
        GCS::usingCheckpoints = true;
        GCS::previousScene.clear();
        GCS::sceneToLoad.clear();
        KvC::setAuto(false);
        scrController::deaths = 0;
        game.start({.area = "play", .rate = kRate, .bufferFrames = 48, .input = true,
                    .onLog = [this](const platform::LogEntry& e) {
                        if (e.type == platform::LogType::Error) errors.push_back(e.message);
                    }});
        dir = game.dir;
    }
    void TearDown() override {
        game.stop();
        GCS::setCheckpointNum(0);
        KvC::setAuto(false);
    }

    void build(const std::string& sceneName = "playTest") {
        platform::SceneManager::registerScene(sceneName, [this](platform::Scene&) {
            LevelSceneParts parts = buildLevelSceneParts(
                {.path = path, .bpm = bpm, .silentSongSeconds = songSeconds, .timeline = false});
            cond = parts.cond;
            lm = parts.lm;
            PlayRigOptions o;
            o.camera = parts.camera;
            rig = buildPlayRig(o);
            ctl = rig.controller;
            if (configure) configure(rig);
        });
        platform::SceneManager::loadSceneNow(sceneName);
        // Start-up picks a preset and a desktop lead; these tests use no input
        // offset and the phone's one-second lead.
        CalibrationPresets::currentPreset = CalibrationPreset{};
        cond->buffer = 1.0f;
    }

    void frame(double dt = kStep) {
        platform::AudioEngine::advance(dt);
        platform::Engine::step(float(dt));
    }
    // Frames until `done` holds or `limit` seconds pass; false on the limit.
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kStep) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    States state() const { return ctl->GetState(); }
    void tap(platform::Key k = platform::Key::Space) {
        platform::Input::keyEvent(k, true);
        frame();
        platform::Input::keyEvent(k, false);
    }
    // Presses to start and runs until the planets swing under the player's control.
    void startPlay() {
        ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 1.0));
        tap();
        ASSERT_TRUE(runUntil([&] { return state() == States::PlayerControl || state() == States::Checkpoint; }, 10.0));
    }
};

}  // namespace zt::test
