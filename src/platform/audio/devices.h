// Output devices: the system's sound card through SDL2, and a null device
// whose clock the caller advances, mixing into memory.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace zt::platform {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int rate() const = 0;
    virtual int bufferFrames() const = 0;
    virtual int channels() const = 0;
    virtual bool isNull() const = 0;
    virtual std::string describe() const = 0;
};

// Mixes only when told to: advance(seconds) mixes exactly that much audio, in
// buffers of bufferFrames(), and keeps it for inspection or a WAV file.
class NullAudioDevice : public AudioDevice {
public:
    NullAudioDevice(Mixer& mixer, int bufferFrames = 256);
    int rate() const override { return mixer_.rate(); }
    int bufferFrames() const override { return buffer_; }
    int channels() const override { return mixer_.channels(); }
    bool isNull() const override { return true; }
    std::string describe() const override;

    // Mixes the frames of `seconds` more audio. The fraction of a frame left over
    // is carried, so many small steps add up to the same clock as one long one.
    void advance(double seconds);
    void advanceFrames(int64_t frames);

    // The largest magnitude in the last buffer mixed.
    float lastPeak() const { return lastPeak_; }

    // Everything mixed while capture was on, interleaved.
    const std::vector<float>& captured() const { return captured_; }
    int64_t capturedFrames() const { return int64_t(captured_.size()) / channels(); }
    void clearCapture() { captured_.clear(); }
    void setCapture(bool on) { capture_ = on; }
    // Beyond this many frames the capture stops growing (the clock goes on).
    void setCaptureLimitFrames(int64_t frames) { captureLimit_ = frames; }
    bool writeWav(const std::string& path, std::string* error = nullptr) const;

private:
    Mixer& mixer_;
    int buffer_;
    long double requested_ = 0;  // seconds asked for so far
    int64_t mixed_ = 0;          // frames mixed by this device
    bool capture_ = true;
    int64_t captureLimit_ = int64_t(48000) * 60 * 20;
    std::vector<float> captured_;
    std::vector<float> buf_;
    float lastPeak_ = 0;
};

// The sound card through SDL2. The audio thread calls the mixer once per buffer.
class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output asking for `rate` and `bufferFrames`; null with
    // `error` set when SDL has no working output.
    static std::unique_ptr<SdlAudioDevice> open(int rate, int bufferFrames, std::string& error);
    ~SdlAudioDevice() override;
    // Starts the callbacks into `mixer`, which must have this device's rate.
    void start(Mixer* mixer);
    int rate() const override { return rate_; }
    int bufferFrames() const override { return buffer_; }
    int channels() const override { return channels_; }
    bool isNull() const override { return false; }
    std::string describe() const override;

private:
    SdlAudioDevice() = default;
    static void callback(void* user, unsigned char* stream, int len);
    uint32_t dev_ = 0;
    int rate_ = 0, buffer_ = 0, channels_ = 2;
    std::string driver_;
    Mixer* mixer_ = nullptr;
};

}  // namespace zt::platform
