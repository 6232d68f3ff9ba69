// AudioManager: the sound service of the current scene. Plays built-in clips
// on one-shot sources scheduled on the audio clock, keeps the clip cache that
// song loading fills, fades registered music tracks, and sweeps finished
// sources every frame. Each scene finds or creates its own.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "foundation/song_loading.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace zt {

class AudioManager : public QorBase {
public:
    static AudioManager* Instance();

    // The cache. Dropping an entry frees nothing that is still playing: sources
    // and the mixer hold their clips themselves.
    std::map<std::string, std::shared_ptr<platform::AudioClip>> audioLib;
    std::vector<std::shared_ptr<KvMP3Stream>> kvMP3Streams;
    std::vector<platform::Handle<platform::AudioSource>> liveSources;
    std::string audioSourcePrefab;  // template of a one-shot source; "Audio Source" when unset
    std::vector<platform::Handle<platform::AudioSource>> musicTracks;
    std::vector<bool> tracksActive;
    float maxMusicVol = 0.4f;
    platform::Handle<platform::GameObject> audioSourceContainer;
    std::shared_ptr<AudioClipData> audioClipData;

    void awake() override;
    void update() override;

    std::shared_ptr<platform::AudioClip> FindOrLoadAudioClip(const std::string& clipName);
    platform::AudioSource* MakeSource(const std::string& clipName,
                                      std::shared_ptr<platform::AudioClip> customClip = nullptr);
    static void Play(const std::string& snd, double time, float volume = 1.0f, int priority = 128);
    static platform::AudioSource* PlayExternal(std::shared_ptr<platform::AudioClip> customClip, double time,
                                               float volume = 1.0f);
    platform::AudioSource* _PlayImmediately(const std::string& snd, float volume = 1.0f,
                                            bool ignoreListenerPause = false);
    void StopAllSounds();
    void MuteAllSounds();
    void UnmuteAllSounds();
    void AddMusicTrack(platform::AudioSource* audioSource, bool playing);
    void SetTrackActivity(int trackNum, bool newState);
    void FlushData();
    void StopLoadingMP3File();

    // Loads a song file into the cache under ExternalClipKey(path); `result`
    // (when given) receives the outcome. Runs to its end within the call: the
    // engine's file loading here is synchronous, so there is nothing to wait for.
    platform::Routine FindOrLoadAudioClipExternal(std::string path, bool mp3Streaming, float length,
                                                  std::shared_ptr<KvAudioLoadResult> result = nullptr);
    // The same as a plain call.
    KvAudioLoadResult LoadAudioClipExternal(const std::string& path, bool mp3Streaming, float length);

    // The one-shot source template, registered on first use unless the scene
    // brought its own.
    static void RegisterDefaultSourceTemplate();

private:
    static inline platform::Handle<AudioManager> _instance;
};

}  // namespace zt
