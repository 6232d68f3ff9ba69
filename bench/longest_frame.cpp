// The longest frame of a long level once it has loaded, as the headless game
// plays it with auto-play: a 10,000-floor level with 5,000 timed effects from
// the first press to its end, and the first minute of a 50,000-floor level.
//
// Goal, printed as "x_goal" (at most 1 meets it): no frame over 2 ms after
// loading. Loading ends when the player shows the press-to-start text
// (CustomLevel::isLoading goes false). "max_ms" is wall time; "max_cpu_ms" is
// this thread's own time in the same frame, which a busy machine does not
// inflate; "over_2ms" counts the frames above the goal.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_levels.h"
#include "core/scr_level_maker.h"

using namespace zt;
using namespace zt::bench;

namespace {

constexpr double kGoalMs = 2.0;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void playAndTimeFrames(benchmark::State& state, int floors, int effects, int bpm, double seconds) {
    const std::string name = "longest-" + std::to_string(floors) + ".qorvan";
    for (auto _ : state) {
        HeadlessGame game(writeLevel(name, levelText(floors, effects, EffectMix::Mixed, bpm)));
        // Until the level is loaded and waits for its first press.
        for (int i = 0; i < 20000; ++i) {
            CustomLevel* p = CustomLevel::instance();
            if (p && !p->isLoading && p->levelMaker && p->levelMaker->floorCount() > 1) break;
            if (i == 3) CalibrationPresets::currentPreset = CalibrationPreset{};
            HeadlessGame::step();
        }
        std::vector<double> wall, cpu;
        const int maxFrames = seconds > 1e6 ? 1 << 30 : int(seconds / kFrame);
        wall.reserve(size_t(std::min(maxFrames, 1 << 22)));
        cpu.reserve(wall.capacity());
        double worstCpu = 0;
        int worstFrame = 0, worstFloor = 0;
        for (int i = 0; i < maxFrames && !game.ended(); ++i) {
            const double c0 = threadCpuMs();
            const auto t0 = std::chrono::steady_clock::now();
            HeadlessGame::step();
            const double w = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const double c = threadCpuMs() - c0;
            if (c > worstCpu) {
                worstCpu = c;
                worstFrame = i;
                if (scrController* ctl = HeadlessGame::controller()) worstFloor = ctl->currentSeqID;
            }
            wall.push_back(w);
            cpu.push_back(c);
        }
        scrController* ctl = HeadlessGame::controller();
        const int reached = ctl ? ctl->currentSeqID : 0;
        std::vector<double> sorted = wall;
        std::sort(sorted.begin(), sorted.end());
        const double maxWall = sorted.empty() ? 0 : sorted.back();
        const double p999 = sorted.empty() ? 0 : sorted[size_t(double(sorted.size() - 1) * 0.999)];
        state.counters["frames"] = double(wall.size());
        state.counters["floor_reached"] = reached;
        state.counters["max_ms"] = maxWall;
        state.counters["max_cpu_ms"] = worstCpu;
        state.counters["p999_ms"] = p999;
        state.counters["over_2ms"] = double(std::count_if(cpu.begin(), cpu.end(), [](double v) { return v > kGoalMs; }));
        state.counters["worst_frame"] = worstFrame;
        state.counters["worst_floor"] = worstFloor;
        state.counters["x_goal"] = worstCpu / kGoalMs;
        if (seconds > 1e6 && !(ctl && ctl->GetState() == States::Won))
            state.SkipWithError("the level was not played to its end");
    }
}

// The whole level, at a brisk 600 bpm so that it ends within 20 minutes of
// play: no time limit but the level's own end.
void BM_Whole10000(benchmark::State& s) { playAndTimeFrames(s, 10000, 5000, 600, 1e9); }
void BM_FirstMinute50000(benchmark::State& s) { playAndTimeFrames(s, 50000, 5000, 150, 60); }

}  // namespace

BENCHMARK(BM_Whole10000)->Name("LongestFrame/10000/whole")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstMinute50000)->Name("LongestFrame/50000/first_minute")->Iterations(1)->Unit(benchmark::kSecond);
