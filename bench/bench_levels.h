// Generated levels for the play benchmarks, and the headless game around them:
// the same scene, the same level loading and the same auto-play the shipped
// binary runs with --headless --fixed-step --autoplay.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/press_script.h"
#include "core/scr_controller.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "levels/custom_level.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"
#include "scenes/editor_scene.h"
#include "scenes/install_game.h"
#include "scenes/scenes.h"

namespace zt::bench {

// Which timed effects a generated level carries.
enum class EffectMix {
    Mixed,      // flashes, camera moves, shakes, filters, bloom, track moves and recolours in turn
    FlashOnly,  // every event a Flash
};

// A winding path of `floors` letters that never runs back over itself for long.
inline std::string windingPath(int floors) {
    const char* pattern = "RRUURRDDRRRRUURRRRDDRRURDRRDRU";
    std::string s;
    while (int(s.size()) < floors) s += pattern;
    s.resize(size_t(floors));
    return s;
}

inline std::string timedEvent(int floor, int k, EffectMix mix) {
    const std::string f = "{\"floor\": " + std::to_string(floor) + ", \"eventType\": ";
    if (mix == EffectMix::FlashOnly || k % 8 == 0)
        return f + "\"Flash\", \"duration\": 1, \"plane\": \"" + (k % 2 ? "Foreground" : "Background") +
               "\", \"startColor\": \"ffffff\", \"startOpacity\": 60, \"endColor\": \"ffffff\", \"endOpacity\": 0}";
    switch (k % 8) {
        case 1: return f + "\"MoveCamera\", \"duration\": 2, \"position\": [1, 0], \"zoom\": 110, \"rotation\": 5}";
        case 2: return f + "\"ShakeScreen\", \"duration\": 1, \"strength\": 50, \"intensity\": 80}";
        case 3: return f + "\"SetFilter\", \"filter\": \"Grayscale\", \"enabled\": \"Enabled\", \"intensity\": 50}";
        case 4: return f + "\"Bloom\", \"enabled\": \"Enabled\", \"threshold\": 50, \"intensity\": 80}";
        case 5:
            return f + "\"MoveTrack\", \"startTile\": [1, \"ThisTile\"], \"endTile\": [4, \"ThisTile\"], "
                       "\"duration\": 1, \"positionOffset\": [0, 0.2], \"rotationOffset\": 10}";
        case 6:
            return f + "\"RecolorTrack\", \"startTile\": [0, \"ThisTile\"], \"endTile\": [6, \"ThisTile\"], "
                       "\"trackColor\": \"ff8080\"}";
        default: return f + "\"MoveCamera\", \"duration\": 1, \"position\": [0, 0], \"zoom\": 100}";
    }
}

// The level file's text: `floors` floors after floor 0 at `bpm`, no song, and
// `effects` timed events spread evenly over the path.
inline std::string levelText(int floors, int effects, EffectMix mix = EffectMix::Mixed, int bpm = 150) {
    std::string s = "{\n\t\"pathData\": \"" + windingPath(floors) + "\",\n\t\"settings\":\n\t{\n";
    s += "\t\t\"version\": 2, \"songFilename\": \"\", \"bpm\": " + std::to_string(bpm) +
         ", \"offset\": 0, \"pitch\": 100, \"countdownTicks\": 4\n\t},\n\t\"actions\":\n\t[\n";
    for (int k = 0; k < effects; ++k) {
        const int floor = 1 + int(int64_t(k) * (floors - 1) / std::max(1, effects));
        s += "\t\t" + timedEvent(floor, k, mix) + (k + 1 < effects ? ",\n" : "\n");
    }
    s += "\t]\n}\n";
    return s;
}

// A scratch folder for the level files and the save data of one run.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zentorra-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        platform::Paths::setDataDir((d / "data").string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("zentorra-bench-" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

inline std::string writeLevel(const std::string& name, const std::string& text) {
    const std::string path = (scratchDir() / name).string();
    if (!platform::writeFileAtomic(path, text)) std::abort();
    return path;
}

inline constexpr double kFrame = 1.0 / 60.0;

// The headless game: null display, null audio following the frame loop,
// scripted input with auto-play, and the play-and-edit scene on a level file.
// The engine as the shipped headless game sets it up, with the game's services;
// with the offscreen display it draws as the game does for a screenshot.
inline void startHeadlessEngine(platform::DisplayKind display = platform::DisplayKind::Null) {
    platform::keepFreedMemoryForReuse();  // as the app does
    platform::Log::setQuiet(true);
    scratchDir();
    platform::Engine::reset();
    platform::Tweens::reset();
    GCS::setCheckpointNum(0);
    if (!platform::Display::open(display)) std::abort();
    // As the shipped game without --audio-out: the mix is not kept.
    platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 256, false});
    platform::AudioEngine::followFrameLoop(true);
    platform::Input::install();
    platform::installTweenUpdates();
    installGame();
}

inline void stopHeadlessEngine() {
    platform::Engine::reset();
    platform::AudioEngine::shutdown();
    platform::Display::close();
}

class HeadlessGame {
public:
    explicit HeadlessGame(const std::string& levelPath,
                          platform::DisplayKind display = platform::DisplayKind::Null) {
        startHeadlessEngine(display);
        std::string why;
        if (!scenes::openLevelFile(levelPath, why)) {
            platform::Log::setQuiet(false);
            platform::Log::error("bench: " + why);
            std::abort();
        }
        platform::SceneManager::loadScene(GCNS::sceneEditor);
        script_ = std::make_unique<PressScript>(PressScript::Config{true, {}, std::nullopt, true});
    }
    ~HeadlessGame() {
        script_.reset();
        stopHeadlessEngine();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    static void step() { platform::Engine::step(float(kFrame)); }

    // Steps until the planets are under the player's (here auto-play's) control.
    bool startPlay(int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (scrController* c = scrController::instance(); c && c->GetState() == States::PlayerControl) return true;
            if (i == 3) CalibrationPresets::currentPreset = CalibrationPreset{};  // judged where auto-play presses
            step();
        }
        return false;
    }
    bool ended() const { return script_->ended(); }
    static scrController* controller() { return scrController::instance(); }

private:
    std::unique_ptr<PressScript> script_;
};

// The editor opened on a level file, as `zentorra --edit FILE` opens it.
class HeadlessEditor {
public:
    explicit HeadlessEditor(const std::string& levelPath) {
        startHeadlessEngine();
        scenes::openInEditor(levelPath);
        platform::SceneManager::loadScene(GCNS::sceneEditor);
    }
    ~HeadlessEditor() { stopHeadlessEngine(); }
    HeadlessEditor(const HeadlessEditor&) = delete;
    HeadlessEditor& operator=(const HeadlessEditor&) = delete;

    // Steps until the editor has opened the level and takes edits.
    static scnEditor* open(int maxFrames = 50) {
        for (int i = 0; i < maxFrames; ++i) {
            if (scnEditor* e = scnEditor::instance(); e && e->initialized) return e;
            HeadlessGame::step();
        }
        return nullptr;
    }
};

// The middle value of a run's figures (0 for none).
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The player's load of a level file (the median of `runs`), each into a fresh
// play-and-edit scene, as a level chosen from the level select loads.
inline double playLoadSeconds(const std::string& path, int runs) {
    HeadlessGame game(path);
    GCS::customLevelPaths.clear();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        platform::SceneManager::loadSceneNow(GCNS::sceneEditor);
        HeadlessGame::step();
        CustomLevel* player = CustomLevel::instance();
        const auto t0 = std::chrono::steady_clock::now();
        if (!player || !player->LoadAndPlayLevel(path)) return -1;
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return median(std::move(t));
}

}  // namespace zt::bench
