/*
 * Plays clips for a component by forwarding its calls to a mixer voice, which holds the clip,
 * volume, pitch and other settings. Access goes through a check that compares the engine's
 * generation number with the one the voice was made under, and builds a replacement voice when
 * they differ. Overlapping one-shot sounds get voices of their own, tracked weakly so that
 * stopping the source can reach them. Teardown asks whether the engine is still initialized before
 * touching it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_engine.h"
#include "platform/audio/spectrum.h"

namespace zt::platform {

// Creating the voice here means the voice pointer is set from construction on.
AudioSource::AudioSource() { sync(); }

AudioSource::~AudioSource() {
    // Uses the pointer directly instead of voice(), which could ask the engine for a new voice
    // during destruction.
    if (voice_) {
        voice_->stop();
        voice_->release();
    }
    for (auto& w : oneShots_)
        if (auto v = w.lock()) v->stop();
}

// A source outlives a change of output device: its settings move to a voice of the new mixer.
void AudioSource::sync() const {
    // Const getters need a current voice too, which is why this method is const and the members it
    // replaces are mutable.
    uint64_t g = AudioEngine::generation();
    if (voice_ && g == generation_) return;
    auto v = AudioEngine::mixer().createVoice();
    if (voice_) {
        // Only settings are carried over. Playback position, schedule and play state are not, so
        // the new voice has to be started again.
        VoiceSettings s = voice_->settings();
        v->setClip(s.clip);
        v->setVolume(s.volume);
        v->setPitch(s.pitch);
        v->setLoop(s.loop);
        v->setMute(s.mute);
        v->setIgnoreListenerPause(s.ignoreListenerPause);
        v->setPriority(s.priority);
        if (s.filter) v->setFilter(*s.filter);
        voice_->release();
    }
    voice_ = std::move(v);
    generation_ = g;
    // The one-shots were made by the previous mixer and are dropped, not moved.
    oneShots_.clear();
}

Voice& AudioSource::voice() const {
    sync();
    return *voice_;
}

std::shared_ptr<AudioClip> AudioSource::clip() const { return voice().settings().clip; }
void AudioSource::setClip(std::shared_ptr<AudioClip> c) { voice().setClip(std::move(c)); }
float AudioSource::volume() const { return voice().settings().volume; }
void AudioSource::setVolume(float v) { voice().setVolume(std::clamp(v, 0.0f, 1.0f)); }
float AudioSource::pitch() const { return voice().settings().pitch; }
// Negative pitch is let through down to -3.
void AudioSource::setPitch(float p) { voice().setPitch(std::clamp(p, -3.0f, 3.0f)); }
bool AudioSource::loop() const { return voice().settings().loop; }
void AudioSource::setLoop(bool l) { voice().setLoop(l); }
bool AudioSource::mute() const { return voice().settings().mute; }
void AudioSource::setMute(bool m) { voice().setMute(m); }
int AudioSource::priority() const { return voice().settings().priority; }
void AudioSource::setPriority(int p) { voice().setPriority(p); }
bool AudioSource::ignoreListenerPause() const { return voice().settings().ignoreListenerPause; }
void AudioSource::setIgnoreListenerPause(bool on) { voice().setIgnoreListenerPause(on); }

void AudioSource::play() { voice().playAt(Voice::kAsap); }

// Audio-clock seconds are turned into a mixer frame, the unit in which the voice is scheduled.
void AudioSource::playScheduled(double dspTime) { voice().playAt(AudioEngine::mixer().frameAt(dspTime)); }

void AudioSource::setScheduledStartTime(double dspTime) {
    voice().setScheduledStart(AudioEngine::mixer().frameAt(dspTime));
}

void AudioSource::setScheduledEndTime(double dspTime) {
    voice().setScheduledEnd(AudioEngine::mixer().frameAt(dspTime));
}

void AudioSource::stop() {
    // This call may sync first, which empties the one-shot list if the generation has changed.
    voice().stop();
    for (auto& w : oneShots_)
        if (auto v = w.lock()) v->stop();
    oneShots_.clear();
}

void AudioSource::pause() { voice().pause(); }
void AudioSource::unPause() { voice().unpause(); }
bool AudioSource::isPlaying() const { return voice().isPlaying(); }

float AudioSource::time() const {
    auto c = clip();
    if (!c || c->frequency() <= 0) return 0.0f;
    // The position counts clip frames, so frame 22050 of a 44100 Hz clip is 0.5 seconds.
    return float(voice().positionFrames() / c->frequency());
}

void AudioSource::setTime(float seconds) {
    auto c = clip();
    // Without a clip there is no rate to convert with, so the call does nothing.
    if (!c) return;
    voice().setPositionFrames(double(seconds) * c->frequency());
}

int AudioSource::timeSamples() const { return int(voice().positionFrames()); }
void AudioSource::setTimeSamples(int frames) { voice().setPositionFrames(double(frames)); }

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    sync();
    // The one-shot takes a snapshot of these settings, so a later setVolume or setPitch on the
    // source does not reach it. Loop and filter are not passed on.
    VoiceSettings s = voice_->settings();
    auto v = AudioEngine::mixer().createVoice();
    v->setOneShot(true);
    v->setClip(std::move(c));
    // Only the lower bound is enforced here: a source at 0.5 with a scale of 3 asks for 1.5, while
    // a negative scale gives silence.
    v->setVolume(s.volume * std::max(0.0f, volumeScale));
    v->setPitch(s.pitch);
    v->setPriority(s.priority);
    v->setIgnoreListenerPause(s.ignoreListenerPause);
    v->setMute(s.mute);
    v->playAt(Voice::kAsap);
    // Expired entries are removed on each new one-shot, which keeps the list from growing with
    // every sound played.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](auto& w) { return w.expired(); }),
                    oneShots_.end());
    oneShots_.push_back(v);
}

void AudioSource::getSpectrumData(float* out, int channel) {
    // The caller's array must have room for kSpectrumSize floats; the longer input window lives on
    // the stack.
    float window[Voice::kSpectrumWindow];
    voice().recentOutput(channel, window);
    computeSpectrum(window, kSpectrumSize, out);
}

void AudioSource::setFilter(AudioFilter f) { voice().setFilter(std::move(f)); }

void AudioSource::awake() {
    if (playOnAwake && clip()) play();
}

void AudioSource::onDisable() {
    // stop() would go through sync() and ask the engine for its mixer, hence the check.
    if (AudioEngine::initialized()) stop();
}

void AudioSource::onDestroy() {
    // After the engine shut down there is nothing to stop, and nothing to reopen.
    if (!AudioEngine::initialized()) return;
    stop();
    voice().release();
}

}  // namespace zt::platform
