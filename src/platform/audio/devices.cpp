/*
 * Drives a Mixer from two kinds of output. NullAudioDevice mixes on the caller's thread when its
 * clock is advanced, measuring and optionally keeping the result. SdlAudioDevice is opened first,
 * which settles the real sample rate, and then started with a mixer; from there SDL's audio thread
 * pulls buffers through the static callback. The default output's name is looked up here too, with
 * a short-lived cache.
 */
#include "platform/audio/devices.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/audio/audio_engine.h"
#include "platform/audio/wav_writer.h"

namespace zt::platform {

NullAudioDevice::NullAudioDevice(Mixer& mixer, int bufferFrames)
    : mixer_(mixer), buffer_(std::clamp(bufferFrames, 16, 8192)) {}

std::string NullAudioDevice::describe() const {
    return "null device, " + std::to_string(rate()) + " Hz, " + std::to_string(buffer_) + " frames";
}

void NullAudioDevice::advance(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    requested_ += seconds;
    // The tiny epsilon keeps exact sums like 60 x (1/60) s from landing a hair short.
    int64_t target = int64_t(std::floor(requested_ * mixer_.rate() + 1e-7L));
    if (target > mixed_) advanceFrames(target - mixed_);
}

// Splits the request into device-sized buffers with a shorter last one: 600 frames at a buffer of
// 256 are mixed as 256, 256 and 88.
void NullAudioDevice::advanceFrames(int64_t frames) {
    const int ch = channels();
    buf_.resize(size_t(buffer_) * size_t(ch));
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, buffer_));
        mixer_.mix(buf_.data(), n);
        float peak = 0;
        for (size_t i = 0; i < size_t(n) * size_t(ch); ++i) peak = std::max(peak, std::abs(buf_[i]));
        lastPeak_ = peak;
        frames -= n;
        mixed_ += n;
        if (capture_ && capturedFrames() < captureLimit_) {
            // The buffer that crosses the limit is kept in part, so the capture ends exactly on
            // it.
            int keep = int(std::min<int64_t>(n, captureLimit_ - capturedFrames()));
            captured_.insert(captured_.end(), buf_.begin(), buf_.begin() + long(keep) * ch);
        }
    }
    // Keep the seconds account in step when frames were asked for directly.
    long double asSeconds = (long double)mixed_ / mixer_.rate();
    // Without this, a later advance would compute a target behind mixed_ and stay silent until it
    // caught up. It only ever raises the account, so a carried fraction is kept.
    if (asSeconds > requested_) requested_ = asSeconds;
}

bool NullAudioDevice::writeWav(const std::string& path, std::string* error) const {
    return writeWavFile(path, captured_.data(), capturedFrames(), channels(), rate(), WavFormat::Pcm16, error);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int rate, int bufferFrames, std::string& error) {
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("SDL audio could not start: ") + SDL_GetError();
            return nullptr;
        }
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    // Native-endian floats are what the mixer writes, so the callback can mix straight into SDL's
    // buffer.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(std::clamp(bufferFrames, 64, 4096));
    want.callback = &SdlAudioDevice::callback;
    // The object must exist before the device is opened, because its address goes into userdata.
    // It lives on the heap, so moving the unique_ptr leaves that address valid.
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    want.userdata = d.get();
    // SDL converts format and channels for us; rate and buffer size may differ.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        error = std::string("no audio output could be opened: ") + SDL_GetError();
        return nullptr;
    }
    d->dev_ = id;
    // The rate actually granted, which may differ from the request; the mixer has to be built for
    // this one.
    d->rate_ = have.freq;
    d->buffer_ = have.samples;
    d->channels_ = 2;
    const char* drv = SDL_GetCurrentAudioDriver();
    d->driver_ = drv ? drv : "?";
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    // SDL waits for a running callback to finish before this returns, so the callback cannot touch
    // a destroyed object.
    if (dev_) SDL_CloseAudioDevice(dev_);
}

void SdlAudioDevice::start(Mixer* mixer) {
    // SDL does not run the callback while the lock is held, so mixer_ never changes in the middle
    // of a buffer. The device was opened paused and begins to play with the unpause below.
    SDL_LockAudioDevice(dev_);
    mixer_ = mixer;
    SDL_UnlockAudioDevice(dev_);
    SDL_PauseAudioDevice(dev_, 0);
}

std::string SdlAudioDevice::describe() const {
    return "SDL " + driver_ + ", " + std::to_string(rate_) + " Hz, " + std::to_string(buffer_) + " frames";
}

void SdlAudioDevice::callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    float* out = reinterpret_cast<float*>(stream);
    // len is in bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames. The mixer
    // must therefore have two channels.
    int frames = len / int(sizeof(float) * 2);
    // SDL does not clear the buffer beforehand, so silence has to be written explicitly.
    if (!self->mixer_) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    self->mixer_->mix(out, frames);
}

std::optional<std::string> AudioEngine::defaultOutputName() {
    if (!AudioEngine::initialized() || AudioEngine::nullDevice()) return std::nullopt;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::nullopt;
    using Clock = std::chrono::steady_clock;
    static Clock::time_point asked{};
    static std::optional<std::string> answer;
    auto now = Clock::now();
    // Within a second of the last query the stored answer is returned, even if it was empty. A
    // default time point means nothing was asked yet.
    if (asked != Clock::time_point{} && now - asked < std::chrono::seconds(1)) return answer;
    asked = now;
    // Cleared first so that a failed query does not leave the previous device's name standing.
    answer.reset();
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
        if (*name) answer = std::string(name);
        // SDL allocates the name for the caller, so it is freed here even if it was blank.
        SDL_free(name);
    }
    return answer;
}

}  // namespace zt::platform
