// The mixer: sums every playing voice into the output, and counts the frames it
// has mixed. That counter is the audio clock (seconds = frames / output rate),
// published as one atomic 64-bit value for any thread to read.
//
// Voices are shared between the game thread, which sets what should play, and
// the mixing thread. Each voice has a small lock held only to copy its settings
// in or its position out, never while samples are mixed or a stream is read.
#pragma once
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace zt::platform {

// Runs on the audio thread once per buffer: interleaved samples, frame count,
// channel count and output rate; changes the samples in place.
using AudioFilter = std::function<void(float* data, int frames, int channels, int rate)>;

enum class VoiceState : uint8_t { Stopped, Scheduled, Playing, Paused, Ended };

struct VoiceSettings {
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool ignoreListenerPause = false;
    int priority = 128;  // 0 most important, 256 least
    std::shared_ptr<const AudioFilter> filter;
};

class Voice {
public:
    static constexpr int64_t kAsap = INT64_MIN;  // start with the next buffer
    static constexpr int64_t kNever = INT64_MAX;
    static constexpr int kSpectrumWindow = 2048;

    // Game-thread side. Every call takes the voice's lock briefly.
    VoiceSettings settings() const;
    void setClip(std::shared_ptr<AudioClip> clip);  // stops the voice
    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool l);
    void setMute(bool m);
    void setIgnoreListenerPause(bool on);
    void setPriority(int p);
    void setFilter(AudioFilter f);

    // Start at audio-clock frame `frame` (kAsap: with the next buffer).
    void playAt(int64_t frame);
    // Changes the start of a scheduled voice; a playing one waits for the new
    // start and goes on from where it is.
    void setScheduledStart(int64_t frame);
    void setScheduledEnd(int64_t frame);
    void stop();
    void pause();
    void unpause();
    void setPositionFrames(double frames);
    double positionFrames() const;
    VoiceState state() const;
    bool isPlaying() const;  // scheduled or playing
    int64_t scheduledStart() const;

    // The last kSpectrumWindow output samples of one channel, oldest first;
    // capture starts with the first request.
    void recentOutput(int channel, float* out);

    // The voice is dropped by the mixer at its next buffer.
    void release() { released_.store(true, std::memory_order_release); }
    bool released() const { return released_.load(std::memory_order_acquire); }
    // One-shot voices release themselves when they end or stop.
    void setOneShot(bool on) { oneShot_ = on; }

private:
    friend class Mixer;
    mutable std::mutex m_;
    VoiceSettings s_;
    VoiceState state_ = VoiceState::Stopped;
    bool pausedWhileScheduled_ = false;
    int64_t startFrame_ = kAsap;
    int64_t endFrame_ = kNever;
    double position_ = 0;  // clip frames
    uint64_t gen_ = 0;     // bumped by every command that moves the position or state
    bool needSeek_ = true;
    bool oneShot_ = false;
    bool capture_ = false;
    std::array<std::array<float, kSpectrumWindow>, 2> ring_{};
    int ringPos_ = 0;
    std::atomic<bool> released_{false};

    // Mixing thread only: the window of a streamed clip read so far.
    std::vector<float> sbuf_;
    int64_t sbufStart_ = 0;
    int64_t sbufFrames_ = 0;
    int64_t streamNext_ = 0;
    bool streamDry_ = false;
};

class Mixer {
public:
    explicit Mixer(int rate, int channels = 2);
    ~Mixer();

    // Mixes `frames` frames into `out` (interleaved, channels()) and advances the clock.
    // One thread at a time: the device's audio thread, or the null device's caller.
    void mix(float* out, int frames);

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    uint64_t framesMixed() const { return frames_.load(std::memory_order_acquire); }
    double dspTime() const { return double(framesMixed()) / rate_; }
    int64_t frameAt(double dspTime) const;

    std::shared_ptr<Voice> createVoice();
    // Stops every voice, scheduled ones included.
    void stopAll();

    // Master filters run on the summed output, before the listener's volume.
    int addFilter(AudioFilter f);
    void removeFilter(int id);

    void setListenerPaused(bool p) { listenerPaused_.store(p, std::memory_order_release); }
    bool listenerPaused() const { return listenerPaused_.load(std::memory_order_acquire); }
    // Frames mixed while the listener was paused. The voices it froze had their
    // scheduled starts and ends moved on by as many frames, so a clock that
    // subtracts this count stays in step with them across a pause.
    uint64_t listenerPausedFrames() const { return pausedFrames_.load(std::memory_order_acquire); }
    void setListenerVolume(float v) { listenerVolume_.store(v < 0 ? 0 : v, std::memory_order_release); }
    float listenerVolume() const { return listenerVolume_.load(std::memory_order_acquire); }

    // The master limiter's ceiling: louder peaks, where sounds stack, are
    // turned down at once and the gain comes back over about 80 ms; quieter
    // output passes untouched.
    static constexpr float kCeiling = 0.95f;
    float limiterGain() const { return limiterGain_; }

    // Voices past this count are mixed silently (by priority, then age).
    void setMaxAudibleVoices(int n) { maxAudible_.store(n < 1 ? 1 : n); }
    int voiceCount() const;

private:
    struct FilterEntry {
        int id;
        AudioFilter fn;
    };
    void applyLimiter(float* out, int frames);
    void mixVoice(Voice& v, uint64_t f0, int n, float* out, bool listenerPaused, bool audible);
    // Adds the clip's frames [begin, end) times `gain` into `dst`.
    bool renderWhole(const VoiceSettings& s, double& pos, int begin, int end, float* dst, float gain);
    bool renderStream(Voice& v, const VoiceSettings& s, double& pos, bool seek, int begin, int end, float* tmp);
    bool fetchStream(Voice& v, AudioClip& clip, int64_t from, int64_t upto, bool seek);

    const int rate_;
    const int channels_;
    std::atomic<uint64_t> frames_{0};
    std::atomic<bool> listenerPaused_{false};
    std::atomic<uint64_t> pausedFrames_{0};
    std::atomic<float> listenerVolume_{1.0f};
    std::atomic<int> maxAudible_{128};
    float limiterGain_ = 1.0f;  // mixing thread only
    float releaseCoef_ = 0;

    mutable std::mutex regM_;
    std::vector<std::shared_ptr<Voice>> pending_;
    std::vector<std::shared_ptr<Voice>> all_;  // registry copy for stopAll / count
    std::vector<std::shared_ptr<Voice>> voices_;  // mixing thread's list

    std::mutex filterM_;
    std::shared_ptr<const std::vector<FilterEntry>> filters_;
    int nextFilterId_ = 1;

    // Scratch of the mixing thread, kept so that a buffer allocates nothing.
    std::vector<float> tmp_;
    std::vector<int> order_;
    std::vector<int> prio_;
    std::vector<char> audible_;
};

}  // namespace zt::platform
