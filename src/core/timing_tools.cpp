/*
 * Groups a resolution benchmark, an audio metronome and a few small helpers. The benchmark
 * averages frame times over a window, then bisects the resolution scale until it finishes. The
 * metronome is split between threads: start and update publish a first tick and tempo through arm,
 * and mix picks them up on the audio thread and adds the clicks to the buffer.
 */
#include "core/timing_tools.h"

#include <algorithm>
#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
}  // namespace

// ---------------------------------------------------------------- benchmark

void scrBenchmark::setText(const std::string& s) {
    if (scrUIController* ui = scrUIController::instance())
        if (ui::Text* t = ui->txtLevelName.get()) {
            t->setText(s);
            Color c = t->color();
            c.a = 1;
            t->setColor(c);
        }
    Log::info(s);
}

void scrBenchmark::awake() {
    running = true;
    target = 1.0f;
    setText("target: " + num(target));
}

void scrBenchmark::update() { step(Time::unscaledDeltaTime()); }

// Skips the warm-up frames, then gathers frame times until the window is full. The frame that
// finds it full judges the average first and then counts towards the next window, unless the run
// has ended.
void scrBenchmark::step(float frameTime) {
    if (waitFrames < waitFramesBeforeStarting) {
        ++waitFrames;
        return;
    }
    if (!running) return;
    if (t >= TargetTime && framesRecorded > 0) {
        const double average = frameTimeSum / framesRecorded;
        const double fps = average > 0 ? 1.0 / average : 1e9;
        const bool higher = fps >= TargetFPS;
        setText("averageDeltaTime: " + num(average) + ", averageFPS: " + num(fps) +
                ", higherTarget " + (higher ? "True" : "False"));
        ChooseNewTarget(higher);
        if (!running) return;
    }
    t += frameTime;
    // Frames beyond the array's size are not stored one by one, but the sum and count still
    // include them, so the average covers the whole window.
    if (framesRecorded < int(frameDeltaTime.size())) frameDeltaTime[size_t(framesRecorded)] = frameTime;
    frameTimeSum += frameTime;
    ++framesRecorded;
}

// Bisects between a scale that was fast enough and one that was too slow. With bounds 0.5 and 1, a
// slow result at 1 leads to 0.75, and a fast one there leads to 0.875. Success at full scale ends
// the run at once, as there is nothing higher to try.
void scrBenchmark::ChooseNewTarget(bool higher) {
    if (higher && target == 1.0f) {
        Finish();
        return;
    }
    if (higher) minResolution = target;
    else maxResolution = target;
    target = (minResolution + maxResolution) / 2;
    ++iterations;
    t = 0;
    framesRecorded = 0;
    frameTimeSum = 0;
    Screen::setResolution(int(std::lround(target * float(GetDisplayWidth()))),
                           int(std::lround(target * float(GetDisplayHeight()))), true);
    setText("new target: " + num(target));
    if (iterations >= maxIterations) Finish();
}

void scrBenchmark::Finish() {
    running = false;
    Log::info("recommended resolution = " + num(target));
    setText("Benchmark complete! Your resolution has been set to " + std::to_string(int(std::lround(target * 100))) +
            "%");
}

// ---------------------------------------------------------------- metronome

void scrMetronome::start() {
    // Starting at the top of the bar makes the first tick wrap to 1, so it is the accented one.
    accent = signatureHi;
    // Set before the filter is installed, because mix uses it to turn seconds into sample
    // positions.
    sampleRate = AudioEngine::outputRate() > 0 ? AudioEngine::outputRate() : 48000;
    if (!followSong) arm(AudioEngine::dspTime(), bpm);
    AudioSource* src = getComponent<AudioSource>();
    if (!src) src = gameObject()->addComponent<AudioSource>();
    Handle<scrMetronome> self(this);
    // The filter runs on the audio thread; the component outlives it (onDestroy
    // takes it off first), so it mixes through a raw pointer.
    scrMetronome* m = this;
    src->setFilter([m](float* data, int frames, int channels, int) {
        m->mix(data, frames, channels, AudioEngine::dspFrames());
    });
    src->play();
}

void scrMetronome::arm(double firstTickSeconds, double bpmNow) {
    armAt_.store(firstTickSeconds);
    armBpm_.store(bpmNow);
    // Raised after both values are stored, so when mix sees a new generation the matching time and
    // tempo are already there.
    armGen_.fetch_add(1);
    running = true;
}

void scrMetronome::update() {
    if (!followSong) return;
    // In a level the clicks sit on the song's beat grid, from the first
    // countdown tick: the same times the countdown's hi-hats are scheduled at.
    scrConductor* c = scrConductor::instance();
    const bool scheduled = c && c->songScheduled();
    AudioSource* song = c ? c->song.get() : nullptr;
    const bool playing = scheduled && song && song->isPlaying();
    if (playing && !armedForSong_) {
        const double p = c->pitch() > 0 ? c->pitch() : 1.0;
        armedForSong_ = true;
        // At a higher pitch the song runs faster, so the offset shrinks and the tempo grows: at
        // 1.5, an offset of 0.6 s becomes 0.4 s and 100 bpm becomes 150.
        arm(c->dspTimeSong + c->addoffset / p, c->bpm * p);
    } else if (!playing && armedForSong_) {
        armedForSong_ = false;
        running = false;
    }
}

void scrMetronome::onDestroy() {
    running = false;
    if (AudioSource* src = getComponent<AudioSource>()) src->setFilter(nullptr);
}

void scrMetronome::mix(float* data, int frames, int channels, uint64_t bufferStart) {
    if (!running.load(std::memory_order_relaxed)) return;
    const uint32_t gen = armGen_.load();
    // A new generation restarts the count and silences any click still ringing from the previous
    // one.
    if (gen != seenGen_) {
        seenGen_ = gen;
        nextTick = armAt_.load() * sampleRate;
        bpm = armBpm_.load();
        accent = signatureHi;
        amp = 0;
    }
    // Samples between clicks: at 48000 Hz and 120 bpm, a signatureLo of 4 gives 24000 and 8 gives
    // 12000.
    const double perClick = sampleRate * 60.0 / bpm * 4.0 / double(signatureLo);
    const double s0 = double(bufferStart);
    for (int n = 0; n < frames; ++n) {
        // A loop rather than a single test, so ticks already in the past are counted through and
        // the beat stays in its place in the bar.
        while (s0 + n >= nextTick) {
            nextTick += perClick;
            amp = 1;
            accent += 1;
            if (accent > signatureHi) {
                amp = 2;
                accent = 1;
            }
            Log::dev("Tick: " + std::to_string(accent) + "/" + std::to_string(signatureHi));
        }
        const float x = gain * amp * std::sin(phase);
        for (int ch = 0; ch < channels; ++ch) data[size_t(n) * size_t(channels) + size_t(ch)] += x;
        // The amplitude also drives the frequency, so an accented click starts both louder and an
        // octave higher: 0.6 radians per sample instead of 0.3. Both fall as amp decays, halving
        // about every 99 samples.
        phase += amp * 0.3f;
        amp *= 0.993f;
    }
    // Keeps the oscillator's phase small so its precision holds over a long song.
    phase = std::fmod(phase, 6.2831853f);
}

// ---------------------------------------------------------------- small ones

void TimeScale::update() { Time::setTimeScale(std::clamp(m_timeScale, 0.0f, 100.0f)); }

void FrameRate::start() { Time::setTargetFrameRate(60); }

void scrTempEscToQuit::lateUpdate() {
    if (!(Input::getKeyDown(Key::Q) || Input::getKeyDown(Key::Escape))) return;
    // Outside the web version the keys have no effect here.
    if (GCS::webVersion) SceneManager::loadScene("scnIntro");
}

void Timer::Add(std::function<void()> action, float delay, bool ignoreTimeScale) {
    tween::delayedCall(delay, std::move(action), ignoreTimeScale);
}

}  // namespace zt
