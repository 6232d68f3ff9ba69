// CustomLevel: the custom-level player of the play-and-edit scene. It loads a
// level file into the scene's LevelData, sets the song clock up from it,
// rebuilds the chain of floors and turns the level's events into floor
// properties (custom_level_events.cpp), loads the song the level names
// (custom_level_song.cpp) and starts play from a floor or puts the scene back
// into its starting state (custom_level_play.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "levels/level_data.h"
#include "platform/core/gameobject.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace zt {

class scrFloor;
class scrConductor;
class scrLevelMaker;
class scrPlanet;
class ffxPlusBase;
class scrExtImgHolder;
class scrCustomBackgroundSprite;

using FloorList = std::vector<platform::Handle<scrFloor>>;

// How the event pass runs its track step (CustomLevel::ApplyPreLevelEvents):
// the floors hold no floor effects (the pass has just removed them), so each
// floor's track settings are added without a search; and each floor's icon is
// drawn in the same walk (UpdateFloorIcons' work), so a long level's floors
// are visited once.
struct PreLevelPass {
    bool effectsCleared = false;
    bool withIcons = false;
};

class CustomLevel : public QorBase {
public:
    // The scene's player; none outside the play-and-edit scene.
    static CustomLevel* instance() { return Registered<CustomLevel>::get(); }

    // Relative speed change under which a floor shows the same-speed icon.
    static constexpr float speedMargin = 0.05f;
    // World units per position unit of the level file.
    static constexpr float tileSize = 1.5f;

    // Scene objects the scene builder hands in (any may be absent).
    platform::Handle<platform::GameObject> decHolder, videoBG, editorBG, levelEditor, camParent;

    float highestBPM = 0;
    LevelData levelData;
    platform::Handle<scrLevelMaker> levelMaker;
    std::string levelPath;
    int checkpointsUsed = 0;
    bool isLoading = false;
    int64_t startFrame = 0;
    bool spritesLoaded = false, backgroundsLoaded = false;
    std::string currentSongKey;
    // The player's image cache and the scene's custom background (made with
    // the first asset load when the scene has none).
    std::shared_ptr<scrExtImgHolder> imgHolder;
    platform::Handle<scrCustomBackgroundSprite> custBG;
    // What the last LoadLevel came to, so a failed start can say why.
    LevelLoadResult lastLoadResult;
    // Angle offsets the last path rebuild brought within their floor's turn
    // (the first few, described, and how many more), for the load notice.
    static constexpr size_t kClampedOffsetsListed = 5;
    std::vector<std::string> clampedOffsets;
    size_t clampedOffsetsUnlisted = 0;
    // Tells the player or maker which angle offsets the load changed, if any.
    void NoticeClampedOffsets();

    // Loading (custom_level.cpp).
    bool LoadAndPlayLevel(const std::string& path);
    LevelLoadResult LoadLevel(const std::string& path);
    void SetupConductorWithLevelData();
    // The song clock's tempo, offset, hit sound, countdown mode, song volume
    // and pitch (the level's, times `pitchFactor`) from a level's settings:
    // what every scene that plays a level file sets its clock up with.
    static void SetupConductor(scrConductor& c, const LevelData& level, float pitchFactor);
    // The files of a world beside `levelPath`: "<prefix>1.qorvan", "<prefix>2.qorvan", ...
    // up to the first missing number, then the file itself unless excluded.
    // The prefix is "sub" when forced or when the file is "main.qorvan", else the file's own name.
    static std::vector<std::string> GetWorldPaths(const std::string& levelPath, bool excludeMain, bool forceSubPrefix);
    std::vector<std::string> GetWorldPaths() const { return GetWorldPaths(levelPath, false, false); }
    float GetTileSize() const { return tileSize; }

    // Path rebuild and events on floors (custom_level_events.cpp).
    void RemakePath();
    void ApplyEventsToFloors(FloorList& floors);
    static void ApplyEventsToFloors(FloorList& floors, LevelData& level, scrLevelMaker* maker,
                                    std::vector<LevelEventPtr>& events);
    static void ApplyCoreEvents(FloorList& floors, const LevelData& level, const std::vector<LevelEventPtr>& events);
    static void ApplyPreLevelEvents(FloorList& floors, const LevelData& level,
                                    const std::vector<LevelEventPtr>& events, PreLevelPass pass = {});
    static void UpdateFloorIcons(FloorList& floors, const std::vector<LevelEventPtr>& events);
    // UpdateFloorIcons for one floor, given its own events.
    static void UpdateFloorIcon(scrFloor& f, const FloorList& floors, const std::vector<LevelEvent*>& floorEvents);
    static void ClampOffsetsAtFloor(scrFloor& floor, const std::vector<LevelEvent*>& floorEvents);
    // The timed effect one event makes on its floor, or nothing. `offset` is an
    // extra angle offset in degrees (the shift of a repeated copy).
    static ffxPlusBase* ApplyEvent(LevelEvent& e, float bpm, float pitch, FloorList& floors, float offset);
    static TileRef StringToTile(const std::string& text);
    static int IDFromTile(TileRef tile, int tileID, const FloorList& floors);
    // Builds the scene's effect timeline from the floors' timed effects.
    void PrepVfx(bool floorZero);
    static void PrepVfx(FloorList& floors, bool floorZero, const std::vector<LevelEventPtr>* events);
    // Built-in levels carry their timed effects as components on the floors:
    // each is timed from the song clock's tempo and its own angle offset
    // (durations written in beats when `useComponentNotation`), and every floor
    // gets the track colours carried on from the last ffxChangeTrack.
    static void SetFxPlusFromComponents(FloorList& floors, bool useComponentNotation);

    // The song and the files a level names (custom_level_song.cpp).
    void ReloadAssets();
    void ReloadSong();
    void UpdateBackgroundSprites();
    void UpdateDecorationSprites();
    void SetBackground();
    void SetStartingBG();
    void UpdateVideo();
    void Unload();
    // Makes the image cache, the custom background and the decoration manager
    // when missing, and hands them the cache and the backdrop objects.
    void EnsureImageComponents();
    // True while the song routine is still loading.
    bool songLoading() const;

    // Play and reset (custom_level_play.cpp).
    bool Play(int seqID);
    void FinishCustomLevelLoading(int seqID, scrPlanet* bluePlanet, scrPlanet* redPlanet);
    void ResetScene();
    void ResetPlanetsPosition();
    void DisableFilters();
    // The restart after a fall: in standalone play outside speed trials from
    // the last checkpoint at or before the floor reached (floor 0 when none),
    // in a play-test from the floor it started on; the scene is reset, not
    // reloaded. Installed as the controller's restart while this player lives.
    void ResetCustomLevel();

    void printesp(const std::string&) {}

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    platform::Routine ReloadSongCo(std::string key, std::string path, bool streaming, float length);
    // The level plays silent: the song in place goes and the player is told why.
    void NoSong(const char* noticeKey, const std::string& reason = {});
    // The controller's start routine, then the last step of every start.
    platform::Routine StandaloneStartCo(int seqID);
    platform::RoutineId songRoutine_ = 0;
    // The standalone start waiting for the first press; a reset cancels it.
    platform::RoutineId standaloneStart_ = 0;
    bool startTried_ = false;
    bool leaveForSelect_ = false;  // the level could not be played
};

}  // namespace zt
