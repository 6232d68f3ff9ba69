// AudioSource: the component that plays a clip on the audio clock.
//
// Its state lives in a voice shared with the mixer; every call here takes that
// voice's lock only long enough to copy a few values, so game code never waits
// on the audio thread.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace zt::platform {

class AudioSource : public Component {
public:
    static constexpr int kSpectrumSize = 1024;

    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const;
    // A new clip stops the source.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const;
    void setVolume(float v);
    float pitch() const;
    void setPitch(float p);
    bool loop() const;
    void setLoop(bool l);
    bool mute() const;
    void setMute(bool m);
    int priority() const;
    void setPriority(int p);
    bool ignoreListenerPause() const;
    void setIgnoreListenerPause(bool on);
    bool playOnAwake = false;

    void play();
    // Starts exactly at audio-clock time `dspTime` (seconds); a time already past starts at once.
    void playScheduled(double dspTime);
    void setScheduledStartTime(double dspTime);
    void setScheduledEndTime(double dspTime);
    void stop();
    void pause();
    void unPause();
    // Scheduled or playing (not paused, not ended).
    bool isPlaying() const;

    // Playback position in seconds / frames of the clip.
    float time() const;
    void setTime(float seconds);
    int timeSamples() const;
    void setTimeSamples(int frames);

    // Plays `clip` once over whatever the source plays, at volume x `volumeScale`;
    // stop() ends these too.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // `out` gets kSpectrumSize magnitudes of `channel` of this source's output
    // (Blackman-Harris window); capture starts with the first call.
    void getSpectrumData(float* out, int channel = 0);
    // Runs on the audio thread on this source's output each buffer; a source
    // without a clip that is playing feeds it silence, so a filter can generate sound.
    void setFilter(AudioFilter f);

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    // The voice behind this source (tests, the audio engine).
    Voice& voice() const;

private:
    void sync() const;
    mutable std::shared_ptr<Voice> voice_;
    mutable uint64_t generation_ = 0;
    mutable std::vector<std::weak_ptr<Voice>> oneShots_;
};

}  // namespace zt::platform
