// Game-thread side of a voice: every setter takes the voice's lock briefly.
#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"

namespace zt::platform {

VoiceSettings Voice::settings() const {
    std::lock_guard lk(m_);
    return s_;
}

void Voice::setClip(std::shared_ptr<AudioClip> clip) {
    std::lock_guard lk(m_);
    s_.clip = std::move(clip);
    state_ = VoiceState::Stopped;
    position_ = 0;
    endFrame_ = kNever;
    needSeek_ = true;
    ++gen_;
}

void Voice::setVolume(float v) { std::lock_guard lk(m_); s_.volume = v; }
void Voice::setPitch(float p) { std::lock_guard lk(m_); s_.pitch = p; }
void Voice::setLoop(bool l) { std::lock_guard lk(m_); s_.loop = l; }
void Voice::setMute(bool m) { std::lock_guard lk(m_); s_.mute = m; }
void Voice::setIgnoreListenerPause(bool on) { std::lock_guard lk(m_); s_.ignoreListenerPause = on; }
void Voice::setPriority(int p) { std::lock_guard lk(m_); s_.priority = std::clamp(p, 0, 256); }

void Voice::setFilter(AudioFilter f) {
    auto p = f ? std::make_shared<const AudioFilter>(std::move(f)) : nullptr;
    std::lock_guard lk(m_);
    s_.filter = std::move(p);
}

void Voice::playAt(int64_t frame) {
    std::lock_guard lk(m_);
    // Play restarts a sound that is playing or has run to its end; otherwise it
    // starts where the position was set.
    if (state_ == VoiceState::Playing || state_ == VoiceState::Ended || state_ == VoiceState::Scheduled)
        position_ = 0;
    state_ = VoiceState::Scheduled;
    startFrame_ = frame;
    endFrame_ = kNever;
    needSeek_ = true;
    ++gen_;
}

void Voice::setScheduledStart(int64_t frame) {
    std::lock_guard lk(m_);
    if (state_ == VoiceState::Scheduled || state_ == VoiceState::Playing) {
        state_ = VoiceState::Scheduled;
        startFrame_ = frame;
        ++gen_;
    } else if (state_ == VoiceState::Paused && pausedWhileScheduled_) {
        startFrame_ = frame;
    }
}

void Voice::setScheduledEnd(int64_t frame) {
    std::lock_guard lk(m_);
    endFrame_ = frame;
}

void Voice::stop() {
    std::lock_guard lk(m_);
    state_ = VoiceState::Stopped;
    position_ = 0;
    endFrame_ = kNever;
    needSeek_ = true;
    ++gen_;
    if (oneShot_) released_.store(true, std::memory_order_release);
}

void Voice::pause() {
    std::lock_guard lk(m_);
    if (state_ != VoiceState::Playing && state_ != VoiceState::Scheduled) return;
    pausedWhileScheduled_ = state_ == VoiceState::Scheduled && startFrame_ != kAsap;
    state_ = VoiceState::Paused;
    ++gen_;
}

void Voice::unpause() {
    std::lock_guard lk(m_);
    if (state_ != VoiceState::Paused) return;
    state_ = pausedWhileScheduled_ ? VoiceState::Scheduled : VoiceState::Playing;
    ++gen_;
}

void Voice::setPositionFrames(double frames) {
    std::lock_guard lk(m_);
    double len = s_.clip ? s_.clip->samples() : 0;
    position_ = std::clamp(std::isfinite(frames) ? frames : 0.0, 0.0, len);
    if (state_ == VoiceState::Ended) state_ = VoiceState::Stopped;
    needSeek_ = true;
    ++gen_;
}

double Voice::positionFrames() const {
    std::lock_guard lk(m_);
    return position_;
}

VoiceState Voice::state() const {
    std::lock_guard lk(m_);
    return state_;
}

bool Voice::isPlaying() const {
    std::lock_guard lk(m_);
    return state_ == VoiceState::Playing || state_ == VoiceState::Scheduled;
}

int64_t Voice::scheduledStart() const {
    std::lock_guard lk(m_);
    return startFrame_;
}

void Voice::recentOutput(int channel, float* out) {
    std::lock_guard lk(m_);
    if (!capture_) {
        capture_ = true;
        for (auto& r : ring_) r.fill(0.0f);
        ringPos_ = 0;
    }
    const auto& r = ring_[size_t(std::clamp(channel, 0, 1))];
    for (int i = 0; i < kSpectrumWindow; ++i) out[i] = r[size_t((ringPos_ + i) % kSpectrumWindow)];
}

}  // namespace zt::platform
