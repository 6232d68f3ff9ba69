/*
 * Forwards named sound requests to the audio manager; stopping all sounds does nothing while no
 * manager exists.
 */
#include "core/core_sounds.h"

#include "foundation/audio_manager.h"

namespace zt {

void CoreSounds::Play(const std::string& name, double dspTime, float volume, int priority) {
    AudioManager::Play(name, dspTime, volume, priority);
}

void CoreSounds::StopAllSounds() {
    if (AudioManager* am = AudioManager::Instance()) am->StopAllSounds();
}

}  // namespace zt
