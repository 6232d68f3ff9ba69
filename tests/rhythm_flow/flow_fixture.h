// Headless scene moves: a scratch save folder, the null audio device whose
// clock each frame moves by the frame's time, tweens on the frame loop, and
// small scenes with an in-level interface (and, where asked, a playable level).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/countdown_hud.h"
#include "core/interface_builder.h"
#include "core/loading_scene.h"
#include "core/play_setup.h"
#include "core/portal_travel.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_ui_controller.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace zt::test {

// Runs a headless game that tests step by hand. SetUp puts the static travel state at its
// defaults, starts the game and then installs the store-page hook. A test registers scenes by
// name, loads one through SceneManager and moves time on with frame(), or with seconds() and
// runUntil(), which call it. The builders run when a scene loads, not when it is registered, so
// what they capture has to be valid by then. The globals outlive a test, which is why TearDown
// resets them again after the game has stopped.
struct FlowTest : ::testing::Test {
    static constexpr double kStep = 1.0 / 120.0;
    HeadlessGame game;
    std::filesystem::path dir;
    std::vector<std::string> warnings;  // warnings and errors

    void SetUp() override {
        resetTravelState();
        // Only warnings and errors are kept, in the order they were logged, so a test can demand
        // an exact count or none.
        game.start({.area = "flow", .bufferFrames = 48, .input = true,
                    .onLog = [this](const platform::LogEntry& e) {
                        if (e.type == platform::LogType::Error || e.type == platform::LogType::Warning)
                            warnings.push_back(e.message);
                    }});
        dir = game.dir;
        scrUIController::wipeDirection = WipeDirection::StartsFromRight;
        // Collects the address instead of opening it, so a test can check which pages were asked
        // for.
        PortalTravel::openStorePage = [this](const std::string& url) { openedPages.push_back(url); };
    }
    void TearDown() override {
        game.stop();
        resetTravelState();
    }

    // Covers globals only: fields of a controller, running tweens and saved progress stay as they
    // are. Tests that loop over rows call it between rows and have to reset those others
    // themselves.
    static void resetTravelState() {
        GCS::sceneToLoad.clear();
        GCS::previousScene.clear();
        GCS::speedTrialMode = false;
        GCS::currentSpeedRun = GCS::nextSpeedRun = 1.0f;
        GCS::standaloneLevelMode = false;
        GCS::customLevelPaths.clear();
        GCS::customLevelIndex = 0;
        GCS::practiceMode = false;
        GCS::d_booth = false;
        GCS::lofiVersion = false;
        GCS::webVersion = false;
        GCS::worldEntrance.clear();
        GCS::setCheckpointNum(0);
        GCS::usingCheckpoints = true;
        // Tests may point this name at a scene of their own, so the default has to be put back.
        GCNS::sceneLevelSelect = "scnMobileMenu";
        scrController::deaths = 0;
        scrController::currentWorldString.clear();
        KvC::setAuto(false);
    }

    std::vector<std::string> openedPages;

    void frame(double dt = kStep) {
        // The audio clock moves first, so code run by the engine step already reads this frame's
        // song time.
        platform::AudioEngine::advance(dt);
        platform::Engine::step(float(dt));
    }
    void seconds(double s) {
        // Rounds up to whole frames: 0.02 s is 2.4 steps and runs 3 frames. The small slack keeps
        // a sum that lands just under a whole multiple, such as 0.1 s or 12 steps, from costing an
        // extra frame.
        for (double t = 0; t < s - 1e-9; t += kStep) frame();
    }
    // Tests the condition before each frame, so one that already holds costs no time, and once
    // more after the last frame. A false result means the limit ran out.
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kStep) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    static platform::Scene* active() { return platform::SceneManager::activeScene(); }
    static std::string activeName() { return active() ? active()->name() : std::string(); }
    // True for a scene loaded beside the active one too, unlike a comparison with activeName().
    static bool isOpen(const std::string& name) {
        platform::Scene* s = platform::SceneManager::sceneByName(name);
        return s && s->isLoaded();
    }

    // A scene with just an interface (its panel, and the HUD when asked).
    static void registerInterfaceScene(const std::string& name, bool hud = false) {
        platform::SceneManager::registerScene(name, [hud](platform::Scene&) {
            platform::GameObject::create("Main Camera")->addComponent<platform::Camera>();
            InterfaceOptions o;
            o.hud = hud;
            BuildInLevelInterface(o);
        });
    }
    // The real loading scene's logic with nothing to draw.
    static void registerLoadingScene() {
        platform::SceneManager::registerScene(GCNS::sceneLoading, [](platform::Scene&) {
            platform::GameObject* root = platform::GameObject::create("Loader");
            auto* l = root->addComponent<scrLoader>();
            l->planets = platform::GameObject::create("Planets", &root->transform());
            l->canvas = platform::GameObject::create("Canvas", &root->transform());
        });
    }
};

// A playable level with the in-level interface: a camera, a song clock with a
// silent song at 120 bpm, a path maker with `path`, and the play rig.
struct LevelParts {
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrController* ctl = nullptr;
    scrUIController* ui = nullptr;
};
inline void registerLevel(const std::string& name, const std::string& path, LevelParts* out = nullptr,
                          int* builds = nullptr) {
    // The path is copied, but `out` and `builds` are kept as plain pointers and written on every
    // load of the scene. A reload replaces the parts in `out` with those of the new build.
    platform::SceneManager::registerScene(name, [path, out, builds](platform::Scene&) {
        if (builds) ++*builds;
        LevelParts p;
        auto* camObj = platform::GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<platform::Camera>();
        auto* c = platform::GameObject::create("Conductor");
        auto* song = c->addComponent<platform::AudioSource>();
        // 240,000 mono samples at 8000 Hz make 30 s of silence, or 60 beats at 120 bpm.
        song->setClip(platform::AudioClip::fromPcm("silence", std::vector<float>(size_t(30 * 8000), 0.0f), 1, 8000));
        p.cond = c->addComponent<scrConductor>();
        p.cond->SetBpm(120);
        p.lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
        p.lm->leveldata = path;
        PlayRigOptions o;
        o.camera = cam;
        p.ctl = buildPlayRig(o).controller;
        p.ui = BuildInLevelInterface();
        if (out) *out = p;
    });
}

// A controller that never wakes (its object stays inactive), so travel can be
// driven on its fields alone.
inline scrController* detachedController() {
    platform::GameObject* go = platform::GameObject::create("Controller");
    // Switched off before the component is added; the other way round the controller would be
    // added to an active object.
    go->setActive(false);
    return go->addComponent<scrController>();
}

}  // namespace zt::test
