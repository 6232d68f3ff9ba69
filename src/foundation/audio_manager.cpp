/*
 * Plays one-shot sounds through sources it spawns, and fades music tracks handed to it. The play
 * calls go through MakeSource(), which lists the source in liveSources; update() destroys it once
 * its clip has run out. Music uses two parallel vectors, musicTracks and tracksActive, whose
 * entries must be added and erased together. Loaded clips stay in audioLib until FlushData()
 * empties it.
 */
#include "foundation/audio_manager.h"

#include <malloc.h>

#include <algorithm>

#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace zt::platform;

namespace zt {

AudioManager* QorBase::audioManager() { return AudioManager::Instance(); }

namespace {
bool memoryReleaseDue = false;
}  // namespace

void QorBase::FlushUnusedMemory() {
    if (AudioManager* am = audioManager()) am->FlushData();
    // Only marks the heap trim as due, so several flushes before the next ReleaseUnusedMemory()
    // cost a single trim.
    memoryReleaseDue = true;
}

void QorBase::ReleaseUnusedMemory() {
    if (!memoryReleaseDue) return;
    memoryReleaseDue = false;
    malloc_trim(0);
}

AudioManager* AudioManager::Instance() {
    if (AudioManager* am = _instance.get()) return am;
    AudioManager* found = nullptr;
    if (GameObject* go = GameObject::find("AudioManager")) found = go->getComponent<AudioManager>();
    // Reached also when an object of that name exists without the component; a second object is
    // then created.
    if (!found) found = GameObject::create("AudioManager")->addComponent<AudioManager>();
    _instance = found;
    return found;
}

void AudioManager::RegisterDefaultSourceTemplate() {
    // A template already registered under this name is kept.
    if (Templates::has("Audio Source")) return;
    Templates::registerTemplate("Audio Source", [](Transform* parent) {
        GameObject* go = GameObject::create("Audio Source", parent);
        go->addComponent<AudioSource>();
        return go;
    });
}

void AudioManager::awake() {
    _instance = this;
    if (audioSourcePrefab.empty()) {
        audioSourcePrefab = "Audio Source";
        RegisterDefaultSourceTemplate();
    }
    audioSourceContainer = KvUtils::SpawnIfNotFound("AudioSource Container");
}

std::shared_ptr<AudioClip> AudioManager::FindOrLoadAudioClip(const std::string& clipName) {
    auto it = audioLib.find(clipName);
    if (it != audioLib.end()) return it->second;
    auto clip = Resources::load<AudioClip>("Audio/" + clipName);
    // A failed load is not cached, so the next request for the same name tries again.
    if (clip) audioLib[clipName] = clip;
    return clip;
}

AudioSource* AudioManager::MakeSource(const std::string& clipName, std::shared_ptr<AudioClip> customClip) {
    GameObject* go = Templates::has(audioSourcePrefab) ? Templates::instantiate(audioSourcePrefab) : nullptr;
    // Covers both an unknown template name and a template that yields nothing.
    if (!go) go = GameObject::create("Audio Source");
    go->transform().setPosition({0, 0, 0});
    go->transform().setRotation(Quat{});
    go->setName(customClip ? "Audio Source (Custom)" : "Audio Source (" + clipName + ")");
    AudioSource* src = go->getOrAddComponent<AudioSource>();
    liveSources.emplace_back(src);
    if (GameObject* c = audioSourceContainer.get()) go->transform().setParent(&c->transform(), true);
    // The clip is moved from only here, after the object's name has been chosen by testing it.
    src->setClip(customClip ? std::move(customClip) : FindOrLoadAudioClip(clipName));
    return src;
}

void AudioManager::Play(const std::string& snd, double time, float volume, int priority) {
    AudioSource* src = Instance()->MakeSource(snd);
    src->setPitch(1.0f);
    src->setVolume(volume);
    src->setPriority(priority);
    src->playScheduled(time);
}

AudioSource* AudioManager::PlayExternal(std::shared_ptr<AudioClip> customClip, double time, float volume) {
    AudioSource* src = Instance()->MakeSource("", std::move(customClip));
    src->setVolume(volume);
    src->playScheduled(time);
    return src;
}

AudioSource* AudioManager::_PlayImmediately(const std::string& snd, float volume, bool ignoreListenerPause) {
    AudioSource* src = MakeSource(snd);
    src->setVolume(volume);
    src->setIgnoreListenerPause(ignoreListenerPause);
    src->play();
    return src;
}

void AudioManager::StopAllSounds() {
    // Destroying takes effect at the end of the frame; stopping first makes a
    // sound scheduled for the next audio buffer silent at once.
    for (auto& h : liveSources)
        if (AudioSource* s = h.get()) {
            s->stop();
            GameObject::destroy(s->gameObject());
        }
    liveSources = {};
}

void AudioManager::MuteAllSounds() {
    // The loop below dereferences each handle unchecked, so the dead ones have to go first.
    std::erase_if(liveSources, [](const Handle<AudioSource>& h) { return !h; });
    for (auto& h : liveSources) h->setVolume(0);
}

void AudioManager::UnmuteAllSounds() {
    std::erase_if(liveSources, [](const Handle<AudioSource>& h) { return !h; });
    for (auto& h : liveSources) h->setVolume(maxMusicVol);
}

void AudioManager::AddMusicTrack(AudioSource* audioSource, bool playing) {
    musicTracks.emplace_back(audioSource);
    tracksActive.push_back(playing);
}

// trackNum is a position in the current list: when update() erases a track, those after it move
// down by one.
void AudioManager::SetTrackActivity(int trackNum, bool newState) {
    if (trackNum >= 0 && trackNum < int(tracksActive.size())) {
        tracksActive[size_t(trackNum)] = newState;
        return;
    }
    Log::warning("[AudioManager]\n\tTried to alter a track that does not exist.\n");
}

void AudioManager::FlushData() {
    audioLib.clear();
    kvMP3Streams.clear();
    // Sources share ownership of their clips, so emptying the cache alone would not free a clip
    // that a source still holds.
    for (auto* list : {&liveSources, &musicTracks})
        for (auto& h : *list)
            if (AudioSource* s = h.get()) s->setClip(nullptr);
}

void AudioManager::StopLoadingMP3File() {
    if (!audioClipData) return;
    audioClipData->StopLoading();
    audioClipData.reset();
}

void AudioManager::update() {
    for (auto& s : kvMP3Streams)
        if (s && s->takeEofNote())
            Log::dev("Closed stream because EOF, timesBytesReturned: " + std::to_string(s->timesBytesReturned));
    // One-shot sources: drop the dead and the clipless, destroy the finished.
    for (size_t i = 0; i < liveSources.size();) {
        // The index advances only when nothing is erased, since erasing moves the next source into
        // the same slot.
        AudioSource* s = liveSources[i].get();
        std::shared_ptr<AudioClip> clip = s ? s->clip() : nullptr;
        if (!s || !clip) {
            // Not playing is not enough to count as finished: a 2 s clip paused at 0.8 s has a
            // time below its length and stays.
            liveSources.erase(liveSources.begin() + long(i));
        } else if (!s->isPlaying() && s->time() >= clip->length()) {
            GameObject::destroy(s->gameObject());
            liveSources.erase(liveSources.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Music tracks that stopped go 3.5 s later.
    for (size_t i = 0; i < musicTracks.size();) {
        AudioSource* s = musicTracks[i].get();
        if (s && s->isPlaying()) {
            ++i;
            continue;
        }
        if (s)
            startRoutine([](Handle<GameObject> go) -> Routine {
                co_await waitSeconds(3.5f);
                if (GameObject* g = go.get()) GameObject::destroy(g);
            }(Handle<GameObject>(s->gameObject())));
        musicTracks.erase(musicTracks.begin() + long(i));
        tracksActive.erase(tracksActive.begin() + long(i));
    }
    const float t = Time::deltaTime();
    for (size_t i = 0; i < musicTracks.size(); ++i) {
        AudioSource* s = musicTracks[i].get();
        if (!s) continue;
        float v = s->volume();
        if (tracksActive[i]) {
            // Closes a share of the remaining gap each frame: at full volume 1, volume 0.5 and a
            // 0.02 s frame, it adds 0.5 x 0.015 = 0.0075. Such steps shrink without ever arriving,
            // so the last 0.1 is a jump. The cap at 1 stops a long frame from overshooting.
            if (v < maxMusicVol - 0.1f) s->setVolume(v + (maxMusicVol - v) * std::min(1.0f, 0.75f * t));
            else s->setVolume(maxMusicVol);
        } else {
            // Fades out faster than in, without the 0.75 factor: 0.5 falls to 0.49 in a 0.02 s
            // frame, and from 0.05 down it is cut to 0.
            if (v > 0.05f) s->setVolume(v + (0.0f - v) * std::min(1.0f, t));
            else s->setVolume(0);
        }
    }
}

}  // namespace zt
