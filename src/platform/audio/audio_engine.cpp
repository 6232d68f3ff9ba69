/*
 * Keeps one process-wide mixer with one output behind it, either a sound card or the null device,
 * and forwards the static calls to them. Calls that need a mixer open the null device on first
 * use. Pause and volume live beside the mixer rather than in it, so they carry over when init
 * replaces it. Under the null device the clock moves when advance, the frame hook or ringOut mixes
 * more audio.
 */
#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/audio/audio_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace zt::platform {

namespace {

struct EngineState {
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<SdlAudioDevice> sdl;
    std::unique_ptr<NullAudioDevice> null;
    int hook = 0;
    uint64_t generation = 0;
    bool paused = false;
    float volume = 1.0f;
};

EngineState& st() {
    static EngineState s;
    return s;
}

void closeAll() {
    auto& s = st();
    s.sdl.reset();  // stops the audio thread before the mixer goes
    // The null device was built on a reference to the mixer, so it must go first too.
    s.null.reset();
    s.mixer.reset();
}

void ensure() {
    if (!st().mixer) AudioEngine::init({AudioDeviceKind::Null});
}

}  // namespace

// Destroys the old mixer and device before opening new ones, so references from mixer() or
// device() must not be kept across this call.
bool AudioEngine::init(const AudioConfig& config) {
    auto& s = st();
    closeAll();
    registerAudioClipLoader();
    int rate = config.rate > 0 ? config.rate : 48000;
    bool gotWanted = true;
    if (config.device == AudioDeviceKind::System) {
        std::string err;
        s.sdl = SdlAudioDevice::open(rate, config.bufferFrames, err);
        if (s.sdl) {
            // Takes the rate the opened device reports, which may differ from the one asked for.
            s.mixer = std::make_unique<Mixer>(s.sdl->rate(), 2);
        } else {
            Log::warning("Audio output unavailable (" + err + "); using the null audio device");
            gotWanted = false;
        }
    }
    // Reached both when the null device was asked for and when the system device failed to open.
    if (!s.mixer) {
        s.mixer = std::make_unique<Mixer>(rate, 2);
        s.null = std::make_unique<NullAudioDevice>(*s.mixer, config.bufferFrames);
        s.null->setCapture(config.keepMix);
    }
    s.mixer->setListenerPaused(s.paused);
    s.mixer->setListenerVolume(s.volume);
    // Started last, so the first buffer already obeys the pause flag and volume set above.
    if (s.sdl) s.sdl->start(s.mixer.get());
    ++s.generation;
    Log::info("Audio: " + (s.sdl ? s.sdl->describe() : s.null->describe()) + " (asked for " +
              std::to_string(config.bufferFrames) + " frames)");
    return gotWanted;
}

// Not final: a later call that needs the mixer opens the null device again.
void AudioEngine::shutdown() {
    followFrameLoop(false);
    closeAll();
}

bool AudioEngine::initialized() { return st().mixer != nullptr; }
uint64_t AudioEngine::generation() {
    ensure();
    return st().generation;
}

Mixer& AudioEngine::mixer() {
    ensure();
    return *st().mixer;
}

AudioDevice& AudioEngine::device() {
    ensure();
    if (st().sdl) return *st().sdl;
    return *st().null;
}

NullAudioDevice* AudioEngine::nullDevice() {
    ensure();
    return st().null.get();
}

double AudioEngine::dspTime() { return mixer().dspTime(); }
double AudioEngine::listenerPausedTime() { return double(mixer().listenerPausedFrames()) / mixer().rate(); }
uint64_t AudioEngine::dspFrames() { return mixer().framesMixed(); }
int AudioEngine::outputRate() { return mixer().rate(); }
int AudioEngine::bufferFrames() { return device().bufferFrames(); }

void AudioEngine::advance(double seconds) {
    if (auto* n = nullDevice()) n->advance(seconds);
}

void AudioEngine::followFrameLoop(bool on) {
    auto& s = st();
    if (on && !s.hook) {
        s.hook = Engine::addHook(FramePhase::BeginFrame, [] {
            // Reads the pointer directly instead of through nullDevice(), so a frame never opens a
            // device. The hook outlives init and then drives whichever null device is current.
            if (auto* n = st().null.get()) n->advance(Time::unscaledDeltaTime());
        });
    } else if (!on && s.hook) {
        Engine::removeHook(s.hook);
        s.hook = 0;
    }
}

bool AudioEngine::writeMixedWav(const std::string& path, std::string* error) {
    auto* n = nullDevice();
    if (!n) {
        if (error) *error = "the audio output is a sound card; only the null device keeps what it mixed";
        return false;
    }
    return n->writeWav(path, error);
}

// Returns 0 without a null device. At 48000 Hz the defaults give 96000 frames in total, with the
// fade starting at frame 72000; a fade longer than the total starts at once.
double AudioEngine::ringOut(double maxSeconds, double fadeSeconds) {
    NullAudioDevice* n = st().null.get();
    if (!n || !(maxSeconds > 0)) return 0;
    const int rate = n->rate();
    const int64_t total = int64_t(maxSeconds * rate);
    const int64_t fade = std::clamp<int64_t>(int64_t(fadeSeconds * rate), 1, total);
    const int64_t fadeFrom = total - fade;
    // Quiet means below half a step of 16-bit sound, for this long.
    constexpr float kQuiet = 0.5f / 32768.0f;
    // A tenth of a second, 4800 frames at 48000 Hz. With 256-frame steps that takes 19 quiet steps
    // in a row, and one louder step starts the count again.
    const int64_t quietNeeded = rate / 10;
    // Shared, so copies of the filter count on from the same position across buffers.
    auto pos = std::make_shared<int64_t>(0);
    int filter = mixer().addFilter([pos, fadeFrom, fade](float* d, int frames, int ch, int) {
        for (int i = 0; i < frames; ++i, ++*pos) {
            if (*pos < fadeFrom) continue;
            double x = std::min(1.0, double(*pos - fadeFrom) / double(fade));
            // Half a cosine: the gain is 1 at the start of the fade, 0.5 halfway and 0 at the end.
            float g = float(0.5 * (1.0 + std::cos(x * 3.14159265358979323846)));
            for (int c = 0; c < ch; ++c) d[size_t(i) * size_t(ch) + size_t(c)] *= g;
        }
    });
    const int step = n->bufferFrames();
    int64_t mixed = 0, quiet = 0;
    while (mixed < total && quiet < quietNeeded) {
        int k = int(std::min<int64_t>(step, total - mixed));
        n->advanceFrames(k);
        mixed += k;
        quiet = n->lastPeak() < kQuiet ? quiet + k : 0;
    }
    // Left in place, the filter would hold the gain at 0 for whatever is mixed after a full fade.
    mixer().removeFilter(filter);
    return double(mixed) / rate;
}

int AudioEngine::addFilter(AudioFilter f) { return mixer().addFilter(std::move(f)); }
void AudioEngine::removeFilter(int id) { mixer().removeFilter(id); }
void AudioEngine::stopAll() { mixer().stopAll(); }

bool AudioListener::pause() { return st().paused; }
// Stores the flag without opening a device; init hands it to the next mixer.
void AudioListener::setPause(bool p) {
    st().paused = p;
    if (st().mixer) st().mixer->setListenerPaused(p);
}
float AudioListener::volume() { return st().volume; }
void AudioListener::setVolume(float v) {
    // Negative values become 0, and there is no upper bound here.
    st().volume = v < 0 ? 0 : v;
    if (st().mixer) st().mixer->setListenerVolume(st().volume);
}

}  // namespace zt::platform
