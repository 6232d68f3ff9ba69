// The controller's flow: set-up and refresh, the column, moving and
// selecting, the portal's contents, and what the keys do. Building the
// interface objects is cls_build.cpp's.
#include "menus/cls_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/portal_travel.h"
#include "core/scr_flash.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/song_loading.h"
#include "menus/cls_build.h"
#include "menus/cls_texts.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/desktop/file_dialog.h"
#include "platform/input/input.h"
#include "platform/text/rich_text.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"

namespace zt {

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

std::string normal(const std::string& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? fs::path(p) : c).lexically_normal().string();
}

void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get()) g->setActive(on);
}

void fadeGroup(const Handle<GameObject>& h, float alpha) {
    GameObject* g = h.get();
    if (!g) return;
    ui::CanvasGroup* cg = g->getOrAddComponent<ui::CanvasGroup>();
    tween::to([cg] { return cg->alpha(); }, [cg](float a) { cg->setAlpha(a); }, alpha, 0.5f).setLink(g);
}

// The keys that go into the selected level: the usual press keys and any
// letter the select does not use itself (R, S, W, I steer it).
bool enterKeyDown() {
    for (Key k : {Key::Space, Key::Return, Key::KeypadEnter, Key::RightArrow})
        if (Input::getKeyDown(k)) return true;
    for (int k = int(Key::A); k <= int(Key::Z); ++k)
        if (Key(k) != Key::R && Key(k) != Key::S && Key(k) != Key::W && Key(k) != Key::I && Input::getKeyDown(Key(k)))
            return true;
    return false;
}

}  // namespace

// ---- set-up

void scnCLS::awake() {
    Startup();
    Registered<scnCLS>::set(this);
    levelsDir = ClsWorlds::levelsDir();
}

void scnCLS::start() {
    if (Persistence::GetDisplayedCLSIntro()) {
        Refresh(true);
    } else {
        DisableCLS(true);
        setActive(introPanel, true);
    }
}

void scnCLS::onDestroy() {
    StopCurrentLevelSong();
    Registered<scnCLS>::clearIf(this);
}

void scnCLS::CloseIntro() {
    Persistence::SetDisplayedCLSIntro(true);
    Persistence::Save();
    DisableCLS(false);
    setActive(introPanel, false);
    Refresh(true);
}

std::set<std::string> scnCLS::deletedKeys() const {
    std::set<std::string> out;
    for (const auto& [k, gone] : loadedLevelIsDeleted)
        if (gone) out.insert(k);
    return out;
}

const ClsEntry* scnCLS::entry(const std::string& key) const {
    for (const ClsEntry& e : loadedLevels)
        if (e.key == key) return &e;
    return nullptr;
}

CustomLevelTile* scnCLS::tileAt(int index) const {
    if (index < 0 || index >= int(loadedLevelTiles.size())) return nullptr;
    return loadedLevelTiles[size_t(index)].get();
}

void scnCLS::Refresh(bool setup) {
    lastSongsLoaded.clear();
    lastTexturesLoaded.clear();
    if (!setup && levelCount > 0) {
        for (auto& t : loadedLevelTiles)
            if (t) GameObject::destroy(t->gameObject());
        for (Handle<clsGem>* g : {&gemTop, &gemBottom})
            if (*g) GameObject::destroy((*g)->gameObject());
        for (Handle<GameObject>* c : {&chainTop, &chainBottom})
            if (*c) GameObject::destroy(c->get());
        gemTop = gemBottom = currentGem = {};
        chainTop = chainBottom = {};
        loadedLevels.clear();
        loadedLevelDirs.clear();
        loadedLevelTiles.clear();
        levelCount = 0;
        visibleFrom_ = 0;
        visibleTo_ = -1;
    }
    ScanLevels(false, false);
    if (levelCount == 0) {
        DisableCLS(true);
    } else {
        DisableCLS(false);
        MakeFloor();
    }
    setActive(noLevelsPanel, levelCount == 0);
}

void scnCLS::ScanLevels(bool, bool) {
    loadedLevels = ClsWorlds::Scan(levelsDir, deletedKeys());
    for (const ClsEntry& e : loadedLevels) {
        loadedLevelDirs[e.key] = e.dir;
        loadedLevelIsDeleted[e.key] = false;
    }
    levelCount = int(loadedLevels.size());
}

std::vector<std::string> scnCLS::SortedLevelKeys(SortType sortType, bool descending) const {
    return ClsWorlds::SortedLevelKeys(loadedLevels, sortType, descending);
}

void scnCLS::MakeFloor() {
    if (levelCount == 0) {
        Log::info("There are no levels :(");
        return;
    }
    const std::vector<std::string> keys = SortedLevelKeys(sortingMethod, false);
    const std::string returning =
        GCS::customLevelPaths.empty() ? std::string() : normal(fs::path(GCS::customLevelPaths.back()).parent_path().string());
    CustomLevelTile* middle = nullptr;
    CustomLevelTile* back = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        const ClsEntry* e = entry(keys[i]);
        CustomLevelTile* t = ClsBuild::levelTile(*this, *e, int(i));
        loadedLevelTiles.push_back(Handle<CustomLevelTile>(t, t->lifeToken()));
        if (int(i) == levelCount / 2) middle = t;
        if (!returning.empty() && normal(e->dir) == returning) back = t;
        t->gameObject()->setActive(false);  // shown once the view reaches it
    }
    if (levelCount < levelCountForLoop) {
        chainTop = ClsBuild::chainEnd(*this, 1);
        chainBottom = ClsBuild::chainEnd(*this, -levelCount);
    } else {
        gemTopY = 1;
        gemBottomY = -levelCount;
        clsGem* top = ClsBuild::gem(*this, gemTopY, true);
        clsGem* bottom = ClsBuild::gem(*this, gemBottomY, false);
        gemTop = Handle<clsGem>(top, top->lifeToken());
        gemBottom = Handle<clsGem>(bottom, bottom->lifeToken());
    }
    SelectLevel(back ? back : middle, true);
}

// ---- moving and selecting

void scnCLS::MoveToFloorAtPosition(float y) {
    if ((gemTop && gemTop->moving) || (gemBottom && gemBottom->moving)) return;
    const int k = int(std::lround(y));
    if (CustomLevelTile* t = tileAt(-k)) {
        planetY = float(k);
        currentGem = {};
        currentTile = Handle<CustomLevelTile>(t, t->lifeToken());
        t->doEffect();
        return;
    }
    for (Handle<clsGem>* g : {&gemTop, &gemBottom})
        if (*g && int(std::lround((*g)->transform().localPosition().y / kUnit)) == k) {
            planetY = float(k);
            currentGem = *g;
            (*g)->doEffect();
            return;
        }
}

void scnCLS::ShiftPlanet(bool down) {
    MoveToFloorAtPosition(planetY + (down ? -1.0f : 1.0f));
    instantSelect = true;
}

void scnCLS::SelectLevel(CustomLevelTile* tile, bool snap) {
    if (!tile) return;
    if (snap) {
        cameraY = float(-tile->index);
        tile->Highlight(true, true);
        MoveToFloorAtPosition(float(-tile->index));
    }
    for (int i = visibleFrom_; i <= visibleTo_; ++i)
        if (CustomLevelTile* t = tileAt(i); t && t != tile) t->Highlight(false, snap);
    if (!changingLevel) DisplayLevel("");
    levelToSelect = tile->levelKey;
    StopCurrentLevelSong();
    levelTransitionTimer = 0;
    changingLevel = true;
}

// ---- the portal

void scnCLS::DisplayLevel(const std::string& levelKey) {
    changingLevel = false;
    const bool show = !levelKey.empty();
    if (show) {
        if (loadedLevelIsDeleted[levelKey]) return;
        const ClsEntry* e = entry(levelKey);
        if (!e) return;
        LevelData& level = *e->level;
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
        ClsBuild::lanterns(*this, st.completion >= 1, st.accuracy >= 1, st.speedTrial > 1);
        if (ui::Text* t = txtWorldName.get())
            t->setText(ClsTexts::WorldNameText(ClsWorlds::LevelCount(e->dir), t->fontSize()));
        const std::string desc = level.levelDesc();
        if (ui::Text* t = txtDescription.get()) t->setText(desc.empty() ? "" : "\"" + ClsTexts::Plain(desc) + "\"");
        if (ui::Text* t = txtArtist.get()) t->setText(ClsTexts::Plain(level.artist()));
        currentSongVolume = float(level.volume()) / 100.0f;
        ClsBuild::mediaButtons(*this, ClsTexts::MediaLinks(level.artistLinks()));
        if (ui::Text* t = txtName.get()) t->setText(ClsTexts::Plain(level.song()));
        if (ui::Text* t = txtDifficulty.get()) t->setText(KvString::Get("cls.difficulty"));
        if (DifficultyIndicator* d = difficultyIndicator.get()) d->SetStars(level.difficulty());
        if (ui::Text* t = txtAuthor.get())
            t->setText(replaced(KvString::Get("cls.worldAuthor"), "[author]",
                                "<color=white>" + ClsTexts::Plain(level.author()) + "</color>"));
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
        if (GameObject* w = seizureWarning.get(); w && w->activeSelf()) {
            warningTween_.kill();
            tween::scale(w->transform(), Vec3{0, 0, 1}, 0.25f).setEase(Ease::InBack).setLink(w);
        }
    }
    fadeGroup(infoCanvas, show ? 1.0f : 0.0f);
    fadeGroup(entranceIcon, show ? 1.0f : 0.0f);
}

void scnCLS::StopCurrentLevelSong() {
    if (PreviewSongPlayer* p = previewSongPlayer.get(); p && p->playing()) p->Stop();
    if (AudioManager* a = audioManager()) a->StopLoadingMP3File();
}

void scnCLS::LoadSong(const std::string& path, const std::string& songKey) {
    AudioManager* a = audioManager();
    if (!a) return;
    a->LoadAudioClipExternal(path, true, 0);
    auto it = a->audioLib.find(songKey);
    if (it == a->audioLib.end()) {
        Log::warning("Couldn't load preview: " + songKey);
        return;
    }
    if (it->second && songKey == newSongKey) {
        const ClsEntry* e = entry(levelToSelect);
        if (PreviewSongPlayer* p = previewSongPlayer.get(); p && e)
            p->Play(it->second, float(e->level->previewSongStart()), float(e->level->previewSongDuration()),
                    currentSongVolume);
    } else {
        Log::info("song was quickly changed!");
    }
    if (std::find(lastSongsLoaded.begin(), lastSongsLoaded.end(), songKey) == lastSongsLoaded.end())
        lastSongsLoaded.push_back(songKey);
    while (lastSongsLoaded.size() > 5) {
        a->audioLib.erase(lastSongsLoaded.front());
        lastSongsLoaded.erase(lastSongsLoaded.begin());
    }
}

void scnCLS::LoadTexture(const std::string& path, const std::string& levelKey) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Log::info("file doesnt exist: " + path);
        if (levelKey == levelToSelect)
            if (PortalQuad* q = portalQuad.get()) q->SetTexture(emptyTexture);
        return;
    }
    if (!imgHolder.customTextures.count(levelKey)) {
        imgHolder.AddTexture(levelKey, path, 512);
        lastTexturesLoaded.push_back(levelKey);
        while (lastTexturesLoaded.size() > 5) {
            imgHolder.UnloadTexture(lastTexturesLoaded.front());
            lastTexturesLoaded.erase(lastTexturesLoaded.begin());
        }
    }
    auto it = imgHolder.customTextures.find(levelKey);
    if (levelKey == levelToSelect)
        if (PortalQuad* q = portalQuad.get())
            q->SetTexture(it != imgHolder.customTextures.end() && it->second.texture ? it->second.texture
                                                                                     : emptyTexture);
}

// ---- what the keys do

void scnCLS::EnterLevel() {
    const ClsEntry* e = entry(levelToSelect);
    if (!e || loadedLevelIsDeleted[e->key] || entered_) return;
    const std::string why = e->level->CheckPlayable();
    if (!why.empty()) {
        showMessage(why);
        return;
    }
    entered_ = true;
    StopCurrentLevelSong();
    GCS::customLevelIndex = 0;
    GCS::speedTrialMode = speedTrial;
    if (AudioManager* a = audioManager()) a->StopLoadingMP3File();
    const std::string file = normal(e->mainFile());
    if (speedTrial) {
        GCS::nextSpeedRun = 1.1f;
        PortalTravel::LoadCustomLevel(file);
    } else {
        GCS::nextSpeedRun = 1.0f;
        PortalTravel::LoadCustomWorld(file);
    }
}

void scnCLS::BrowseZip() {
    desktop::OpenFileRequest req;
    req.title = KvString::Get("editor.dialog.importQorvanzip");
    req.startFolder = Persistence::GetLastUsedFolder();
    req.filters = {{KvString::Get("editor.dialog.qorvanzipDescription"), GCS::levelZipExtensions}};
    req.multiple = true;
    const desktop::DialogResult r = desktop::openFile(req);
    if (r.status == desktop::DialogStatus::NoDialog || r.status == desktop::DialogStatus::Failed) {
        showMessage(r.message);
        return;
    }
    if (!r || r.path().empty()) return;
    Persistence::UpdateLastUsedFolder(r.path());
    for (const std::string& zip : r.paths) UnpackZip(zip);
    Refresh(false);
}

void scnCLS::UnpackZip(const std::string& zip) {
    const std::string stem = fs::path(zip).stem().string();
    const ClsWorlds::ImportOutcome o = ClsWorlds::ImportPackage(zip, levelsDir, deletedKeys());
    if (!o.ok) {
        Log::error("Unzip failed: " + o.error);
        showMessage(replaced(KvString::Get("cls.importFailed"), "[reason]", o.error));
        return;
    }
    if (o.key != stem) Log::warning("Level not unpacked as \"" + stem + "\": Directory already exists! Made \"" + o.key + "\"");
    Log::info("Imported " + zip + " into " + levelsDir + "/" + o.key);
    showMessage(replaced(KvString::Get("cls.imported"), "[name]", o.key));
}

void scnCLS::ToggleSpeedTrial() {
    speedTrial = !speedTrial;
    scrFlash::Flash(Color::white(), 0.5f);
    if (ui::Image* b = background.get()) b->setColor(speedTrial ? bgColorSpeedTrial : bgColor);
    if (ui::Text* t = txtSpeedTrial.get()) t->transform().parent()->gameObject()->setActive(speedTrial);
}

void scnCLS::AskToDelete() {
    const std::string key = levelToSelect;
    const ClsEntry* e = entry(key);
    if (!e || loadedLevelIsDeleted[key]) return;
    pendingDelete_ = key;
    if (ui::Text* t = txtConfirm.get())
        t->setText(replaced(KvString::Get("cls.confirmDelete"), "[level]", ClsTexts::Plain(e->level->song())));
    setActive(confirmPanel, true);
}

void scnCLS::AnswerDelete(bool yes) {
    const std::string key = pendingDelete_;
    pendingDelete_.clear();
    setActive(confirmPanel, false);
    if (yes) DeleteLevel(key);
}

void scnCLS::DeleteLevel(const std::string& key) {
    if (key.empty() || loadedLevelIsDeleted[key] || !entry(key)) return;
    std::string err;
    if (!ClsWorlds::DeleteEntry(levelsDir, key, err)) {
        Log::error("Could not delete " + key + ": " + err);
        showMessage(err);
        return;
    }
    Log::info("Deleted the level folder " + levelsDir + "/" + key);
    scrFlash::Flash(Color::white(), 0.5f);
    levelTransitionTimer = 0;
    changingLevel = true;
    for (auto& t : loadedLevelTiles)
        if (t && t->levelKey == key) t->SetDeleted();
    loadedLevelIsDeleted[key] = true;
    DisplayLevel("");
}

void scnCLS::DisableCLS(bool disable) {
    setActive(infoCanvas, !disable);
    setActive(entranceTile, !disable);
    setActive(portalContainer, !disable);
    setActive(columnRoot, !disable);
    disablePlanets = disable;
}

void scnCLS::showMessage(const std::string& text) {
    if (ui::Text* t = txtMessage.get()) {
        t->setText(text);
        t->gameObject()->setActive(!text.empty());
    }
    messageTimer_ = 5;
}

// ---- each frame

void scnCLS::update() {
    const float dt = Time::deltaTime();
    if (messageTimer_ > 0 && (messageTimer_ -= dt) <= 0)
        if (ui::Text* t = txtMessage.get()) t->gameObject()->setActive(false);
    readInput();
    if (changingLevel) {
        const float wait = instantSelect ? portalTransitionTimeInstant : portalTransitionTimeNormal;
        if (levelTransitionTimer >= wait) {
            DisplayLevel(levelToSelect);
            const ClsEntry* e = entry(levelToSelect);
            const std::string song = e ? e->level->songFilename() : std::string();
            if (e && !song.empty() && !loadedLevelIsDeleted[e->key]) {
                if (auto path = LevelData::ResolveLevelFile(e->mainFile(), song)) {
                    newSongKey = ExternalClipKey(*path);
                    std::string lower = *path;
                    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                    if (lower.size() < 4 || lower.substr(lower.size() - 4) != ".mp3") LoadSong(*path, newSongKey);
                }
            }
            instantSelect = false;
        } else {
            levelTransitionTimer += dt;
        }
    }
    // The view glides after the planet.
    cameraY += (planetY - cameraY) * std::min(1.0f, dt * 10);
    if (std::abs(planetY - cameraY) < 0.001f) cameraY = planetY;
    placeColumn();
}

void scnCLS::readInput() {
    if (confirming()) {
        if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::KeypadEnter) || Input::getKeyDown(Key::Y))
            AnswerDelete(true);
        else if (Input::getKeyDown(Key::Escape) || Input::getKeyDown(Key::N))
            AnswerDelete(false);
        return;
    }
    if (introPanel && introPanel->activeSelf()) {
        if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space)) CloseIntro();
        return;
    }
    if (entered_) return;
    if (Input::getKeyDown(Key::Escape)) {
        // Back to the level select; the list of custom levels played is over.
        entered_ = true;
        GCS::customLevelPaths.clear();
        GCS::sceneToLoad = GCNS::sceneLevelSelect;
        PortalTravel::StartLoadingScene(WipeDirection::StartsFromLeft);
        return;
    }
    if (Input::getKeyDown(Key::R)) return Refresh(false);
    if (Input::getKeyDown(Key::S)) return ToggleSpeedTrial();
    if (Input::getKeyDown(Key::I)) return BrowseZip();
    if (disablePlanets) return;
    if (Input::getKeyDown(Key::Delete)) return AskToDelete();

    const bool riding = (gemTop && gemTop->moving) || (gemBottom && gemBottom->moving);
    const bool up = Input::getKey(Key::UpArrow), down = Input::getKey(Key::DownArrow);
    if ((up || down) && !riding) {
        const float dt = Time::deltaTime();
        if (Input::getKeyDown(Key::UpArrow) || Input::getKeyDown(Key::DownArrow)) {
            ShiftPlanet(!up);
        } else {
            holdTimer += dt;
            if (holdTimer > secondsForHold) {
                autoscrollTimer += holdTimer > secondsForHoldExtra ? dt * 2 : dt;
                if (autoscrollTimer > autoScrollInterval) {
                    ShiftPlanet(!up);
                    autoscrollTimer = 0;
                }
            }
        }
    } else if (!up && !down) {
        holdTimer = autoscrollTimer = 0;
    }
    if (const float wheel = Input::mouseScrollDelta().y; wheel != 0 && !riding) ShiftPlanet(wheel < 0);

    if (enterKeyDown() && !changingLevel && currentTile && !currentGem) EnterLevel();
}

void scnCLS::placeColumn() {
    if (ui::RectTransform* f = floorContainer.get()) f->setAnchoredPosition({0, -cameraY * kUnit});
    if (ui::RectTransform* p = planet.get()) p->setAnchoredPosition({p->anchoredPosition().x, planetY * kUnit});
    if (ui::RectTransform* o = orbiter.get()) {
        const float a = float(Time::time()) * 3.0f;
        o->setAnchoredPosition({std::cos(a) * 34, std::sin(a) * 34});
    }
    // Only the tiles in view are active, so the frame's work follows the screen.
    const int centre = int(std::lround(-cameraY));
    const int from = std::max(0, centre - 5), to = std::min(int(loadedLevelTiles.size()) - 1, centre + 5);
    for (int i = visibleFrom_; i <= visibleTo_; ++i)
        if ((i < from || i > to))
            if (CustomLevelTile* t = tileAt(i)) t->gameObject()->setActive(false);
    for (int i = from; i <= to; ++i)
        if (i < visibleFrom_ || i > visibleTo_)
            if (CustomLevelTile* t = tileAt(i)) {
                t->gameObject()->setActive(true);
                t->Highlight(currentTile.get() == t, true);
            }
    visibleFrom_ = from;
    visibleTo_ = to;
}

}  // namespace zt
