// Named one-shot sounds at audio-clock times, as the song clock queues its hit
// sounds, countdown ticks and ending cymbal: the scene's audio manager plays
// them. A test or a tool may route them elsewhere through the two hooks.
#pragma once
#include <functional>
#include <string>

namespace zt {

class CoreSounds {
public:
    static void Play(const std::string& name, double dspTime, float volume, int priority);
    static void StopAllSounds();
};

}  // namespace zt
