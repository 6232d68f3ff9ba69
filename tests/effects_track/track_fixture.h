// A headless scene with a song clock, a path maker of straight floors and the
// effect timeline, for the track and tile effects. Tweens run with the frames.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"

namespace zt::test {

// Gives a test a level that it can advance frame by frame. SetUp starts the game and clears the
// checkpoint and speed-trial globals, and TearDown clears them again so that no later test
// inherits them. A test may change path first, then has to call build, because cond, lm and vfx
// stay null until the scene builder runs. From then on frame and seconds move time, while floor
// and addTo reach single tiles.
struct TrackTest : ::testing::Test {
    HeadlessGame game;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;
    std::string path = "RRRRRRRRRR";  // eleven floors, one beat each at 120 bpm

    void SetUp() override {
        GCS::setCheckpointNum(0);
        GCS::speedTrialMode = false;
        game.start({.area = "fx-track", .fullLook = true});
    }
    void TearDown() override {
        game.stop();
        GCS::setCheckpointNum(0);
        GCS::speedTrialMode = false;
    }
    void build() {
        platform::SceneManager::registerScene("trackTest", [this](platform::Scene&) {
            auto* go = platform::GameObject::create("Conductor");
            cond = go->addComponent<scrConductor>();
            cond->bpm = 120;
            lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            lm->leveldata = path;
            vfx = platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
        });
        platform::SceneManager::loadSceneNow("trackTest");
        // One frame passes here so that the three components have had their start before the level
        // is made.
        frame();
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
        lm->CalculateFloorEntryTimes();
        for (auto& h : lm->listFloors) h->startPos = h->transform().position();
    }
    void frame(float dt = 1.0f / 60.0f) {
        // The audio clock moves first, so the engine step already sees this frame's song time.
        platform::AudioEngine::advance(dt);
        platform::Engine::step(dt);
    }
    void seconds(float s) {
        // The extra frame makes up for the truncation: 0.5 s runs 31 frames and 1 s runs 61.
        for (int i = 0; i < int(s * 60.0f) + 1; ++i) frame();
    }
    scrFloor& floor(int i) { return *lm->listFloors.at(size_t(i)); }
    template <class T> T* addTo(int i) { return floor(i).gameObject()->addComponent<T>(); }

    static float scaleX(scrFloor& f) { return f.transform().localScale().x; }
    static float tileAlpha(scrFloor& f) { return f.floorsprite->color().a; }
};

}  // namespace zt::test
