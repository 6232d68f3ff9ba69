// The controller's flow: set-up and refresh, the column, moving and
// selecting, and each frame's input. The portal's contents are
// cls_portal.cpp's, what the keys do cls_actions.cpp's, the interface
// objects cls_build.cpp's.
#include "menus/cls_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/portal_travel.h"
#include "foundation/file_choice.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/song_loading.h"
#include "menus/cls_build.h"
#include "menus/cls_common.h"
#include "platform/core/paths.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace zt {

namespace fs = std::filesystem;
using namespace platform;
using namespace cls_detail;

namespace {

// The keys that go into the selected level: the usual press keys and any
// letter the select does not use itself (R, S, W, I steer it).
bool enterKeyDown() {
    for (Key k : {Key::Space, Key::Return, Key::KeypadEnter, Key::RightArrow})
        if (Input::getKeyDown(k)) return true;
    // Walks the Key values from A to Z by number, so the letters must stay consecutive in that
    // enumeration.
    for (int k = int(Key::A); k <= int(Key::Z); ++k)
        if (Key(k) != Key::R && Key(k) != Key::S && Key(k) != Key::W && Key(k) != Key::I && Input::getKeyDown(Key(k)))
            return true;
    return false;
}

}  // namespace

// ---- set-up

void scnCLS::awake() {
    Startup();
    // From here instance() finds this select; onDestroy clears the entry through clearIf, passing
    // this object.
    Registered<scnCLS>::set(this);
    levelsDir = ClsWorlds::levelsDir();
    // Imports a crash cut short, beside the Worlds folder (nothing inside it is touched).
    platform::removeStaleTemporaries(std::filesystem::path(levelsDir).parent_path().string());
}

// On a first visit the intro panel stands alone and no folder is scanned; CloseIntro does the scan
// later. The notice follows Refresh because the scan inside it fills unreadable_.
void scnCLS::start() {
    if (Persistence::GetDisplayedCLSIntro()) {
        Refresh(true);
        sayUnreadable();
    } else {
        DisableCLS(true);
        setActive(introPanel, true);
    }
}

void scnCLS::onDestroy() {
    StopCurrentLevelSong();
    Registered<scnCLS>::clearIf(this);
}

// Saves the flag first, so the next start goes straight to Refresh. The select is enabled before
// Refresh, which may disable it again when it finds no levels; the other order would undo that.
void scnCLS::CloseIntro() {
    Persistence::SetDisplayedCLSIntro(true);
    Persistence::Save();
    DisableCLS(false);
    setActive(introPanel, false);
    Refresh(true);
    sayUnreadable();
}

// One message covers all skipped folders: with three of them it gives the count 3, but the name
// and reason of the first alone.
void scnCLS::sayUnreadable() {
    if (unreadable_.empty()) return;
    const ClsWorlds::Unreadable& first = unreadable_.front();
    std::string text = replaced(KvString::Get("cls.levelsSkipped"), "[count]", std::to_string(unreadable_.size()));
    text = replaced(text, "[name]", first.key);
    showMessage(replaced(text, "[reason]", first.reason));
}

std::set<std::string> scnCLS::deletedKeys() const {
    std::set<std::string> out;
    for (const auto& [k, gone] : loadedLevelIsDeleted)
        if (gone) out.insert(k);
    return out;
}

// The pointer leads into loadedLevels, so it must not be kept across a Refresh, which replaces
// that vector. Null means the key was not in the last scan.
const ClsEntry* scnCLS::entry(const std::string& key) const {
    for (const ClsEntry& e : loadedLevels)
        if (e.key == key) return &e;
    return nullptr;
}

// Takes an index, not a height: the tile at height -3 has index 3. Out-of-range indices give null,
// which lets callers probe past either end of the column.
CustomLevelTile* scnCLS::tileAt(int index) const {
    if (index < 0 || index >= int(loadedLevelTiles.size())) return nullptr;
    return loadedLevelTiles[size_t(index)].get();
}

// Rebuilds the column from disk. With setup true nothing has been built yet, so the teardown is
// skipped. The loadedLevelIsDeleted table is kept on purpose of the scan: deletedKeys reads it to
// leave those levels out.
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
        // MakeFloor builds either gems or chains, depending on the level count. Handles of the
        // other kind would otherwise linger when a refresh crosses that limit.
        gemTop = gemBottom = currentGem = {};
        chainTop = chainBottom = {};
        loadedLevels.clear();
        loadedLevelDirs.clear();
        loadedLevelTiles.clear();
        levelCount = 0;
        // The range 0 to -1 is empty, so placeColumn treats each new tile in view as just arrived
        // and activates it.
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

// Keys marked deleted are passed to the scan and come back in neither list, so their marks stay
// true; each key that is found is marked false.
void scnCLS::ScanLevels(bool, bool) {
    unreadable_.clear();
    loadedLevels = ClsWorlds::Scan(levelsDir, deletedKeys(), &unreadable_);
    for (const ClsEntry& e : loadedLevels) {
        loadedLevelDirs[e.key] = e.dir;
        loadedLevelIsDeleted[e.key] = false;
    }
    levelCount = int(loadedLevels.size());
}

std::vector<std::string> scnCLS::SortedLevelKeys(SortType sortType, bool descending) const {
    return ClsWorlds::SortedLevelKeys(loadedLevels, sortType, descending);
}

// Builds one tile per level in sorted order, tile i at height -i, then closes both ends and
// selects a start tile. The pointer from entry() is used unchecked because the keys were sorted
// out of the same loadedLevels.
void scnCLS::MakeFloor() {
    if (levelCount == 0) {
        Log::info("There are no levels :(");
        return;
    }
    const std::vector<std::string> keys = SortedLevelKeys(sortingMethod, false);
    // The folder of the last custom level played, or empty if there is none. Both sides of the
    // later comparison go through normalPath, so two spellings of one folder can match.
    const std::string returning =
        GCS::customLevelPaths.empty() ? std::string() : normalPath(fs::path(GCS::customLevelPaths.back()).parent_path().string());
    CustomLevelTile* middle = nullptr;
    CustomLevelTile* back = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        const ClsEntry* e = entry(keys[i]);
        CustomLevelTile* t = ClsBuild::levelTile(*this, *e, int(i));
        loadedLevelTiles.push_back(Handle<CustomLevelTile>(t, t->lifeToken()));
        // The fallback start is the middle of the column: with 9 levels index 4, with 8 also index
        // 4.
        if (int(i) == levelCount / 2) middle = t;
        if (!returning.empty() && normalPath(e->dir) == returning) back = t;
        t->gameObject()->setActive(false);  // shown once the view reaches it
    }
    // A short column ends in chains, a longer one in gems. Tiles fill heights 0 down to
    // -(levelCount - 1), so the ends stand at 1 and -levelCount: for 10 levels, tiles at 0 to -9
    // and gems at 1 and -10.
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
    // A gem in motion blocks every other move, so the planet cannot be sent elsewhere during the
    // ride.
    if ((gemTop && gemTop->moving) || (gemBottom && gemBottom->moving)) return;
    const int k = int(std::lround(y));
    // Height -3 asks for tile 3, while height 1 asks for index -1, gets null and falls through to
    // the gems. If no gem stands there either, the planet stays put; this is what stops it at the
    // chains.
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
            // currentTile keeps its old value here, so code that needs the planet to be on a tile
            // must check that currentGem is empty as well.
            currentGem = *g;
            (*g)->doEffect();
            return;
        }
}

void scnCLS::ShiftPlanet(bool down) {
    MoveToFloorAtPosition(planetY + (down ? -1.0f : 1.0f));
    // Selects the shorter portal wait in update, which clears the flag once the wait is over.
    instantSelect = true;
}

// Marks a level as the coming one; update opens its portal after a wait. With snap the view and
// planet jump to the tile at once, as MakeFloor needs for the first selection.
void scnCLS::SelectLevel(CustomLevelTile* tile, bool snap) {
    if (!tile) return;
    if (snap) {
        cameraY = float(-tile->index);
        tile->Highlight(true, true);
        MoveToFloorAtPosition(float(-tile->index));
    }
    // Tiles outside the visible range need no change here, since placeColumn sets their highlight
    // when they come into view.
    for (int i = visibleFrom_; i <= visibleTo_; ++i)
        if (CustomLevelTile* t = tileAt(i); t && t != tile) t->Highlight(false, snap);
    // While a change is already pending the portal has been closed by the earlier call, so it is
    // not closed again.
    if (!changingLevel) DisplayLevel("");
    levelToSelect = tile->levelKey;
    StopCurrentLevelSong();
    // Each new selection restarts the wait, so scrolling quickly past many tiles does not load
    // each one's portal and song.
    levelTransitionTimer = 0;
    changingLevel = true;
}

// ---- each frame

void scnCLS::update() {
    const float dt = Time::deltaTime();
    // The countdown runs inside the condition, so the message is hidden in the one frame where the
    // timer crosses zero and left alone after that.
    if (messageTimer_ > 0 && (messageTimer_ -= dt) <= 0)
        if (ui::Text* t = txtMessage.get()) t->gameObject()->setActive(false);
    readInput();
    if (changingLevel) {
        // With the default values the portal opens after 0.15 seconds for a step by ShiftPlanet
        // and 0.4 seconds otherwise.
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
                    // Files ending in .mp3, in any letter case, get no preview. The length check
                    // comes first because substr would otherwise start from a wrapped, huge
                    // position.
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
    // Each frame closes dt * 10 of the gap, about 16% at 0.016 seconds, capped at the whole gap so
    // that a long frame cannot overshoot. The glide alone would never quite arrive, so the last
    // thousandth is snapped.
    if (std::abs(planetY - cameraY) < 0.001f) cameraY = planetY;
    placeColumn();
}

// Works from the topmost layer down: file picker, delete question, intro, then the select itself.
// Each layer returns early, so a key that answers a question does not also move the planet or
// enter a level.
void scnCLS::readInput() {
    // The file picker over the select takes the keys, also those that closed it.
    if (FileChoice::IsOpen() || FileChoice::JustClosed()) return;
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
    // Once leaving has begun, further keys are ignored, so a second Escape cannot start another
    // scene load.
    if (entered_) return;
    if (Input::getKeyDown(Key::Escape)) {
        // Back to the level select; the list of custom levels played is over.
        entered_ = true;
        GCS::customLevelPaths.clear();
        GCS::sceneToLoad = GCNS::sceneLevelSelect;
        PortalTravel::StartLoadingScene(WipeDirection::StartsFromLeft);
        return;
    }
    if (Input::getKeyDown(Key::R)) {
        Refresh(false);
        return sayUnreadable();
    }
    if (Input::getKeyDown(Key::S)) return ToggleSpeedTrial();
    if (Input::getKeyDown(Key::I)) return BrowseZip();
    if (disablePlanets) return;
    if (Input::getKeyDown(Key::Delete)) return AskToDelete();

    const bool riding = (gemTop && gemTop->moving) || (gemBottom && gemBottom->moving);
    const bool up = Input::getKey(Key::UpArrow), down = Input::getKey(Key::DownArrow);
    if ((up || down) && !riding) {
        const float dt = Time::deltaTime();
        if (Input::getKeyDown(Key::UpArrow) || Input::getKeyDown(Key::DownArrow)) {
            // If both arrows are held, up wins.
            ShiftPlanet(!up);
        } else {
            holdTimer += dt;
            // With the default values a held arrow starts to scroll after 0.4 seconds, one step
            // about every 0.1 seconds. Past 2 seconds the timer runs at double speed, giving a
            // step about every 0.05 seconds, as far as the frame rate allows.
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
    // A frame's wheel movement counts as one step whatever its size; only its sign is used.
    if (const float wheel = Input::mouseScrollDelta().y; wheel != 0 && !riding) ShiftPlanet(wheel < 0);

    // Entering waits until no change is pending, so the level played is not one whose portal is
    // still to open.
    if (enterKeyDown() && !changingLevel && currentTile && !currentGem) EnterLevel();
}

void scnCLS::placeColumn() {
    // The column moves against the view: with cameraY at -3 it is raised by 312 pixels, which
    // brings tile 3 to the middle.
    if (ui::RectTransform* f = floorContainer.get()) f->setAnchoredPosition({0, -cameraY * kUnit});
    if (ui::RectTransform* p = planet.get()) p->setAnchoredPosition({p->anchoredPosition().x, planetY * kUnit});
    if (ui::RectTransform* o = orbiter.get()) {
        // Three radians per second, so a full circle of radius 34 takes about 2.1 seconds.
        const float a = float(Time::time()) * 3.0f;
        o->setAnchoredPosition({std::cos(a) * 34, std::sin(a) * 34});
    }
    // Only the tiles in view are active, so the frame's work follows the screen.
    const int centre = int(std::lround(-cameraY));
    // Five tiles either side of the centre, cut to the column: with 15 tiles and the centre at 12,
    // the range is 7 to 14.
    const int from = std::max(0, centre - 5), to = std::min(int(loadedLevelTiles.size()) - 1, centre + 5);
    for (int i = visibleFrom_; i <= visibleTo_; ++i)
        if ((i < from || i > to))
            if (CustomLevelTile* t = tileAt(i)) t->gameObject()->setActive(false);
    // Just the tiles that were outside the old range are set up, so icon and highlight work is not
    // repeated every frame. The highlight is snapped because the tile was hidden until now.
    for (int i = from; i <= to; ++i)
        if (i < visibleFrom_ || i > visibleTo_)
            if (CustomLevelTile* t = tileAt(i)) {
                t->gameObject()->setActive(true);
                t->BlurIcon();
                t->Highlight(currentTile.get() == t, true);
            }
    visibleFrom_ = from;
    visibleTo_ = to;
}

}  // namespace zt
