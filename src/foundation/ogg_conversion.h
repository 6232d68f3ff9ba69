// AudioclipToOggEncoder: encodes a window of a decoded clip (plus 0.3 s of
// silence) to an Ogg Vorbis file, a slice per frame, reporting progress by
// whole percent. The file appears only when the encoding is complete: it is
// written to a temporary file renamed over the target, so an abandoned or
// failed run leaves whatever file was there before untouched.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/routine.h"

namespace zt::platform { class OggVorbisEncoder; }

namespace zt {

struct OggEncodeOutcome {
    bool finished = false;  // the routine reached its end
    bool written = false;   // and the file is in place
    std::string error;
};

class AudioclipToOggEncoder {
public:
    static constexpr float RescaleFactor = 32767;
    static constexpr float Padding = 0.3f;
    static constexpr int SixteenBit = 2;
    static constexpr int WriteBufferSize = 512;

    static platform::Routine EncodeToOgg(std::shared_ptr<platform::AudioClip> clip, float startTime, float duration,
                                         std::string outputPath, std::function<void(float)> progressCallback,
                                         std::shared_ptr<OggEncodeOutcome> outcome = nullptr);

    // The per-channel input the encoder gets: the window's samples and the
    // padding through 16 bits, cut to a multiple of 512 frames.
    static std::vector<std::vector<float>> PrepareChannels(const std::vector<float>& interleaved, int frequency,
                                                           int channels, float startTime, float duration);
    static int16_t ToSixteenBit(float v);

    // Writes out the pages ready so far (with `force`, an unfinished one too).
    static void FlushPages(platform::OggVorbisEncoder& oggStream, bool force);
};

}  // namespace zt
