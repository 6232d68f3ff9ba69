// The calibration song: a steady beat made here in code, so the scene needs no
// recording. Every beat starts with a sharp click on the downbeat, which is
// what the player taps to.
#pragma once
#include <memory>

namespace zt::platform { class AudioClip; }

namespace zt {

struct CalibrationSong {
    static constexpr float kBpm = 110;
    static constexpr int kBeats = 36;
    static constexpr int kRate = 44100;
    // The whole song, mono; the same clip on every call.
    static std::shared_ptr<platform::AudioClip> clip();
    // A short bright chord for a very steady result.
    static std::shared_ptr<platform::AudioClip> applause();
};

}  // namespace zt
