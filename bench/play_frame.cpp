// One full frame of play on a 10,000-floor level, headless: input, the song
// clock, the play controller with auto-play, the planets, the follow camera,
// the floors and the effect timeline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/ffx_base.h"
#include "core/play_setup.h"
#include "core/press_script.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_vfx.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"

using namespace zt;
using namespace zt::platform;

namespace {

std::string longPath(int n) {
    const char* pattern = "RRUURRDDRR>RRUU<RRRRLLDDLLRR";
    std::string s;
    while (int(s.size()) < n) s += pattern;
    s.resize(size_t(n));
    return s;
}

constexpr double kStep = 1.0 / 60.0;

void step() {
    AudioEngine::advance(kStep);
    Engine::step(float(kStep));
}

void BM_PlayFrame10000Floors(benchmark::State& state) {
    Log::setQuiet(true);
    Engine::reset();
    Tweens::reset();
    GCS::setCheckpointNum(0);
    AudioEngine::init({AudioDeviceKind::Null, 48000, 512});
    AudioEngine::followFrameLoop(false);
    Input::install();
    installTweenUpdates();
    installGame();
    scrController* ctl = nullptr;
    SceneManager::registerScene("benchPlay", [&](zt::platform::Scene&) {
        auto* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        auto* go = GameObject::create("Conductor");
        go->addComponent<AudioSource>();
        go->addComponent<scrConductor>()->SetBpm(150);
        GameObject::create("LevelMaker")->addComponent<scrLevelMaker>()->leveldata = longPath(10000);
        GameObject::create("Vfx")->addComponent<scrVfxPlus>();
        GameObject::create("Look")->addComponent<scrVfx>();
        PlayRigOptions o;
        o.camera = cam;
        ctl = buildPlayRig(o).controller;
    });
    SceneManager::loadSceneNow("benchPlay");
    CalibrationPresets::currentPreset = CalibrationPreset{};
    auto script = std::make_unique<PressScript>(PressScript::Config{true, {}, std::nullopt, true});
    for (int i = 0; i < 2000 && ctl->GetState() != States::PlayerControl; ++i) step();
    if (ctl->GetState() != States::PlayerControl) state.SkipWithError("the level did not start");

    for (auto _ : state) step();
    state.counters["floor"] = double(ctl->currentSeqID);

    script.reset();
    Engine::reset();
    AudioEngine::shutdown();
}
BENCHMARK(BM_PlayFrame10000Floors)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
