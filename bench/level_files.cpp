// Level files at scale: reading and writing a generated level of 20,000 floors
// and 20,000 events, each against nlohmann::json doing the same with the same
// text (the counter "x_nlohmann" is our time over theirs), and building the
// level's floors and entry times through the custom-level player.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "levels/custom_level.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Serves as both the path length and the event count, so the generated level has one event for
// each path letter.
constexpr int kFloors = 20000;

// The level as the writer lays it out: a winding path and one event per floor
// (speed changes that cancel out, twirls, flashes and camera moves).
const std::string& levelText() {
    // Built once, on the first call, and shared by every benchmark afterwards. Callers fetch it
    // before starting their clocks, which keeps the generation out of the measured time.
    static const std::string text = [] {
        Log::setQuiet(true);
        EnsureLevelEventsInfo();
        std::string path;
        const char* pattern = "RRUURRDDRRURDR";
        while (int(path.size()) < kFloors) path += pattern;
        // The pattern has 14 letters, so the loop stops at 1,429 copies, or 20,006 letters, and
        // this cuts the last 6.
        path.resize(kFloors);
        std::string s = "{\"pathData\": \"" + path + "\", \"settings\": {\"version\": 2, \"bpm\": 120}, \"actions\": [";
        for (int k = 1; k <= kFloors; ++k) {
            if (k > 1) s += ",";
            const std::string f = std::to_string(k);
            switch (k % 4) {
                case 0:
                    // k / 4 is odd at floor 4 and even at floor 8, so the factors alternate 2,
                    // 0.5, 2, 0.5. Each pair multiplies to 1, and the 5,000 speed events end on
                    // 0.5, so the tempo doesn't drift along the level.
                    s += "{\"floor\": " + f + ", \"eventType\": \"SetSpeed\", \"speedType\": \"Multiplier\", \"bpmMultiplier\": " +
                         ((k / 4) % 2 ? "2" : "0.5") + "}";
                    break;
                case 1: s += "{\"floor\": " + f + ", \"eventType\": \"Twirl\"}"; break;
                case 2:
                    s += "{\"floor\": " + f + ", \"eventType\": \"Flash\", \"duration\": 1, \"angleOffset\": 45}";
                    break;
                default:
                    s += "{\"floor\": " + f +
                         ", \"eventType\": \"MoveCamera\", \"duration\": 2, \"position\": [1, 2], \"zoom\": 120}";
                    break;
            }
        }
        s += "]}";
        // The compact text above is only a seed. Decoding and encoding it again gives both readers
        // the text in the writer's own layout, and a seed that fails to decode stops the program.
        LevelData l;
        l.Setup();
        if (!l.LoadFromText(s)) std::abort();
        return l.Encode();
    }();
    return text;
}

// Returns the mean of the runs, not the best one. It divides by runs, which must therefore be
// above zero.
template <class F> double secondsPerRun(F&& f, int runs) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void BM_ReadLevel(benchmark::State& state) {
    const std::string& text = levelText();
    // Measured before the loop, so these five parses count neither in the benchmark's own time nor
    // in ours.
    const double theirs = secondsPerRun([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }, 5);
    // The ratio needs our time inside the body, so a second clock runs around the loop and n
    // counts the passes it is divided by.
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        // A new object for each pass, so construction, Setup and destruction are part of our time,
        // as building and dropping the document is for the other side.
        LevelData l;
        l.Setup();
        auto r = l.LoadFromText(text);
        benchmark::DoNotOptimize(r);
        ++n;
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    // Below 1 means we are faster: 30 ms against 20 ms gives 1.5.
    state.counters["x_nlohmann"] = ours / theirs;
    state.SetBytesProcessed(n * int64_t(text.size()));
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMillisecond);

void BM_ReadNlohmann(benchmark::State& state) {
    const std::string& text = levelText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadNlohmann)->Unit(benchmark::kMillisecond);

void BM_WriteLevel(benchmark::State& state) {
    const std::string& text = levelText();
    LevelData l;
    l.Setup();
    l.LoadFromText(text);
    const nlohmann::json j = nlohmann::json::parse(text);
    // Indents with one tab per level, so the other side also writes a laid-out text and not a
    // compact one.
    const double theirs = secondsPerRun([&] { benchmark::DoNotOptimize(j.dump(1, '\t')); }, 5);
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.Encode());
        ++n;
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["x_nlohmann"] = ours / theirs;
    // The rate is based on the size of the loaded text, which came from Encode itself, not on the
    // size of each output.
    state.SetBytesProcessed(n * int64_t(text.size()));
}
BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMillisecond);

// A scene with a song clock, a path maker, the timeline and the player.
struct PlayerScene {
    // Null until the scene builder runs inside loadSceneNow; the constructor relies on it right
    // after that call.
    CustomLevel* player = nullptr;
    PlayerScene() {
        Log::setQuiet(true);
        Engine::reset();
        AudioEngine::init({AudioDeviceKind::Null, 48000, 512});
        installGame();
        // The builder captures this and writes to player, so it must not run once this object is
        // gone.
        SceneManager::registerScene("benchLevelFiles", [this](zt::platform::Scene&) {
            auto* go = GameObject::create("Conductor");
            go->addComponent<AudioSource>();
            go->addComponent<scrConductor>();
            GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
            player = GameObject::create("CustomLevel")->addComponent<CustomLevel>();
        });
        SceneManager::loadSceneNow("benchLevelFiles");
        if (!player->levelData.LoadFromText(levelText())) std::abort();
        // Comes after the decode because the conductor takes its setup from the level data.
        player->SetupConductorWithLevelData();
    }
    // Goes in the reverse order of the constructor: the engine is reset while audio is still up,
    // and only then is audio shut down.
    ~PlayerScene() {
        Engine::reset();
        AudioEngine::shutdown();
    }
};

void BM_BuildFloorsAndEntryTimes(benchmark::State& state) {
    PlayerScene scene;
    for (auto _ : state) {
        // The level is decoded once, in the constructor, so only the rebuilding is timed. The same
        // player is reused, so later passes start with the previous pass's floors in place.
        scene.player->RemakePath();
        benchmark::DoNotOptimize(scene.player->levelMaker->listFloors.back()->entryTime);
    }
    // Counts one floor more than the path has letters, 20,001 per pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * (kFloors + 1));
}
BENCHMARK(BM_BuildFloorsAndEntryTimes)->Unit(benchmark::kMillisecond);

// The event pass alone, as the editor runs it after an edit.
void BM_ApplyEventsToFloors(benchmark::State& state) {
    PlayerScene scene;
    // Makes the floors once, outside the loop. Each pass then applies the events to those same
    // floors, which have already been through earlier passes.
    scene.player->RemakePath();
    for (auto _ : state) {
        scene.player->ApplyEventsToFloors(scene.player->levelMaker->listFloors);
        benchmark::DoNotOptimize(scene.player->highestBPM);
    }
    // Items here are events, 20,000 per pass, so the rate isn't directly comparable with the floor
    // count used above.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFloors);
}
BENCHMARK(BM_ApplyEventsToFloors)->Unit(benchmark::kMillisecond);

}  // namespace
