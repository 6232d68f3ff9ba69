// The portal of the selected level: its texts, statistics, links, preview
// image and song preview, opened and closed with their animations.
#include "menus/cls_scene.h"

#include <algorithm>
#include <filesystem>

#include "core/portal_travel.h"
#include "core/scr_flash.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/song_loading.h"
#include "menus/cls_build.h"
#include "menus/cls_common.h"
#include "menus/cls_texts.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/desktop/file_dialog.h"
#include "platform/text/rich_text.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"

namespace zt {

namespace fs = std::filesystem;
using namespace platform;
using namespace cls_detail;

namespace {

// Fades from the group's current alpha, so opening during a close continues from where it was. The
// CanvasGroup is added on first use.
void fadeGroup(const Handle<GameObject>& h, float alpha) {
    GameObject* g = h.get();
    if (!g) return;
    ui::CanvasGroup* cg = g->getOrAddComponent<ui::CanvasGroup>();
    tween::to([cg] { return cg->alpha(); }, [cg](float a) { cg->setAlpha(a); }, alpha, 0.5f).setLink(g);
}

}  // namespace

// Opens the portal for a level key and closes it for an empty one. changingLevel is cleared before
// any early return, so a deleted or unknown level cannot leave it set. Those returns also skip the
// fades at the end and leave the portal as it was.
void scnCLS::DisplayLevel(const std::string& levelKey) {
    changingLevel = false;
    const bool show = !levelKey.empty();
    if (show) {
        if (loadedLevelIsDeleted[levelKey]) return;
        const ClsEntry* e = entry(levelKey);
        if (!e) return;
        LevelData& level = *e->level;
        // Saved progress is looked up by the level's hash, not by the levelKey that names it in
        // the column.
        const std::string& hash = level.Hash();
        ClsTexts::Stats st;
        st.completion = Persistence::GetCustomWorldCompletion(hash);
        st.accuracy = Persistence::GetCustomWorldAccuracy(hash);
        st.attempts = Persistence::GetCustomWorldAttempts(hash);
        st.speedTrial = Persistence::GetCustomWorldSpeedTrial(hash);
        st.fewestCheckpoints = Persistence::GetCustomWorldMinDeaths(hash);
        const std::string stats = ClsTexts::StatsText(st);
        if (ui::Text* t = txtStats.get()) t->setText(stats);
        Log::info("CLS portal " + levelKey + ": " + replaced(platform::stripRichTags(stats), "\n", " / "));
        // Completion and accuracy light their lanterns at exactly 1, but the speed trial must be
        // above 1.
        ClsBuild::lanterns(*this, st.completion >= 1, st.accuracy >= 1, st.speedTrial > 1);
        if (ui::Text* t = txtWorldName.get())
            t->setText(ClsTexts::WorldNameText(ClsWorlds::LevelCount(e->dir), t->fontSize()));
        const std::string desc = level.levelDesc();
        if (ui::Text* t = txtDescription.get()) t->setText(desc.empty() ? "" : "\"" + ClsTexts::Plain(desc) + "\"");
        if (ui::Text* t = txtArtist.get()) t->setText(ClsTexts::Plain(level.artist()));
        // The level stores a percentage, so 80 becomes 0.8. LoadSong later passes this to the
        // preview player, so it has to be set before the song is loaded.
        currentSongVolume = float(level.volume()) / 100.0f;
        ClsBuild::mediaButtons(*this, ClsTexts::MediaLinks(level.artistLinks()));
        if (ui::Text* t = txtName.get()) t->setText(ClsTexts::Plain(level.song()));
        if (ui::Text* t = txtDifficulty.get()) t->setText(KvString::Get("cls.difficulty"));
        if (DifficultyIndicator* d = difficultyIndicator.get()) d->SetStars(level.difficulty());
        if (ui::Text* t = txtAuthor.get())
            t->setText(replaced(KvString::Get("cls.worldAuthor"), "[author]",
                                "<color=white>" + ClsTexts::Plain(level.author()) + "</color>"));
        // Each newly shown level restarts the delay, so scrolling quickly past several levels does
        // not load an image for each. The callback runs after this call has returned, hence its
        // own copies of the image name, key and file.
        imageDelay_.kill();
        const std::string image = level.previewImage();
        const std::string key = levelKey, file = e->mainFile();
        imageDelay_ = tween::value(0, 1, portalImageLoadDelay, [](float) {})
                          .setUpdate(true)
                          .setLink(gameObject())
                          .onComplete([this, image, key, file] {
                              std::string err;
                              auto path = LevelData::ResolveLevelFile(file, image, &err);
                              if (!image.empty() && path)
                                  LoadTexture(*path, key);
                              else if (PortalQuad* q = portalQuad.get())
                                  q->SetTexture(emptyTexture);
                          });
        if (GameObject* p = portalContainer.get())
            tween::scale(p->transform(), Vec3{1, 1, 1}, 0.5f).setEase(Ease::OutBack).setLink(p);
        if (PortalQuad* q = portalQuad.get()) q->Fade(1, 0.5f);
        if (level.seizureWarning())
            if (GameObject* w = seizureWarning.get()) {
                // The earlier scale tween is ended before the sign is reset to zero size and a 30
                // degree tilt. The reset is needed because closing leaves the sign active at
                // whatever scale it reached.
                warningTween_.kill();
                w->setActive(true);
                w->transform().setLocalScale({0, 0, 1});
                w->transform().setLocalEulerAngles({0, 0, 30});
                warningTween_ = tween::scale(w->transform(), Vec3{1, 1, 1}, 1.0f / 3).setEase(Ease::OutBack).setLink(w);
                tween::rotate(w->transform(), {0, 0, -30}, 0.5f).setEase(Ease::OutBack).setLink(w);
            }
    } else {
        if (GameObject* p = portalContainer.get())
            tween::scale(p->transform(), Vec3{0.85f, 0.85f, 1}, 0.5f).setEase(Ease::InOutSine).setLink(p);
        if (PortalQuad* q = portalQuad.get()) q->Fade(0, 0.5f);
        // Shrinks a sign that is showing; the pop-in tween must end first or both would write the
        // scale.
        if (GameObject* w = seizureWarning.get(); w && w->activeSelf()) {
            warningTween_.kill();
            tween::scale(w->transform(), Vec3{0, 0, 1}, 0.25f).setEase(Ease::InBack).setLink(w);
        }
    }
    fadeGroup(infoCanvas, show ? 1.0f : 0.0f);
    fadeGroup(entranceIcon, show ? 1.0f : 0.0f);
}

// Silences the preview with a fade and also calls off loading, so a song still on its way does not
// start for a level already left.
void scnCLS::StopCurrentLevelSong() {
    if (PreviewSongPlayer* p = previewSongPlayer.get(); p && p->playing()) p->Stop();
    if (AudioManager* a = audioManager()) a->StopLoadingMP3File();
}

// Loads a clip through the audio manager, then picks it up from audioLib under songKey. A key
// absent after loading means failure, and nothing is played or remembered.
void scnCLS::LoadSong(const std::string& path, const std::string& songKey) {
    AudioManager* a = audioManager();
    if (!a) return;
    a->LoadAudioClipExternal(path, true, 0);
    auto it = a->audioLib.find(songKey);
    if (it == a->audioLib.end()) {
        Log::warning("Couldn't load preview: " + songKey);
        return;
    }
    // The selection may have moved on by now. A clip that is no longer wanted is not played, but
    // it stays in the library for a quick return to its level.
    if (it->second && songKey == newSongKey) {
        const ClsEntry* e = entry(levelToSelect);
        if (PreviewSongPlayer* p = previewSongPlayer.get(); p && e)
            p->Play(it->second, float(e->level->previewSongStart()), float(e->level->previewSongDuration()),
                    currentSongVolume);
    } else {
        Log::info("song was quickly changed!");
    }
    // Keys are listed once, in the order they were first loaded, and playing a song again does not
    // move it back. A sixth key drops the first from the library; the player holds its own shared
    // pointer, so a clip it is using stays alive.
    if (std::find(lastSongsLoaded.begin(), lastSongsLoaded.end(), songKey) == lastSongsLoaded.end())
        lastSongsLoaded.push_back(songKey);
    while (lastSongsLoaded.size() > 5) {
        a->audioLib.erase(lastSongsLoaded.front());
        lastSongsLoaded.erase(lastSongsLoaded.begin());
    }
}

// Shows a level's preview image, reusing the texture if its key is already held. The texture is
// cached even when another level has since been selected, but the quad changes just for the
// current levelToSelect.
void scnCLS::LoadTexture(const std::string& path, const std::string& levelKey) {
    std::error_code ec;
    // The error code overload reports a bad path as false instead of throwing, and the portal then
    // falls back to the empty texture.
    if (!fs::is_regular_file(path, ec)) {
        Log::info("file doesnt exist: " + path);
        if (levelKey == levelToSelect)
            if (PortalQuad* q = portalQuad.get()) q->SetTexture(emptyTexture);
        return;
    }
    if (!imgHolder.customTextures.count(levelKey)) {
        imgHolder.AddTexture(levelKey, path, 512);
        lastTexturesLoaded.push_back(levelKey);
        // Keeps at most five textures, dropping the one loaded earliest. The new key was added at
        // the back, so it is not the one unloaded.
        while (lastTexturesLoaded.size() > 5) {
            imgHolder.UnloadTexture(lastTexturesLoaded.front());
            lastTexturesLoaded.erase(lastTexturesLoaded.begin());
        }
    }
    // Looked up after the additions and removals above, so the iterator is current. An entry
    // without a texture is replaced by emptyTexture, because SetTexture rejects null and would
    // leave the previous level's image showing.
    auto it = imgHolder.customTextures.find(levelKey);
    if (levelKey == levelToSelect)
        if (PortalQuad* q = portalQuad.get())
            q->SetTexture(it != imgHolder.customTextures.end() && it->second.texture ? it->second.texture
                                                                                     : emptyTexture);
}

}  // namespace zt
