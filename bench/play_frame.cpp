// One whole frame of the headless game playing a long level with auto-play:
// input, the song clock, the play controller, the planets, the follow camera,
// the floors, the effect timeline and its effects, and the render pass on the
// null display, all through Engine::step. Levels of 1,000, 10,000 and 50,000
// floors, without and with 5,000 timed effects.
//
// Goals, printed as "x_goal" (at most 1 meets it): a frame of 10,000 floors with
// 5,000 effects within 0.2 ms; the 50,000-floor frames within 1.5 times the
// 1,000-floor frame of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "bench_levels.h"

using namespace zt;
using namespace zt::bench;

namespace {

// The levels play at 100 bpm: the shortest lasts ten minutes, longer than the
// frames a run measures even at a few microseconds a frame.
constexpr int kBpm = 100;
constexpr double kGoal10000WithEffectsMs = 0.2;
constexpr double kLengthRatioGoal = 1.5;

std::map<std::string, double>& msPerFrame() {
    static std::map<std::string, double> m;
    return m;
}

// Google Benchmark reports the time; the ratio needs it in the body, so each
// run also measures its own mean from the wall clock around the loop. Setting
// up the game and loading the level are outside the measured loop.
template <int Floors, int Effects> void BM_Frame(benchmark::State& state) {
    const std::string name = std::to_string(Floors) + "-" + std::to_string(Effects) + ".qorvan";
    HeadlessGame game(writeLevel(name, levelText(Floors, Effects, EffectMix::Mixed, kBpm)));
    if (!game.startPlay()) {
        state.SkipWithError("the level did not start");
        return;
    }
    const int floorBefore = HeadlessGame::controller()->currentSeqID;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) HeadlessGame::step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                      double(std::max<int64_t>(1, int64_t(state.iterations())));
    scrController* ctl = HeadlessGame::controller();
    state.counters["floors_played"] = double(ctl->currentSeqID - floorBefore);
    if (ctl->GetState() != States::PlayerControl) state.SkipWithError("play did not last through the frames");

    msPerFrame()[std::to_string(Floors) + "/" + std::to_string(Effects)] = ms;
    if (Floors == 10000 && Effects > 0) state.counters["x_goal"] = ms / kGoal10000WithEffectsMs;
    if (Floors == 50000) {
        const auto base = msPerFrame().find("1000/0");
        if (base != msPerFrame().end()) state.counters["x_goal"] = ms / (kLengthRatioGoal * base->second);
    }
}

}  // namespace

BENCHMARK(BM_Frame<1000, 0>)->Name("PlayFrame/1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<10000, 0>)->Name("PlayFrame/10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<50000, 0>)->Name("PlayFrame/50000")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<10000, 5000>)->Name("PlayFrameWithEffects/10000")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<50000, 5000>)->Name("PlayFrameWithEffects/50000")->Unit(benchmark::kMicrosecond);
