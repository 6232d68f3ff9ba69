// The files a level names beside itself. The song goes into the scene's clip
// cache and onto the song clock; background and decoration images into the
// player's image cache, shown by the custom background and the decorations;
// the background video into the video object's player.
#include <filesystem>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "effects/custom_background.h"
#include "effects/decorations.h"
#include "effects/ffx_custom_background_plus.h"
#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "core/scr_level_maker.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_enum.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "levels/custom_level.h"

#include "effects/video_background.h"
#include "levels/level_event_info.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/video/video_component.h"
#include "foundation/kv_utils.h"

namespace zt {

using namespace platform;
namespace P = prop;

namespace {

// The level's path for a file it names, or nothing (with a logged reason)
// when the name would lead out of the level's folder.
std::optional<std::string> levelFile(const std::string& levelPath, const std::string& name, const char* what) {
    // ResolveLevelFile puts its reason here, so the warning can name both the kind of file and the
    // cause. Callers still get nothing back and choose their own fallback, such as an empty path
    // for images or a notice for the song.
    std::string error;
    auto p = LevelData::ResolveLevelFile(levelPath, name, &error);
    if (!p) Log::warning(std::string("The level's ") + what + " is not loaded: " + error);
    return p;
}

// Whether the inspector has left a settings row on (rows are on by default).
bool settingEnabled(std::string_view group, std::string_view name) {
    // A group or row that is not found, or a row with a null entry, falls through to true, so a
    // missing settings table never switches a feature off.
    if (auto info = FindInfo(GCS::settingsInfo, group))
        for (const auto& [n, p] : info->propertiesInfo)
            if (n == name && p) return p->isEnabled;
    return true;
}

}  // namespace

// Reloads every file the level names, between a marking pass and a sweep. The order matters: the
// holder must exist before it is marked, and the sweep comes last, once the background, decoration
// and backdrop steps have named the images still in use. Standalone mode skips the marking because
// UpdateBackgroundSprites returns early there after its first run and would not name its images
// again.
void CustomLevel::ReloadAssets() {
    EnsureImageComponents();
    // What the level still names is marked again by the steps below.
    if (!GCS::standaloneLevelMode) imgHolder->MarkAllUnused();
    ReloadSong();
    UpdateBackgroundSprites();
    UpdateDecorationSprites();
    SetBackground();
    UpdateVideo();
    imgHolder->Unload(true);
}

// True while the coroutine started by ReloadSong is still running. The handle is tested first
// because no song may have been started yet.
bool CustomLevel::songLoading() const { return songRoutine_ && Routines::running(songRoutine_); }

// Chooses between three outcomes: no song named clears the clip silently, an unusable name goes
// through NoSong with a notice, and a usable path starts ReloadSongCo. The clip is therefore
// usually not in place when this returns; songLoading tells when the wait is over.
void CustomLevel::ReloadSong() {
    const std::string name = levelData.songFilename();
    if (name.empty()) {
        if (!currentSongKey.empty()) {
            if (AudioManager* am = audioManager()) am->audioLib.erase(currentSongKey);
            currentSongKey.clear();
        }
        if (scrConductor* c = scrConductor::instance())
            if (AudioSource* s = c->song.get()) s->setClip(nullptr);
        return;
    }
    auto path = levelFile(levelPath, name, "song");
    if (!path) {
        if (songRoutine_) Routines::stop(songRoutine_);
        NoSong("editor.notification.songNotFound");
        return;
    }
    // A streamed song is as long as the level needs.
    float length = 0;
    // The length is taken from the last floor's entry time and only when streaming. Without
    // streaming, or with no floors built, it stays 0.
    const bool streaming = GCS::standaloneLevelMode;
    if (streaming)
        if (scrLevelMaker* m = levelMaker.get(); m && !m->listFloors.empty() && m->listFloors.back())
            length = float(m->listFloors.back()->entryTime);
    // An earlier load is stopped first, so two coroutines never compete for the conductor's clip
    // and currentSongKey.
    if (songRoutine_) Routines::stop(songRoutine_);
    songRoutine_ = startRoutine(ReloadSongCo(ExternalClipKey(*path), *path, streaming, length));
}

// Loads one song and puts it on the conductor. The strings are taken by value because the
// coroutine outlives ReloadSong's locals across the wait; references would dangle.
Routine CustomLevel::ReloadSongCo(std::string key, std::string path, bool streaming, float length) {
    // The song in place stays while its key is the same.
    if (key == currentSongKey) co_return;
    AudioManager* am = audioManager();
    if (!am) co_return;
    if (!currentSongKey.empty()) am->audioLib.erase(currentSongKey);
    auto result = std::make_shared<KvAudioLoadResult>();
    co_await am->FindOrLoadAudioClipExternal(path, streaming, length, result);
    // The manager is fetched again because it may have gone during the wait. If it has, the
    // iterator is only a placeholder, and the test of am below keeps it from being compared or
    // read.
    am = audioManager();
    auto it = am ? am->audioLib.find(key) : decltype(am->audioLib.end()){};
    if (am && it != am->audioLib.end() && it->second) {
        if (scrConductor* c = scrConductor::instance()) {
            if (!c->song) c->song = c->gameObject()->getComponent<AudioSource>();
            if (AudioSource* s = c->song.get()) s->setClip(it->second);
        }
        // The key is recorded only once its clip was found in the library, since the early return
        // at the top takes an equal key to mean the song is in place.
        currentSongKey = key;
    } else {
        Log::warning("The song \"" + levelData.songFilename() + "\" could not be loaded (" +
                     std::string(enumName(result->type)) + "): the level plays without music");
        // A file that is there but is no song the player can fix otherwise than
        // a missing one: the notice says what the file is and why it cannot play.
        const bool missing = result->type == KvAudioLoadType::ErrorFileNotFound && result->reasonKey.empty();
        NoSong(missing ? "editor.notification.songNotFound" : "editor.notification.songUnreadable", result->Reason());
    }
}

// Leaves the level without music: the library entry, the key and the conductor's clip are all
// dropped, then the player is told. The notice text has its "[file]" replaced by the song's name,
// and a reason, when given, follows on a line of its own.
void CustomLevel::NoSong(const char* noticeKey, const std::string& reason) {
    if (!currentSongKey.empty()) {
        if (AudioManager* am = audioManager()) am->audioLib.erase(currentSongKey);
        currentSongKey.clear();
    }
    if (scrConductor* c = scrConductor::instance())
        if (AudioSource* s = c->song.get()) s->setClip(nullptr);
    std::string text = KvUtils::ReplaceAll(KvString::Get(noticeKey), "[file]", levelData.songFilename());
    if (!reason.empty()) text += "\n" + reason;
    SceneLink::levelNotice(text);
}

// Gives the image holder each picture named by a playable CustomBackground event, under the name
// used in the level. In standalone mode this happens once; otherwise each call repeats it, which
// ReloadAssets relies on after marking everything unused.
void CustomLevel::UpdateBackgroundSprites() {
    if (GCS::standaloneLevelMode && backgroundsLoaded) return;
    EnsureImageComponents();
    for (const auto& e : levelData.levelEvents)
        if (e && e->IsPlayable() && e->eventType == LevelEventType::CustomBackground) {
            const std::string img = e->GetString(P::CustomBackground_bgImage);
            if (img.empty()) continue;
            // A name leading out of the folder still gets its (empty) entry,
            // so the background effect finds what it looks for.
            auto path = levelFile(levelPath, img, "background image");
            imgHolder->AddSprite(img, path.value_or(std::string()));
        }
    backgroundsLoaded = true;
}

// Rebuilds the decorations from the level's events and loads their images on the way. Without a
// decoration manager the images are still loaded, but nothing is placed.
void CustomLevel::UpdateDecorationSprites() {
    EnsureImageComponents();
    // Outside speed trial mode the images are named again on each call. In speed trial mode the
    // flag survives, so a standalone replay rebuilds the decorations without going through the
    // image files again.
    if (!GCS::speedTrialMode) spritesLoaded = false;
    scrDecorationManager* dm = decHolder ? decHolder->getComponent<scrDecorationManager>() : nullptr;
    // The old decorations go first, since the loop below adds one for each event and would
    // otherwise double them.
    if (dm) dm->ClearDecorations();
    scrController* ctl = scrController::instance();
    scrLevelMaker* maker = levelMaker.get();
    for (const auto& e : levelData.levelEvents) {
        if (!e || !e->IsPlayable() || e->eventType != LevelEventType::AddDecoration) continue;
        const std::string img = e->GetString(P::AddDecoration_decorationImage);
        if (!img.empty() && !spritesLoaded) {
            auto path = levelFile(levelPath, img, "decoration image");
            imgHolder->AddSprite(img, path.value_or(std::string()));
        }
        if (!dm) continue;
        // Positions and pivots are stored in tiles and turned into world units here. Scale is
        // stored in percent, so 150 becomes 1.5 on both axes.
        Vec2 pos = e->GetVector2(P::AddDecoration_position) * tileSize;
        const Vec2 pivot = e->GetVector2(P::AddDecoration_pivotOffset) * tileSize;
        const float rotation = e->GetFloatThroughText(P::AddDecoration_rotation.name);
        const float scale = e->GetFloatThroughText(P::AddDecoration_scale.name) / 100.0f;
        scrPlanet* follow = nullptr;
        switch (e->GetEnum<DecPlacementType>(P::AddDecoration_relativeTo)) {
            // The offset is added to the tile's world position: a tile at (6, 0) with a scaled
            // offset of (1.5, 3) gives (7.5, 3). A floor index outside the list leaves the offset
            // alone as the position.
            case DecPlacementType::Tile:
                if (maker && e->floor >= 0 && e->floor < int(maker->listFloors.size()))
                    if (scrFloor* f = maker->listFloors[size_t(e->floor)].get()) {
                        const Vec3 fp = f->transform().position();
                        pos += Vec2{fp.x, fp.y};
                    }
                break;
            // For a planet, pos stays a bare offset and the planet itself is handed over to be
            // followed. With no controller, follow is null.
            case DecPlacementType::RedPlanet: follow = ctl ? ctl->redPlanet.get() : nullptr; break;
            case DecPlacementType::BluePlanet: follow = ctl ? ctl->bluePlanet.get() : nullptr; break;
            default: break;
        }
        dm->AddDecoration(e->GetString(P::AddDecoration_tag), img, pos, pivot, {scale, scale},
                          rotation, e->GetInt(P::AddDecoration_depth), follow);
    }
    // Set only after the loop, because the loop reads the flag for each event; setting it earlier
    // would skip the remaining images.
    if (GCS::standaloneLevelMode) spritesLoaded = true;
}

// Applies the level's own backdrop: colour first, then the image or the plain background. The
// editor's backdrop object is shown exactly when no image is named, even if a named one cannot be
// resolved.
void CustomLevel::SetBackground() {
    EnsureImageComponents();
    ffxCustomBackgroundPlus::SetBackgroundColour(levelData.backgroundColor());
    scrCustomBackgroundSprite* bg = custBG.get();
    const std::string img = levelData.bgImage();
    if (img.empty()) {
        if (bg) {
            bg->baseSprite = nullptr;
            bg->SetPlainBG();
        }
        if (GameObject* e = editorBG.get()) e->setActive(true);
        return;
    }
    auto path = levelFile(levelPath, img, "background image");
    if (bg) {
        // SetBaseSprite comes first because the next call reads baseSprite.
        bg->SetBaseSprite(path.value_or(std::string()), img);
        bg->SetCustomBG(bg->baseSprite, levelData.bgImageColor(), levelData.bgTiling(), levelData.bgLooping(),
                        levelData.bgFitScreen(), levelData.unscaledSize(), levelData.bgLockRot());
        if (scrParallax* p = bg->parallax.get()) {
            // With the parallax row switched off, both multipliers become 1 instead of the level's
            // values.
            const Vec2 m = settingEnabled("BackgroundSettings", "parallax") ? levelData.bgParallax() : Vec2{1, 1};
            p->multiplier_x = m.x;
            p->multiplier_y = m.y;
        }
    }
    if (GameObject* e = editorBG.get()) e->setActive(false);
}

// Puts the starting backdrop back from the sprite SetBackground left in baseSprite, without
// resolving or loading a file. With no such sprite it shows the plain background and the editor's
// backdrop object.
void CustomLevel::SetStartingBG() {
    EnsureImageComponents();
    scrCustomBackgroundSprite* bg = custBG.get();
    if (!bg || !bg->baseSprite) {
        if (bg) bg->SetPlainBG();
        if (GameObject* e = editorBG.get()) e->setActive(true);
        return;
    }
    if (GameObject* e = editorBG.get()) e->setActive(false);
    bg->SetCustomBG(bg->baseSprite, levelData.bgImageColor(), levelData.bgTiling(), levelData.bgLooping(),
                    levelData.bgFitScreen(), levelData.unscaledSize(), levelData.bgLockRot());
    // The same parallax as the level's load gives: a reset must not change it.
    if (scrParallax* p = bg->parallax.get()) {
        const Vec2 m = settingEnabled("BackgroundSettings", "parallax") ? levelData.bgParallax() : Vec2{1, 1};
        p->multiplier_x = m.x;
        p->multiplier_y = m.y;
    }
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
    // A rejected name and an absent file end the same way. The message shows the resolved path, or
    // the bare name when there is none.
    if (!path || !KvFile::Exists(*path)) {
        printes("Video does not exist in path " + path.value_or(name));
        return;
    }
    if (!v) return;
    auto* bg = v->getOrAddComponent<scrVideoBackground>();
    VideoPlayerComponent* video = bg->video.get();
    // Playback is stopped before the address changes. The file is then prepared and stopped again,
    // so it is opened ahead of time but not left playing. A failed prepare is only logged, and the
    // looping setting is still applied.
    bg->Stop();
    video->setUrl(*path);
    if (!video->prepare())
        Log::warning("The background video \"" + name + "\" could not be opened: " + video->player().lastError());
    video->stop();
    video->setLooping(levelData.loopVideo());
}

// Creates what is missing and links it up; repeated calls are harmless, so the image steps each
// begin with it. The background and the decoration manager share one holder, which is how images
// added here under a level's name are found by both.
void CustomLevel::EnsureImageComponents() {
    if (!imgHolder) imgHolder = std::make_shared<scrExtImgHolder>();
    if (!custBG) {
        // An existing background in the scene is adopted before a new one is created, so there are
        // not two.
        custBG = scrCustomBackgroundSprite::instance();
        if (!custBG) custBG = scrCustomBackgroundSprite::Create();
    }
    if (scrCustomBackgroundSprite* bg = custBG.get()) {
        bg->imgHolder = imgHolder;
        bg->editorBG = editorBG;
        bg->videoBG = videoBG;
    }
    if (GameObject* h = decHolder.get()) h->getOrAddComponent<scrDecorationManager>()->imageHolder = imgHolder;
}

// The holder is created on first need, so a level that never reached EnsureImageComponents has
// nothing to unload.
void CustomLevel::Unload() {
    if (imgHolder) imgHolder->Unload(false);
}

}  // namespace zt
