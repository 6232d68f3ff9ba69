// A headless scene with a song clock and a path maker on the null audio
// device, whose clock the test moves by hand.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"

namespace zt::test {

struct RhythmTest : ::testing::Test {
    static constexpr int kRate = 48000;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    HeadlessGame game;
    std::filesystem::path dir;
    std::vector<std::string> errors;

    // Scene values of the clock, set before it wakes.
    float bpm = 120;
    std::string path;
    bool withSong = true;

    void SetUp() override {
        GCS::setCheckpointNum(0);
        GCS::usingCheckpoints = true;
        game.start({.area = "rhythm", .rate = kRate,
                    .onLog = [this](const platform::LogEntry& e) {
                        if (e.type == platform::LogType::Error) errors.push_back(e.message);
                    }});
        dir = game.dir;
    }
    void TearDown() override {
        game.stop();
        GCS::setCheckpointNum(0);
    }

    // Builds the scene: a clock (with a song source) and a path maker.
    void build() {
        platform::SceneManager::registerScene("rhythmTest", [this](platform::Scene&) {
            auto* go = platform::GameObject::create("Conductor");
            if (withSong) go->addComponent<platform::AudioSource>();
            cond = go->addComponent<scrConductor>();
            cond->bpm = bpm;
            auto* l = platform::GameObject::create("LevelMaker");
            lm = l->addComponent<scrLevelMaker>();
            lm->leveldata = path;
        });
        platform::SceneManager::loadSceneNow("rhythmTest");
        // Start-up picks a calibration preset and a desktop lead; the tests
        // state theirs: no input offset and the phone's one-second lead.
        CalibrationPresets::currentPreset = CalibrationPreset{};
        cond->buffer = 1.0f;
    }
    // Builds the path and its times, as the play controller does before play.
    void makePath() {
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
        lm->CalculateFloorEntryTimes();
    }
    // One frame: the audio clock moves by `audio` seconds, then the frame runs.
    void frame(double dt = 1.0 / 60.0, double audio = -1) {
        platform::AudioEngine::advance(audio < 0 ? dt : audio);
        platform::Engine::step(float(dt));
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
};

}  // namespace zt::test
