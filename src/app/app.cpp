#include "app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/options.h"
#include "core/play_result.h"
#include "core/press_script.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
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

}  // namespace

int run(const std::vector<std::string>& args) {
    std::string error;
    auto parsed = parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "zentorra: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    Options o = *parsed;
    // A screenshot needs a last frame: without --frames, take the first one.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    if (o.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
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
    Display::setEventHandler([](const SDL_Event& e) {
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
    });

    // Sound: the null device when headless or when time is stepped by hand, so
    // the audio clock moves exactly with the frames.
    const bool fixed = o.fixedStep > 0;
    AudioConfig acfg;
    acfg.device = (o.headless || fixed) ? AudioDeviceKind::Null : AudioDeviceKind::System;
    AudioEngine::init(acfg);
    AudioEngine::followFrameLoop(AudioEngine::nullDevice() != nullptr);

    Input::install();
    installTweenUpdates();
    scenes::setSceneArguments(o.extra);
    installGame();
    std::string first = o.scene.empty() ? scenes::firstScene() : o.scene;
    if (!o.levelFile.empty()) {
        // A level named on the command line is played on its own.
        std::string why;
        if (scenes::openLevelFile(o.levelFile, why)) {
            first = GCNS::sceneEditor;
        } else {
            Log::error("Cannot play the level file: " + why);
            if (o.headless) {
                Engine::reset();
                AudioEngine::shutdown();
                Display::close();
                return 1;
            }
        }
    }
    if (!SceneManager::hasScene(first)) {
        std::fprintf(stderr, "zentorra: there is no scene named '%s'\n", first.c_str());
        return 2;
    }
    SceneManager::loadScene(first);

    // Scripted or automatic play runs to the level's end and reports it.
    std::unique_ptr<PressScript> script;
    if (o.autoplay || !o.presses.empty() || o.pressOffsetMs) {
        PressScript::Config sc;
        sc.autoplay = o.autoplay;
        sc.offsetMs = o.pressOffsetMs;
        if (!o.presses.empty() && !PressScript::loadTimes(o.presses, sc.times, error)) {
            std::fprintf(stderr, "zentorra: --presses: %s\n", error.c_str());
            return 2;
        }
        script = std::make_unique<PressScript>(std::move(sc));
    }

    auto last = Clock::now();
    long frame = 0;
    while (!Engine::quitRequested()) {
        auto frameStart = Clock::now();
        bool lastFrame = o.frames >= 0 && frame + 1 >= o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            ScreenCapture::captureScreenshot(o.screenshot, [&](bool ok, const std::string& err) {
                if (!ok) std::fprintf(stderr, "zentorra: screenshot failed: %s\n", err.c_str());
            });
        }
        float dt = fixed ? float(o.fixedStep) : realStep(last);
        Engine::step(dt);
        ++frame;
        if (script && script->ended()) break;
        if (o.frames >= 0 && frame >= o.frames) break;
        if (!fixed) limitFrameRate(frameStart);
    }

    int status = 0;
    if (script) {
        const PlayResult r = PlayResult::current();
        std::printf("%s\n", r.line().c_str());
        std::fflush(stdout);
        if (r.failed()) status = 1;
        script.reset();
    }
    Engine::sendApplicationQuit();
    Prefs::save();
    if (!o.audioOut.empty()) {
        if (!AudioEngine::writeMixedWav(o.audioOut, &error)) {
            std::fprintf(stderr, "zentorra: cannot write %s: %s\n", o.audioOut.c_str(), error.c_str());
            status = 1;
        }
    }
    Engine::reset();
    AudioEngine::shutdown();
    Display::close();
    return status;
}

}  // namespace zt::app
