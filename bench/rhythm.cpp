// The rhythm core's hot paths: building a long path with its times, and one
// frame of the song clock and the effect timeline with many effects waiting.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Measures level building and per-frame updates on a small game scene with no sound device. Scene
// starts the engine and audio, registers and loads a scene with a conductor, level maker and
// effect timeline, and shuts everything down when the benchmark returns. One benchmark rebuilds
// the floors in each iteration; the other builds them once and then updates only the conductor and
// timeline. Idle effects do nothing, which leaves the cost of the timeline itself.
struct Idle : ffxPlusBase {
    void StartEffect() override {}
    void ScrubToTime(double) override {}
};

// Repeats the 33-character pattern until it is long enough, then cuts it to exactly n: for 10,000
// that is 304 copies, 10,032 characters, less the last 32.
std::string longPath(int n) {
    const char* pattern = "RRUURRDDRR>RRUU<RRtRR/RRLLDDLL!RR";
    std::string s;
    while (int(s.size()) < n) s += pattern;
    s.resize(size_t(n));
    return s;
}

struct Scene {
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrVfxPlus* vfx = nullptr;
    Scene(const std::string& path) {
        Log::setQuiet(true);
        Engine::reset();
        AudioEngine::init({AudioDeviceKind::Null, 48000, 512});
        installGame();
        // The callback holds references to this object and to path, so it has to run while the
        // constructor does; loadSceneNow below sees to that.
        SceneManager::registerScene("benchRhythm", [&](zt::platform::Scene&) {
            auto* go = GameObject::create("Conductor");
            go->addComponent<AudioSource>();
            cond = go->addComponent<scrConductor>();
            cond->bpm = 150;
            lm = GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            lm->leveldata = path;
            vfx = GameObject::create("Vfx")->addComponent<scrVfxPlus>();
        });
        SceneManager::loadSceneNow("benchRhythm");
        // The null device is moved by hand, here by one frame's worth of sound: 48000 / 60 = 800
        // samples per channel.
        AudioEngine::advance(1.0 / 60);
        Engine::step(1.0f / 60);
    }
    // The engine goes first because its objects include an AudioSource, which should not outlive
    // the audio engine.
    ~Scene() {
        Engine::reset();
        AudioEngine::shutdown();
    }
};

void BM_BuildPathAndTimes(benchmark::State& state) {
    Scene s(longPath(int(state.range(0))));
    for (auto _ : state) {
        // Tearing the old floors down is the engine's cost, not the build's.
        state.PauseTiming();
        if (GameObject* c = GameObject::find("Floor Container")) GameObject::destroyImmediate(c);
        // The list holds pointers to the floors just destroyed, so it must be emptied before
        // MakeLevel fills it again.
        s.lm->listFloors.clear();
        state.ResumeTiming();
        s.lm->MakeLevel();
        s.lm->CalculateFloorAngleLengths();
        s.lm->CalculateFloorEntryTimes();
        benchmark::DoNotOptimize(s.lm->listFloors.back()->entryTime);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildPathAndTimes)->Arg(10000)->Unit(benchmark::kMillisecond);

// The clock's frame and the timeline's walk with 5,000 effects still ahead.
void BM_ClockAndTimelineFrame(benchmark::State& state) {
    Scene s(longPath(2000));
    s.lm->MakeLevel();
    s.lm->CalculateFloorAngleLengths();
    s.lm->CalculateFloorEntryTimes();
    const int pending = int(state.range(0));
    for (int i = 0; i < pending; ++i) {
        // Skips floor 0 and wraps round, which needs at least two floors: with 2,001 of them, i =
        // 2000 lands on floor 1 again.
        scrFloor* f = s.lm->floorAt(1 + i % (s.lm->floorCount() - 1));
        auto* e = f->gameObject()->addComponent<Idle>();
        e->SetStartTime(s.cond->bpm, float(i % 4) * 45.0f);
        s.vfx->AddInOrder(e);
    }
    s.cond->hasSongStarted = true;
    for (auto _ : state) {
        s.cond->update();
        s.vfx->update();
        benchmark::DoNotOptimize(s.vfx->currentVfxIndex);
    }
}
BENCHMARK(BM_ClockAndTimelineFrame)->Arg(5000);

}  // namespace
