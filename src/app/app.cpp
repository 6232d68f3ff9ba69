#include "app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/options.h"
#include "core/play_result.h"
#include "core/press_script.h"
#include "core/scr_controller.h"
#include "core/scr_misc.h"
#include "core/timing_tools.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/player_notice.h"
#include "foundation/prefs_json.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/instance_lock.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/memory.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/desktop/file_dialog.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_events.h"
#include "platform/prefs/prefs.h"
#include "platform/render/device.h"
#include "platform/render/pipeline.h"
#include "platform/tween/tween.h"
#include "scenes/editor_scene.h"
#include "scenes/install_game.h"
#include "scenes/scenes.h"

namespace zt::app {

using namespace zt::platform;

namespace {

using Clock = std::chrono::steady_clock;

// Real time between frames, capped so a stall (a breakpoint, a slow load)
// does not turn into one enormous step.
float realStep(Clock::time_point& last) {
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    return dt > 0.25f ? 0.25f : dt;
}

// Also with vertical sync on: some displays (a virtual X server) return from
// the buffer swap at once, and the game must not run hundreds of frames a second.
void limitFrameRate(Clock::time_point frameStart) {
    int fps = Time::targetFrameRate();
    if (fps <= 0) return;
    auto target = frameStart + std::chrono::duration<double>(1.0 / fps);
    std::this_thread::sleep_until(target);
}

// Every event of the window, and every event an input script makes, goes here.
void handleWindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        Engine::requestQuit();
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Input::releaseAll();
            Engine::sendApplicationFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            Engine::sendApplicationFocus(true);
        }
        return;
    }
    feedSdlEvent(e, Screen::width(), Screen::height());
}

// "scene: NAME" on standard output for every scene load, while the game runs.
struct SceneLines {
    int id = SceneManager::addLoadListener([](const std::string& name) {
        std::printf("scene: %s\n", name.c_str());
        std::fflush(stdout);
    });
    ~SceneLines() { SceneManager::removeLoadListener(id); }
};

// The device buffer is a preference: small for a tight beat, larger for a
// machine whose sound stutters.
constexpr const char* kAudioBufferPref = "audioBufferFrames";
constexpr const char* kLogFileName = "zentorra.log";
constexpr int kDefaultAudioBufferFrames = 256;

// A press in the Won state has set off travel to the next scene, or a press
// after a fall a retry.
bool travelling() {
    scrController* c = scrController::instance();
    return c && (c->transitioningLevel || c->restarting());
}

}  // namespace

int run(const std::vector<std::string>& args) {
    keepFreedMemoryForReuse();
    std::string error;
    auto parsed = parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "zentorra: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    Options o = *parsed;
    const bool pressing = o.autoplay || !o.presses.empty() || o.pressOffsetMs;
    // A screenshot needs a last frame: without --frames, and with nothing
    // that ends the run on its own, take the first one.
    if (!o.screenshot.empty() && o.frames < 0 && !pressing && o.input.empty()) o.frames = 1;
    if (o.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    // One game per data folder: a second one says so and exits before it has
    // read or written anything it could overwrite.
    InstanceLock dataLock;
    std::string lockError;
    switch (dataLock.acquire(Paths::dataDir(), &lockError)) {
    case InstanceLock::Outcome::Held:
        break;
    case InstanceLock::Outcome::TakenByAnother: {
        if (PrefsJson::SavefileExists()) PrefsJson::Load();  // for the player's language only
        const std::string text = KvString::Get("status.alreadyRunning");
        std::fprintf(stderr, "zentorra: %s (%s)\n", text.c_str(), Paths::dataDir().c_str());
        if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zentorra", text.c_str(), nullptr);
        return 1;
    }
    case InstanceLock::Outcome::Unavailable:
        Log::warning("The data folder cannot be locked against a second copy of the game (" + lockError + ").");
        break;
    }
    // The log is kept beside the save, for a player to find and send (the
    // pause menu's Control+Shift+L shows its folder).
    if (std::string logError; !Log::openFile((std::filesystem::path(Paths::dataDir()) / kLogFileName).string(), &logError))
        Log::warning("The log is not written to a file: " + logError);

    std::unique_ptr<InputScriptPlayer> input;
    if (!o.input.empty()) {
        std::vector<ScriptedInput> events;
        if (!loadInputScript(o.input, events, error)) {
            std::fprintf(stderr, "zentorra: --input: %s\n", error.c_str());
            return 2;
        }
        input = std::make_unique<InputScriptPlayer>(std::move(events), o.width, o.height);
    }
    PressScript::Config pressConfig;
    if (pressing) {
        pressConfig.autoplay = o.autoplay;
        pressConfig.offsetMs = o.pressOffsetMs;
        if (!o.presses.empty() && !PressScript::loadTimes(o.presses, pressConfig.times, error)) {
            std::fprintf(stderr, "zentorra: --presses: %s\n", error.c_str());
            return 2;
        }
    }

    // Display: a window, offscreen pixels for a headless screenshot, or nothing.
    DisplayKind kind = DisplayKind::Window;
    if (o.headless) kind = o.screenshot.empty() ? DisplayKind::Null : DisplayKind::Offscreen;
    DisplayOptions dopt;
    dopt.width = o.width;
    dopt.height = o.height;
    if (!Display::open(kind, dopt, &error)) {
        if (kind == DisplayKind::Window) {
            Log::warning("No window could be opened (" + error + "); running without one.");
            kind = o.screenshot.empty() ? DisplayKind::Null : DisplayKind::Offscreen;
            if (!Display::open(kind, dopt, &error)) {
                std::fprintf(stderr, "zentorra: cannot open a display: %s\n", error.c_str());
                return 1;
            }
        } else {
            std::fprintf(stderr, "zentorra: cannot open a display: %s\n", error.c_str());
            return 1;
        }
    }
    Display::setEventHandler(handleWindowEvent);

    // Sound: the null device when headless or when time is stepped by hand, so
    // the audio clock moves exactly with the frames.
    const bool fixed = o.fixedStep > 0;
    AudioConfig acfg;
    acfg.device = (o.headless || fixed) ? AudioDeviceKind::Null : AudioDeviceKind::System;
    acfg.bufferFrames = Prefs::getInt(kAudioBufferPref, kDefaultAudioBufferFrames);
    if (acfg.bufferFrames < 64 || acfg.bufferFrames > 4096) {
        Log::warning(std::string("Preference ") + kAudioBufferPref + " " + std::to_string(acfg.bufferFrames) +
                     " is not between 64 and 4096 frames; using " + std::to_string(kDefaultAudioBufferFrames));
        acfg.bufferFrames = kDefaultAudioBufferFrames;
    }
    // Keeping the mix costs 384 kB a second: only for --audio-out.
    acfg.keepMix = !o.audioOut.empty();
    AudioEngine::init(acfg);
    AudioEngine::followFrameLoop(AudioEngine::nullDevice() != nullptr);

    Input::install();
    installTweenUpdates();
    scenes::setSceneArguments(o.extra);
    installGame();
    scrMetronome::inLevels = o.metronome;
    if (o.benchmark) GCS::turnOnBenchmarkMode = true;
    // Headless and stepped runs are the harness: the same command must draw
    // the same frames, so the game's random stream starts from a fixed seed.
    if (o.headless || fixed) {
        scrMisc::SeedRandom(20261226u);
        Tweens::setRandomSeed(20261226u);
    }
    std::string first = o.scene.empty() ? scenes::firstScene() : o.scene;
    bool levelFileFailed = false;
    if (o.edit) {
        scenes::openInEditor(o.editFile);
        first = GCNS::sceneEditor;
    } else if (!o.levelFile.empty()) {
        // A level named on the command line is played on its own.
        std::string why;
        if (scenes::openLevelFile(o.levelFile, why)) {
            first = GCNS::sceneEditor;
        } else {
            // The player's file, not a fault of the game: a notice on the level
            // select names it and says why. A headless run with nothing to look
            // at (no frame limit, no input script) stops here.
            Log::warning("Cannot play the level file: " + why);
            const std::string name = std::filesystem::path(o.levelFile).filename().string();
            std::string reason = why;
            if (const size_t colon = reason.find(": "); colon != std::string::npos && reason.find(name) < colon)
                reason = reason.substr(colon + 2);  // the message starts with the file's full path
            PlayerNotice::Post(KvUtils::ReplaceAll(
                KvUtils::ReplaceAll(KvString::Get("notice.levelRefused"), "[file]", name), "[reason]", reason));
            levelFileFailed = true;
            if (o.headless && o.frames < 0 && o.input.empty()) {
                Engine::reset();
                AudioEngine::shutdown();
                Display::close();
                return 1;
            }
        }
    }
    if (o.speedTrial > 0) {
        // As the level select starts a speed trial (a world's boss level, or a
        // level file on its own), at the given multiplier.
        GCS::speedTrialMode = true;
        GCS::nextSpeedRun = float(o.speedTrial);
    }
    if (!SceneManager::hasScene(first)) {
        std::fprintf(stderr, "zentorra: there is no scene named '%s'\n", first.c_str());
        Engine::reset();
        AudioEngine::shutdown();
        Display::close();
        return 2;
    }
    SceneLines sceneLines;
    SceneManager::loadScene(first);

    // Scripted or automatic play runs to the level's end and reports it.
    std::unique_ptr<PressScript> script;
    if (pressing) script = std::make_unique<PressScript>(std::move(pressConfig));

    auto last = Clock::now();
    long frame = 0;
    double elapsed = 0;  // game seconds from the start, the input script's clock
    bool shotTaken = false;
    bool levelEnded = false;
    std::vector<float> frameMs;
    while (!Engine::quitRequested()) {
        auto frameStart = Clock::now();
        bool lastFrame = o.frames >= 0 && frame + 1 >= o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            ScreenCapture::captureScreenshot(o.screenshot, [&](bool ok, const std::string& err) {
                if (!ok) std::fprintf(stderr, "zentorra: screenshot failed: %s\n", err.c_str());
            });
            shotTaken = true;
        }
        float dt = fixed ? float(o.fixedStep) : realStep(last);
        elapsed = fixed ? double(frame + 1) * o.fixedStep : elapsed + dt;
        if (input)
            input->applyDue(elapsed, Screen::width(), Screen::height(), handleWindowEvent, desktop::queueAnswer);
        Engine::step(dt);
        if (!o.frameTimes.empty())
            frameMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - frameStart).count());
        ++frame;
        // With an input script the run goes on past a level's end until the
        // script has played out (a press after a win travels on).
        if (script && script->ended() && (!input || (input->finished() && !travelling()))) {
            levelEnded = true;
            break;
        }
        if (o.frames >= 0 && frame >= o.frames) break;
        if (!fixed) limitFrameRate(frameStart);
    }
    // Ended before its last frame (the level ended, or a quit): the screenshot
    // shows the last frame, drawn once more as it stands.
    if (!o.screenshot.empty() && !shotTaken) {
        ScreenCapture::captureScreenshot(o.screenshot, [&](bool ok, const std::string& err) {
            if (!ok) std::fprintf(stderr, "zentorra: screenshot failed: %s\n", err.c_str());
        });
        Display::renderNow();
    }
    if (!o.frameTimes.empty()) {
        std::string text;
        for (float ms : frameMs) text += std::to_string(ms) + "\n";
        if (!writeFileAtomic(o.frameTimes, text))
            std::fprintf(stderr, "zentorra: the frame times could not be written to %s\n", o.frameTimes.c_str());
    }
    // The sounds of the level's end ring out instead of being cut off.
    if (levelEnded && !o.audioOut.empty()) AudioEngine::ringOut();

    int status = 0;
    // A refused level file was never played: what a result line would report
    // is the scene behind the error, so there is none.
    if (script && !levelFileFailed) {
        const PlayResult r = PlayResult::current();
        std::printf("%s\n", r.line().c_str());
        std::fflush(stdout);
        if (r.failed()) status = 1;
        script.reset();
    }
    if (levelFileFailed) status = 1;
    Engine::sendApplicationQuit();
    Prefs::save();
    if (!o.audioOut.empty()) {
        if (!AudioEngine::writeMixedWav(o.audioOut, &error)) {
            std::fprintf(stderr, "zentorra: cannot write %s: %s\n", o.audioOut.c_str(), error.c_str());
            status = 1;
        }
    }
    desktop::clearAnswers();
    Engine::reset();
    AudioEngine::shutdown();
    Display::close();
    return status;
}

}  // namespace zt::app
