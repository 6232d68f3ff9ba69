// Loading clips from local files, whole or streamed, and the "Audio/..." resources.
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/decoders.h"

namespace zt::platform {

struct AudioLoadResult {
    AudioLoadStatus status = AudioLoadStatus::FileNotFound;
    std::shared_ptr<AudioClip> clip;
    std::string message;
    explicit operator bool() const { return status == AudioLoadStatus::Ok && clip; }
};

// A local path, or a "file://" address of one; any other scheme is refused
// (UnsupportedAddress). A streamed clip decodes while it plays, on the audio
// thread; a decode error there ends the clip. The clip is named after the file.
AudioLoadResult loadAudioClip(const std::string& pathOrAddress, AudioType type = AudioType::Auto,
                              bool streamed = false);

// The local path behind an address: "file://" is stripped, plain paths pass,
// any other "scheme://" gives false.
bool localPathOf(const std::string& address, std::string& path);

// Makes Resources::load<AudioClip>("Audio/sndHat") read assets/Audio/sndHat.ogg or .wav.
void registerAudioClipLoader();

}  // namespace zt::platform
