// The audio service: one output device, one mixer, and the audio clock.
//
//   AudioEngine::init({AudioDeviceKind::Null});   // tests, --headless
//   AudioEngine::advance(0.5);                    // the null device's clock moves
//   double t = AudioEngine::dspTime();            // what the song clock reads
//
// Until init is called, first use opens the null device at 48 kHz.
#pragma once
#include <optional>
#include <string>
#include <memory>
#include <string>

#include "platform/audio/devices.h"
#include "platform/audio/mixer.h"

namespace zt::platform {

enum class AudioDeviceKind { Null, System };

struct AudioConfig {
    AudioDeviceKind device = AudioDeviceKind::System;
    int rate = 48000;
    // Asked of the device; the driver may give another size (the log says which).
    int bufferFrames = 256;
    // The null device keeps what it mixes (for writeMixedWav and tests);
    // off, it mixes and forgets.
    bool keepMix = true;
};

class AudioEngine {
public:
    // Opens the output (closing any earlier one). A system device that fails to
    // open falls back to the null device with a logged reason; returns whether
    // the device asked for is the one in use.
    static bool init(const AudioConfig& config = {});
    static void shutdown();
    static bool initialized();
    // Changes every time a device opens; sources made for an older mixer move over.
    static uint64_t generation();

    static Mixer& mixer();
    static AudioDevice& device();
    // The null device, or nullptr when a sound card is in use.
    static NullAudioDevice* nullDevice();

    // Seconds of audio mixed since the device opened (one atomic 64-bit read).
    static double dspTime();
    static uint64_t dspFrames();
    // Seconds mixed while the listener was paused (the pause's share of dspTime).
    static double listenerPausedTime();
    static int outputRate();
    static int bufferFrames();

    // Null device only: mixes `seconds` more audio into memory.
    static void advance(double seconds);
    // With the null device, each frame of the loop advances the clock by the
    // frame's unscaled time (--headless with --fixed-step); no effect otherwise.
    static void followFrameLoop(bool on);
    // Everything the null device mixed, as a 16-bit WAV file (--audio-out).
    static bool writeMixedWav(const std::string& path, std::string* error = nullptr);
    // Null device only, at the end of a headless run: mixes on until every
    // sound has died away, at most `maxSeconds`, the last `fadeSeconds` of that
    // fading the mix to silence, so nothing is cut off. Returns the seconds mixed.
    static double ringOut(double maxSeconds = 2.0, double fadeSeconds = 0.5);

    static int addFilter(AudioFilter f);
    static void removeFilter(int id);
    // Stops every source, scheduled ones included.
    static void stopAll();
    // The name of the system's default output while a sound card is open;
    // nothing under the null device. Asks the sound server at most once a second.
    static std::optional<std::string> defaultOutputName();
};

// The listener: one pause flag for every source (sources may opt out) and the
// master volume.
struct AudioListener {
    static bool pause();
    static void setPause(bool paused);
    static float volume();
    static void setVolume(float v);
};

}  // namespace zt::platform
