// Small helpers around timing and diagnostics: the resolution benchmark the
// play controller starts in benchmark mode (scrBenchmark), a click track mixed
// on the audio thread in step with the audio clock (scrMetronome), a clamped
// time-scale control, a frame-rate setter, the web builds' quit key and a
// delayed-call utility (Timer).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/qor_base.h"
#include "platform/core/component.h"

namespace zt {

class scrBenchmark : public QorBase {
public:
    static constexpr float TargetFPS = 45.0f;
    static constexpr float TargetTime = 1.0f;
    static constexpr int maxIterations = 5;
    static constexpr int waitFramesBeforeStarting = 30;

    // One second above 1000 fps would overrun a fixed store: the sum runs alongside.
    std::array<float, 1000> frameDeltaTime{};
    double frameTimeSum = 0;
    float target = 1.0f;
    float minResolution = 0.3f;
    float maxResolution = 1.0f;
    float t = 0;
    int framesRecorded = 0;
    int waitFrames = 0;
    int iterations = 0;
    bool running = false;

    // Shown in the interface's level-name text and logged.
    void setText(const std::string& s);
    void ChooseNewTarget(bool higherTarget);
    void Finish();

    void awake() override;
    void update() override;
    // One frame's measurement step (update() feeds it the frame time).
    void step(float frameTime);
};

class scrMetronome : public platform::Component {
public:
    // Scenes built while this is on carry a metronome that follows the level's
    // song (the app's --metronome).
    static inline bool inLevels = false;

    double bpm = 140.0;
    float gain = 0.5f;
    int signatureHi = 4;
    int signatureLo = 4;
    // Tick on the song clock's beat grid instead of from the first frame.
    bool followSong = false;

    // Audio-thread state.
    double nextTick = 0;
    float amp = 0;
    float phase = 0;
    double sampleRate = 48000;
    int accent = 4;
    std::atomic<bool> running{false};

    void start() override;
    void update() override;
    void onDestroy() override;
    // The filter: adds the clicks of this buffer (first frame `bufferStart`
    // of the audio clock) to every channel.
    void mix(float* data, int frames, int channels, uint64_t bufferStart);

private:
    void arm(double firstTickSeconds, double bpmNow);
    // Published by the main thread, taken by the audio thread.
    std::atomic<double> armAt_{-1}, armBpm_{140};
    std::atomic<uint32_t> armGen_{0};
    uint32_t seenGen_ = 0;
    bool armedForSong_ = false;
};

class TimeScale : public platform::Component {
public:
    float m_timeScale = 1;
    void update() override;
};

class FrameRate : public platform::Component {
public:
    void start() override;
};

class scrTempEscToQuit : public platform::Component {
public:
    void lateUpdate() override;
};

struct Timer {
    // Calls `action` once after `delay` seconds (unscaled with ignoreTimeScale).
    static void Add(std::function<void()> action, float delay, bool ignoreTimeScale = false);
};

}  // namespace zt
