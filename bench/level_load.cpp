// Loading a long level as the game does when it plays a file: the file read
// and decoded, the song clock set up, the floors built with their entry times,
// the events applied to them and turned into timed effects, the timeline built
// and play made ready for the first press, in a fresh play-and-edit scene.
//
// Goals, each printed as its share of the goal (at most 1 meets it), and
// "x_goal" the larger of the two:
// - "x_json_read": the load at most 10 times our JSON reader's read of the
//   same text in the same run ("of_json_read" is the plain ratio);
// - "x_seconds": 10,000 floors with 5,000 timed effects within 0.1 s, 50,000
//   floors with 5,000 Flash events within 0.5 s.
// Both sides are medians over the run's iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_levels.h"
#include "core/ffx_base.h"
#include "core/scr_level_maker.h"
#include "platform/core/paths.h"
#include "platform/json/json.h"

using namespace zt;
using namespace zt::bench;

namespace {

template <int Floors, int Effects, EffectMix Mix> void BM_Load(benchmark::State& state, double goalSeconds) {
    const std::string name = "load-" + std::to_string(Floors) + "-" + std::to_string(Effects) +
                             (Mix == EffectMix::FlashOnly ? "-flash" : "") + ".qorvan";
    const std::string path = writeLevel(name, levelText(Floors, Effects, Mix));
    HeadlessGame game(path);
    // The scene loads the file by itself three frames in; the timed loads below
    // go into fresh scenes that wait for a file.
    GCS::customLevelPaths.clear();
    std::string text;
    if (!platform::readFile(path, text)) {
        state.SkipWithError("the level file cannot be read back");
        return;
    }
    std::vector<double> loads, reads;
    size_t effects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::SceneManager::loadSceneNow(GCNS::sceneEditor);
        HeadlessGame::step();
        CustomLevel* player = CustomLevel::instance();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = player->LoadAndPlayLevel(path);
        loads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the level did not load");
            return;
        }
        state.PauseTiming();
        if (scrVfxPlus* v = scrVfxPlus::instance()) effects = v->effects.size();
        const auto r0 = std::chrono::steady_clock::now();
        {
            platform::json::ReadResult doc = platform::json::read(text);
            benchmark::DoNotOptimize(doc);
        }
        reads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count());
        state.ResumeTiming();
    }
    const double load = median(loads), read = median(reads);
    const double xJson = load / read / 10, xSeconds = load / goalSeconds;
    state.counters["floors"] = Floors;
    state.counters["timeline"] = double(effects);
    state.counters["load_ms"] = load * 1e3;
    state.counters["json_read_ms"] = read * 1e3;
    state.counters["of_json_read"] = load / read;
    state.counters["x_json_read"] = xJson;
    state.counters["x_seconds"] = xSeconds;
    state.counters["x_goal"] = std::max(xJson, xSeconds);
}

void BM_Load10000With5000Effects(benchmark::State& s) { BM_Load<10000, 5000, EffectMix::Mixed>(s, 0.1); }
void BM_Load50000With5000Flashes(benchmark::State& s) { BM_Load<50000, 5000, EffectMix::FlashOnly>(s, 0.5); }

}  // namespace

BENCHMARK(BM_Load10000With5000Effects)->Name("LevelLoad/10000/effects:5000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load50000With5000Flashes)->Name("LevelLoad/50000/flashes:5000")->Unit(benchmark::kMillisecond);
