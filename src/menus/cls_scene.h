// scnCLS: the custom level select. It lists the levels of the Worlds folder
// (cls_worlds.h) as a column of tiles, moves a planet along it (a press of
// Up or Down, a held arrow, the wheel, a click), opens the portal of the
// level under the planet with its statistics, texts, links, preview image and
// song, and plays the level on a press. R refreshes, S switches the speed
// trial, Delete removes a level after a confirmation, I imports packages.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/scr_ext_img_holder.h"
#include "foundation/qor_base.h"
#include "menus/cls_components.h"
#include "menus/cls_worlds.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace zt {

class scnCLS : public QorBase {
public:
    static scnCLS* instance() { return Registered<scnCLS>::get(); }
    static constexpr float kUnit = 104;  // canvas pixels per column unit

    // Tables, by level key.
    std::string levelsDir;
    std::vector<ClsEntry> loadedLevels;  // scan order
    std::map<std::string, std::string> loadedLevelDirs;
    std::map<std::string, bool> loadedLevelIsDeleted;
    std::vector<platform::Handle<CustomLevelTile>> loadedLevelTiles;  // top first
    int levelCount = 0;
    SortType sortingMethod = SortType::DifficultyReversed;

    // Selection.
    std::string levelToSelect;
    bool changingLevel = false, instantSelect = false;
    float levelTransitionTimer = 0, holdTimer = 0, autoscrollTimer = 0;
    bool speedTrial = false, disablePlanets = false;
    std::string newSongKey;
    float currentSongVolume = 1;
    std::vector<std::string> lastSongsLoaded, lastTexturesLoaded;
    scrExtImgHolder imgHolder;

    // Values of the scene.
    float levelCountForLoop = 8, secondsForHold = 0.4f, secondsForHoldExtra = 2.0f, autoScrollInterval = 0.1f,
          portalTransitionTimeNormal = 0.4f, portalTransitionTimeInstant = 0.15f, portalImageLoadDelay = 0.25f;
    platform::Color bgColor{0.08f, 0.09f, 0.17f, 1}, bgColorSpeedTrial{0.22f, 0.07f, 0.12f, 1};

    // Where the planet is and where the view looks, in column units (tile i
    // stands at -i; the gems one unit beyond the ends).
    float planetY = 0, cameraY = 0;
    platform::Handle<CustomLevelTile> currentTile;
    platform::Handle<clsGem> gemTop, gemBottom, currentGem;
    int gemTopY = 99, gemBottomY = -99;

    // Parts, set by the scene builder (cls_build.cpp).
    platform::Handle<platform::ui::RectTransform> floorContainer, planet, orbiter;
    platform::Handle<platform::GameObject> chainTop, chainBottom;
    platform::Handle<platform::ui::Image> background;
    platform::Handle<platform::GameObject> portalContainer, infoCanvas, entranceTile, entranceIcon, seizureWarning,
        mediaContainer, introPanel, noLevelsPanel, confirmPanel, columnRoot;
    platform::Handle<PortalQuad> portalQuad;
    platform::Handle<platform::ui::Text> txtArtist, txtName, txtDescription, txtDifficulty, txtAuthor, txtStats,
        txtWorldName, txtConfirm, txtSpeedTrial, txtMessage;
    platform::Handle<DifficultyIndicator> difficultyIndicator;
    std::vector<platform::Handle<platform::ui::Image>> lanternImages;  // complete, perfect, speed trial
    platform::Handle<PreviewSongPlayer> previewSongPlayer;
    std::shared_ptr<platform::Texture> emptyTexture;
    std::shared_ptr<platform::Texture> tileOverlay;  // laid over each tile's blurred icon

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Refresh(bool setup);
    void ScanLevels(bool workshop, bool local);
    void MakeFloor();
    std::vector<std::string> SortedLevelKeys(SortType sortType, bool descending) const;
    void SelectLevel(CustomLevelTile* tile, bool snap);
    void DisplayLevel(const std::string& levelKey);  // empty closes the portal
    void ShiftPlanet(bool down);
    void MoveToFloorAtPosition(float y);
    void StopCurrentLevelSong();
    void LoadSong(const std::string& path, const std::string& songKey);
    void LoadTexture(const std::string& path, const std::string& levelKey);
    void EnterLevel();
    // Asks for packages (several at once where the dialog program allows it)
    // and imports what was chosen.
    void BrowseZip();
    void ImportPackages(const std::vector<std::string>& paths);
    // The new entry's key; empty when nothing was unpacked.
    std::string UnpackZip(const std::string& zip);
    void ToggleSpeedTrial();
    void DeleteLevel(const std::string& key);
    void DisableCLS(bool disable);
    void SubscribeToFeatured() {}
    void CloseIntro();

    // Delete asks first: Enter or Yes removes the folder, Escape or No keeps it.
    void AskToDelete();
    void AnswerDelete(bool yes);
    bool confirming() const { return !pendingDelete_.empty(); }

    const ClsEntry* entry(const std::string& key) const;
    // The tile that stands at column height y, if any.
    CustomLevelTile* tileAt(int index) const;

private:
    void placeColumn();
    void readInput();
    void showMessage(const std::string& text);
    std::set<std::string> deletedKeys() const;
    // Tells the player about folders the last scan skipped for a level file it could not read.
    void sayUnreadable();
    std::vector<ClsWorlds::Unreadable> unreadable_;
    std::string pendingDelete_;
    platform::Tween imageDelay_, portalScale_, signTween_, warningTween_;
    int visibleFrom_ = 0, visibleTo_ = -1;
    bool entered_ = false;
    float messageTimer_ = 0;
};

// Builds the scene "scnCLS" (cls_build.cpp).
void registerCustomLevelSelect();

}  // namespace zt
