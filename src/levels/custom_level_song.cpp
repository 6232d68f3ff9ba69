// The files a level names beside itself. The song goes into the scene's clip
// cache and onto the song clock; background and decoration images and the
// background video are checked to lie inside the level's folder and wait for
// the floor effects that show them.
#include <filesystem>

#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_enum.h"
#include "foundation/kv_file.h"
#include "levels/custom_level.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;
namespace P = prop;

namespace {

// The level's path for a file it names, or nothing (with a logged reason)
// when the name would lead out of the level's folder.
std::optional<std::string> levelFile(const std::string& levelPath, const std::string& name, const char* what) {
    std::string error;
    auto p = LevelData::ResolveLevelFile(levelPath, name, &error);
    if (!p) Log::warning(std::string("The level's ") + what + " is not loaded: " + error);
    return p;
}

}  // namespace

void CustomLevel::ReloadAssets() {
    ReloadSong();
    UpdateBackgroundSprites();
    UpdateDecorationSprites();
    SetBackground();
    UpdateVideo();
}

bool CustomLevel::songLoading() const { return songRoutine_ && Routines::running(songRoutine_); }

void CustomLevel::ReloadSong() {
    const std::string name = levelData.songFilename();
    if (name.empty()) {
        if (!currentSongKey.empty()) {
            if (AudioManager* am = audioManager()) am->audioLib.erase(currentSongKey);
            currentSongKey.clear();
        }
        if (scrConductor* c = conductor())
            if (AudioSource* s = c->song.get()) s->setClip(nullptr);
        return;
    }
    auto path = levelFile(levelPath, name, "song");
    if (!path) return;
    // A streamed song is as long as the level needs.
    float length = 0;
    const bool streaming = GCS::standaloneLevelMode;
    if (streaming)
        if (scrLevelMaker* m = levelMaker.get(); m && !m->listFloors.empty() && m->listFloors.back())
            length = float(m->listFloors.back()->entryTime);
    if (songRoutine_) Routines::stop(songRoutine_);
    songRoutine_ = startRoutine(ReloadSongCo(ExternalClipKey(*path), *path, streaming, length));
}

Routine CustomLevel::ReloadSongCo(std::string key, std::string path, bool streaming, float length) {
    // The song in place stays while its key is the same.
    if (key == currentSongKey) co_return;
    AudioManager* am = audioManager();
    if (!am) co_return;
    if (!currentSongKey.empty()) am->audioLib.erase(currentSongKey);
    auto result = std::make_shared<KvAudioLoadResult>();
    co_await am->FindOrLoadAudioClipExternal(path, streaming, length, result);
    am = audioManager();
    auto it = am ? am->audioLib.find(key) : decltype(am->audioLib.end()){};
    if (am && it != am->audioLib.end() && it->second) {
        if (scrConductor* c = conductor()) {
            if (!c->song) c->song = c->gameObject()->getComponent<AudioSource>();
            if (AudioSource* s = c->song.get()) s->setClip(it->second);
        }
        currentSongKey = key;
    } else {
        currentSongKey.clear();
        if (scrConductor* c = conductor())
            if (AudioSource* s = c->song.get()) s->setClip(nullptr);
        Log::warning("The song \"" + levelData.songFilename() + "\" could not be loaded (" +
                     std::string(enumName(result->type)) + "): the level plays without music");
    }
}

void CustomLevel::UpdateBackgroundSprites() {
    if (GCS::standaloneLevelMode && backgroundsLoaded) return;
    for (const auto& e : levelData.levelEvents)
        if (e && e->eventType == LevelEventType::CustomBackground) {
            const std::string img = e->GetString(P::CustomBackground_bgImage);
            if (!img.empty()) levelFile(levelPath, img, "background image");
        }
    backgroundsLoaded = true;
}

void CustomLevel::UpdateDecorationSprites() {
    if (!GCS::speedTrialMode) spritesLoaded = false;
    for (const auto& e : levelData.levelEvents)
        if (e && e->eventType == LevelEventType::AddDecoration && !spritesLoaded) {
            const std::string img = e->GetString(P::AddDecoration_decorationImage);
            if (!img.empty()) levelFile(levelPath, img, "decoration image");
        }
    if (GCS::standaloneLevelMode) spritesLoaded = true;
}

void CustomLevel::SetBackground() {
    if (GameObject* cam = GameObject::findWithTag("MainCamera"))
        if (Camera* c = cam->getComponent<Camera>()) c->setBackgroundColor(levelData.backgroundColor());
    const std::string img = levelData.bgImage();
    if (!img.empty()) levelFile(levelPath, img, "background image");
    if (GameObject* bg = editorBG.get()) bg->setActive(true);
}

void CustomLevel::SetStartingBG() {
    if (GameObject* bg = editorBG.get()) bg->setActive(true);
}

void CustomLevel::UpdateVideo() {
    GameObject* v = videoBG.get();
    const std::string name = levelData.bgVideo();
    if (name.empty()) {
        if (v) v->setActive(false);
        return;
    }
    if (v) v->setActive(true);
    auto path = levelFile(levelPath, name, "background video");
    if (path && !KvFile::Exists(*path)) printes("Video does not exist in path " + *path);
}

void CustomLevel::Unload() {}

}  // namespace zt
