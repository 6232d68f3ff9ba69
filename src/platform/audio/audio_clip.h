// Audio clips: whole PCM held in memory, or streams fed by callbacks.
//
// Clips are shared: a source holds one, and the mixer holds it too while a
// voice plays it, so dropping a cache entry never frees a stream being read.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zt::platform {

class AudioClip {
public:
    // Fills `sampleCount` interleaved samples; samples left unwritten play as silence.
    using PcmReader = std::function<void(float* data, int sampleCount)>;
    // Moves the stream to a frame of the clip.
    using PcmSetPosition = std::function<void(int frame)>;

    // A clip of `lengthFrames` frames. Streamed clips call `reader` and `setPosition`
    // on the audio thread while they play; a non-streamed clip with a reader is
    // filled from it at once.
    static std::shared_ptr<AudioClip> create(std::string name, int lengthFrames, int channels, int frequency,
                                             bool stream, PcmReader reader = {}, PcmSetPosition setPosition = {});
    // A whole clip from interleaved samples (frames = size / channels).
    static std::shared_ptr<AudioClip> fromPcm(std::string name, std::vector<float> interleaved, int channels,
                                              int frequency);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int samples() const { return frames_; }  // length in frames
    // Seconds, rounded the way AudioSource::time() rounds, so a finished source reads time() >= length().
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.0f; }
    bool isStreamed() const { return streamed_; }
    // False once unloadAudioData dropped the samples of a whole clip.
    bool loaded() const;

    // Copies interleaved samples from frame `offsetFrames` on (wrapping at the end,
    // as clips loop); false for streamed or unloaded clips.
    bool getData(float* out, int sampleCount, int offsetFrames = 0) const;
    std::vector<float> data() const;
    // Writes interleaved samples from frame `offsetFrames` on; the mixer keeps
    // reading the old copy until its current buffer is done.
    bool setData(const float* in, int sampleCount, int offsetFrames = 0);
    void unloadAudioData();

    // The samples of a whole clip, for the mixer (never changes under the reader).
    std::shared_ptr<const std::vector<float>> pcm() const;

    // Stream side, audio thread.
    void readStream(float* data, int sampleCount);
    void setStreamPosition(int frame);
    // A stream whose data ended early (decode error, end of file) says so here;
    // a voice playing it then ends after its current buffer.
    void endStream() { streamEnded_.store(true, std::memory_order_release); }
    bool streamEnded() const { return streamEnded_.load(std::memory_order_acquire); }

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    bool streamed_ = false;
    PcmReader reader_;
    PcmSetPosition setPosition_;
    std::atomic<bool> streamEnded_{false};
    mutable std::mutex m_;
    std::shared_ptr<const std::vector<float>> pcm_;
};

}  // namespace zt::platform
