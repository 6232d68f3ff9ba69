// A click on every beat, a higher one on the first of each bar: the song of
// the small scenes that lay a path out without a level's music.
#pragma once
#include <memory>

#include "platform/audio/audio_clip.h"

namespace zt::scenes {

std::shared_ptr<platform::AudioClip> clickTrack(float bpm, double seconds, int rate);

}  // namespace zt::scenes
