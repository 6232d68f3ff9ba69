// The game's built-in sounds (hit sounds, cymbal, menu sounds), synthesised by
// simple deterministic DSP so that tools/sounds can regenerate assets/Audio/.
#pragma once
#include <string>
#include <vector>

namespace zt::platform {

struct BuiltinSound {
    std::string name;  // resource name under "Audio/", e.g. "sndHat"
    bool ogg;          // long sounds are stored as Ogg Vorbis to stay small
};

// Every built-in sound, in a fixed order.
const std::vector<BuiltinSound>& builtinSounds();

// Mono samples of a built-in sound at `rate`; empty for an unknown name. The same
// name and rate always give the same samples. Hit sounds start on their first
// sample, so a sound scheduled at a beat is heard on it.
std::vector<float> synthesizeBuiltinSound(const std::string& name, int rate = 44100);

}  // namespace zt::platform
