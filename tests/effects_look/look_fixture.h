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
#include "support/headless_game.h"
#include "support/level_scene.h"
#include "support/timeline_steps.h"

namespace zt::test {

struct LookTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 60.0;
    HeadlessGame game;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;

    // Which scene objects the scene builds besides the clock and the path.
    virtual void buildExtra() {}

    void SetUp() override {
        GCS::d_flash = true;
        game.start({.area = "fx-look", .fullLook = true});
        platform::SceneManager::registerScene("lookTest", [this](platform::Scene&) {
            LevelSceneParts parts = buildLevelSceneParts({.path = "RRRRRRRRRRRR"});
            vfx = parts.vfx;
            cond = parts.cond;
            lm = parts.lm;
            buildExtra();
        });
        platform::SceneManager::loadSceneNow("lookTest");
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
        lm->CalculateFloorEntryTimes();
        frame();
    }
    void TearDown() override {
        game.stop();
        GCS::d_flash = true;
        GCS::lofiVersion = false;
    }

    void frame(double dt = kStep) { stepFrame(dt); }
    void run(double seconds) { stepFor(seconds, kStep); }
    template <class T>
    T* add(int k, double start, float duration) {
        return addTimedEffect<T>(*lm, *vfx, k, start, duration);
    }
};

}  // namespace zt::test
