// The frames right after a level's load, drawn as the game draws them for a
// screenshot (offscreen GL, 1280x720, Mesa's software rasteriser here): a
// short level and a 50,000-floor one, each with auto-play.
//
// The load's own frame makes the level's floors; loading goes on, under the
// black opening panel, until the player shows the press-to-start text
// (CustomLevel::isLoading goes false): among those frames are the two in
// which every filter the level uses is switched on to warm it up.
// "first30_max_ms" and "first30_median_ms" are the 30 frames after loading,
// "normal_ms" the median of frames 100 to 199 after it, when the opening wipe
// and the start have long settled; "load_ms" is the load's frame and
// "loading_max_ms" the longest of the loading frames after it. Goal, printed as
// "x_goal" (at most 1 meets it): no frame of the first 30 over twice a normal
// frame of the same run; "x_from_load_frame" counts the loading frames in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_levels.h"
#include "core/scr_level_maker.h"

using namespace zt;
using namespace zt::bench;

namespace {

constexpr double kGoalRatio = 2.0;
constexpr int kFirst = 30;
constexpr int kNormalFrom = 100, kNormalTo = 200;

double stepMs() {
    const auto t0 = std::chrono::steady_clock::now();
    HeadlessGame::step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void firstFrames(benchmark::State& state, int floors, int effects) {
    const std::string name = "first-frames-" + std::to_string(floors) + ".qorvan";
    const std::string path = writeLevel(name, levelText(floors, effects));
    for (auto _ : state) {
        HeadlessGame game(path, platform::DisplayKind::Offscreen);
        // Every frame until the level has loaded and waits for its first press.
        std::vector<double> frames;
        int loadFrame = -1;
        bool loaded = false;
        for (int i = 0; i < 2000 && !loaded; ++i) {
            if (i == 3) CalibrationPresets::currentPreset = CalibrationPreset{};
            frames.push_back(stepMs());
            CustomLevel* p = CustomLevel::instance();
            const bool made = p && p->levelMaker && p->levelMaker->floorCount() > 1;
            if (made && loadFrame < 0) loadFrame = i;
            loaded = made && !p->isLoading;
        }
        if (!loaded) {
            state.SkipWithError("the level did not load");
            return;
        }
        const double loadMs = frames[size_t(loadFrame)];
        const double loadingMax =
            loadFrame + 1 < int(frames.size()) ? *std::max_element(frames.begin() + loadFrame + 1, frames.end()) : 0;
        std::vector<double> after;
        while (int(after.size()) < kNormalTo) after.push_back(stepMs());

        const std::vector<double> first(after.begin(), after.begin() + kFirst);
        const auto worst = std::max_element(first.begin(), first.end());
        const double normal = median(std::vector<double>(after.begin() + kNormalFrom, after.begin() + kNormalTo));
        state.counters["load_ms"] = loadMs;
        state.counters["loading_frames_after"] = double(frames.size()) - double(loadFrame + 1);
        state.counters["loading_max_ms"] = loadingMax;
        state.counters["first30_max_ms"] = *worst;
        state.counters["first30_median_ms"] = median(first);
        state.counters["worst_of_first30"] = double(worst - first.begin());
        state.counters["normal_ms"] = normal;
        state.counters["x_goal"] = normal > 0 ? *worst / (kGoalRatio * normal) : 0;
        // The same, counted from the load's own frame on (the loading frames included).
        state.counters["x_from_load_frame"] = normal > 0 ? std::max(*worst, loadingMax) / (kGoalRatio * normal) : 0;
    }
}

void BM_Short(benchmark::State& s) { firstFrames(s, 120, 60); }
void BM_Long(benchmark::State& s) { firstFrames(s, 50000, 5000); }

}  // namespace

BENCHMARK(BM_Short)->Name("FirstFrames/120")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Long)->Name("FirstFrames/50000")->Iterations(1)->Unit(benchmark::kSecond);
