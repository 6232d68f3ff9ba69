#include "core/core_sounds.h"

#include "foundation/audio_manager.h"

namespace zt {

void CoreSounds::Play(const std::string& name, double dspTime, float volume, int priority) {
    if (playHook) playHook(name, dspTime, volume, priority);
    else AudioManager::Play(name, dspTime, volume, priority);
}

void CoreSounds::StopAllSounds() {
    if (stopAllHook) stopAllHook();
    else if (AudioManager* am = AudioManager::Instance()) am->StopAllSounds();
}

}  // namespace zt
