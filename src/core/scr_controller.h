// scrController: the play controller. It sets a scene up for play, waits for
// the first press, starts the music and the countdown, runs the play states,
// turns presses into judgements (controller_input.cpp), ends an attempt by
// failing or winning and starts the next one (controller_end.cpp).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/hit_feedback.h"
#include "core/scr_misc.h"
#include "core/state_behaviour.h"
#include "foundation/kv_input.h"
#include "foundation/level_enums.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/keycode.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace zt {

class scrPlanet;
class scrCamera;
class scrFloor;
class scrFailBar;
class ffxPlusBase;

enum class States { Start = 0, Countdown = 1, Checkpoint = 2, PlayerControl = 3, Fail = 4, Fail2 = 5, Won = 6 };
template <> struct EnumTraits<States> {
    using T = States;
    static constexpr std::string_view typeName = "States";
    static constexpr std::array<EnumMember<T>, 7> members{{{"Start", T::Start},
                                                           {"Countdown", T::Countdown},
                                                           {"Checkpoint", T::Checkpoint},
                                                           {"PlayerControl", T::PlayerControl},
                                                           {"Fail", T::Fail},
                                                           {"Fail2", T::Fail2},
                                                           {"Won", T::Won}}};
};

// The d-pad's edge: a push counts once until the stick returns inside the dead zone.
class scrDpadInputChecker : public platform::Component {
public:
    float t = 0.75f;
    float x = 0, y = 0;
    bool lastHeldDown = false;
    bool anyDirDown = false;
    void update() override;
};

class scrController : public StateBehaviour<States> {
public:
    // Travel destinations (the next issue's travel reads these).
    static constexpr int EndOfLevel = -1, LastLevelPlayed = -2, CalibrationScene = -3, EditorScene = -4,
                         CustomLevelsScene = -5, PreviousLevel = -10, NextLevel = -11, LowerSpeed = -12,
                         HigherSpeed = -13, GoToLevel = -14, GoToLevelSpeedTrial = -15,
                         GoToWorldBossIfReached = -16, KvSteamPage = -77777, DontScrub = -1;
    static constexpr int kHitTextsPerGrade = 20;

    static scrController* instance();
    // What floors, the path maker, the song clock and the effects read of the
    // scene's controller; a scene without one reads as an unpaused playable
    // level with big tiles, tiling and outlines.
    struct PlayState {
        bool exists = false, gameworld = true, isbigtiles = true, d_tiling = true, usingOutlines = true,
             paused = false, failing = false;
        float startRadius() const { return isbigtiles ? 1.5f : 1.0f; }
    };
    static PlayState State();
    static bool isGameWorld();
    static bool CheckStateIs(const std::string& name);

    static inline int volume = 10;
    // The debug speed (the debug keys change it).
    static inline float d_speed = 1.0f;
    static inline std::string currentWorldString;
    static inline int currentWorld = 0;
    static inline int deaths = 0;

    // Scene values.
    bool gameworld = true;
    bool isbosslevel = false;
    bool issololevel = false;
    float solomargin = 60;
    bool isbigtiles = true;
    bool stickToFloor = false;
    bool calculateAnglesAndTimesAtRuntime = true;
    bool forceNoCountdown = false;
    bool speedsounds = true;
    bool forceHitTextOnScreen = true;
    float hitTextMinBorderDistance = 0.6f;
    std::string hitTextPrefab = "HitText";
    std::string missIndicator = "MissIndicator";
    std::string prefabLetterPress = "LetterPress";

    // Play state.
    bool responsive = true;
    platform::Handle<scrPlanet> chosenplanet, redPlanet, bluePlanet;
    double speed = 1.0;
    int menuPhase = 0;  // the step of a menu scene's flow, set by its landing effects
    int clearwarning = 0;  // the web build's hold-to-erase: 0 none, 1 holding, 2 about to erase
    // The planet rides a moving floor of a menu scene this frame.
    bool moving = false;
    bool isCW = true;
    platform::Ease rotationEase = platform::Ease::Linear;
    int rotationEaseParts = 1;
    int currentSeqID = 0;
    int keyBufferCount = 0;
    bool midspinInfiniteMargin = false, pseudoMultipress = false, multipressPenalty = false,
         multipressHasPressedFirstPress = false;
    bool paused = false;
    // Floors pick their tile sprite by angle; floor icons show their outlines
    // (the level's floorIconOutlines setting).
    bool d_tiling = true;
    bool usingOutlines = true;
    States currentState = States::Start;
    int portalDestination = -1;
    std::string portalArguments;
    bool transitioningLevel = false;
    EndLevelType endLevelType = EndLevelType::None;
    std::string levelName, caption;
    float oldPercentComplete = 0;
    bool disableCongratsMessage = false;
    bool startedFromCheckpoint = false;
    float startVolume = 1;
    double startTime = 0;
    int64_t frameStart = 0;
    bool goShown = false;
    bool benchmarkMode = false;
    float boothModeDebounceCounter = 0, boothModeDebounceCooldownTime = 0.1f;
    // True while the start routine waits for the first press.
    bool waitingForFirstPress = false;

    std::vector<platform::Handle<ffxPlusBase>> perfectEffects, hitEffects, barelyEffects, missEffects, lossEffects;
    std::array<std::vector<platform::Handle<scrHitTextMesh>>, 7> cachedHitTexts;
    std::vector<platform::Handle<scrMissIndicator>> missesOnCurrFloor;
    // The letters typing mode left on the floors of this attempt.
    std::vector<platform::Handle<platform::Component>> typingLetters;

    platform::Handle<scrCamera> camy;
    platform::Handle<scrFailBar> failbar;
    platform::Handle<scrMistakesManager> mistakesManager;
    platform::Handle<scrDpadInputChecker> dpadInputChecker;
    platform::Handle<platform::GameObject> hitTextContainer;

    // HUD texts, shown by the interface once it exists; kept here meanwhile.
    std::string txtCongrats, txtAllStrictClear, txtTryCalibrating, txtCountdown;
    // The stored best accuracy read just before a win saved its own; -1 when
    // the win saved none (the winning text then claims no new best).
    float previousBestAcc = -1;
    bool IsAccuracyBest() const;

    // Derived values.
    scrFloor* currFloor() const;
    float startRadius() const { return isbigtiles ? 1.5f : 1.0f; }
    float percentComplete() const;
    bool IsPercentCompleteBest() const { return percentComplete() > oldPercentComplete; }
    bool levelEditorMode() const { return isLevelEditor(); }

    // Set-up and start of play.
    void SaveDataSetup();
    void Awake_Rewind();
    platform::Routine WaitForStartCo(int seqID);
    void Start_Rewind(int seqID);
    void OnMusicScheduled();
    void PostSong();
    void ChangeToStartState() { ChangeState(States::Start); }
    void ChangeState(States next) override;

    // Presses (controller_input.cpp).
    bool ValidInputWasTriggered();
    int CountValidKeysPressed();
    bool IsScreenPointInsideUIElements(platform::Vec2 p) const;
    bool CheckForSpecialInputKeysOrPause();
    void Hit();

    // Judgement feedback.
    void ShowHitText(HitMargin grade, platform::Vec3 position, float angle);
    void ClearMisses();
    void OnDamage();

    // End and restart of an attempt (controller_end.cpp).
    void FailAction(bool overload);
    void Fail2Action();
    void Restart();
    // A retry is under way (behind its wipe, before the reload or reset).
    bool restarting() const { return restarting_; }
    void Scrub(int floorNum, bool forceDontStartMusicFourTilesBefore);
    int FindScrubStart(int floorNum, bool forceDontStartMusicFourTilesBefore) const;
    void OnLandOnPortal(int destination, const std::string& arguments);
    // Travel by destination code: PortalTravel::Action (core/portal_travel.h).
    void PortalTravelAction(int destination);

    // Pause, the keys read every frame and the hidden modes (controller_keys.cpp).
    // Returns the paused state after the call.
    bool TogglePauseGame();
    void CheckKeys();
    void TransMode();
    void EnbyMode();
    void RainbowMode();
    void ScrubAdjacent(bool forward);
    void ClearAllAchievements() {}
    struct CheatCodes {
        CheatCodes();
        KvCheatCode debugMode, typingMode, practiceMode, trans, nb, rainbow, boothMode, noBoothMode, unlockAll,
            bonusLevel, hiddenWorld, star4th, paradiddle, cheatIsland;
    };
    const CheatCodes& cheatCodes() const { return cheats_; }

    // The level camera's full-screen filter components by Filter value, looked
    // up (never created) on the camera they were made for; an entry is empty
    // when that camera has no such component. The effects layer knows the
    // component kinds and fills the table through makeFilterTable.
    static constexpr int kFilterKinds = 26;
    using FilterSlots = std::array<platform::Handle<platform::Component>, kFilterKinds>;
    FilterSlots filterToComp{};
    platform::Handle<platform::GameObject> filterCamera;
    void MakeNewFilterDictionary(platform::GameObject* cameraObject);
    static inline Service<FilterSlots(platform::GameObject* cameraObject)> makeFilterTable{"effects.makeFilterTable"};
    // The filters the level's floors switch on (their filter events), which
    // play warms up before the first press so the first use does not stall.
    static inline Service<std::vector<Filter>()> levelFilters{"effects.levelFilters"};
    int numTimesSfxToggled = 0;
    int customCheckpoint = 0;
    platform::Handle<platform::GameObject> background;
    // The boss level's still backdrop below High visual quality.
    platform::Handle<platform::SpriteRenderer> lofiBackground;
    // The world 1 boss level's song in the autumn week, when the scene has one.
    std::shared_ptr<platform::AudioClip> halloweenMusic;

    // The pause menu (menus layer): opened over a blurred copy of the next
    // frame, on its main page or its settings page; closed (saving any
    // changed setting) when play resumes.
    static inline Service<void(bool goToSettings)> showPauseMenu{"menus.showPauseMenu"};
    static inline Service<void()> hidePauseMenu{"menus.hidePauseMenu"};
    // Slides in the menus' bar that names the new audio output and whether its
    // timing is trusted.
    static inline Service<void()> showOutputNotification{"menus.showOutputNotification"};
    // Builds the scene's pause canvas (menu, on-screen pause button) and puts
    // the backdrop component on the camera; once, as the controller wakes.
    static inline Service<void()> setUpPauseMenu{"menus.setUpPauseMenu"};
    // The custom-level player is still loading its level (levels layer).
    static inline Service<bool()> customLevelLoading{"levels.customLevelLoading"};

    // Where a restart goes: the level reloads, or the play-and-edit scene's
    // custom-level player resets its level (the levels layer fills that in).
    static inline Service<void(const std::string& level)> restartHook{"core.restartLevel"};
    // Switches one of the main camera's filters on or off (the effects layer
    // owns the filters; a scene without them changes nothing).
    static inline Service<void(Filter, bool)> setCameraFilter{"effects.setCameraFilter"};
    // Mirrors the main camera's image (the effects layer owns the flip filter).
    static inline Service<void(bool horizontal, bool vertical)> setCameraFlip{"effects.setCameraFlip"};
    // The key a custom level's results are saved under (its LevelData.Hash);
    // the custom-level player fills it in. Empty without a custom level.
    static inline Service<std::string()> customLevelHash{"levels.customLevelHash"};

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onApplicationQuit() override;
    void onApplicationFocus(bool focused) override;
    // Pausing when the system pauses the game; a resume checks the audio output.
    void onApplicationPause(bool pausing) override;
    // A new audio output takes its own calibration, and the player is told.
    void CheckForAudioOutputChange();
    // Keeps the pivot on its floor while that floor moves; presses wait meanwhile.
    void FollowMovingPlatform(scrFloor* floor);

private:
    void debugKeys();
    void showBackground();
    void followMovingFloor();
    platform::Handle<scrFloor> followedFloor_;
    platform::Vec3 followedAt_{};
    bool followed_ = false;
    void travel(int destination, const std::string& arguments);
    void paintPlanets(platform::Color red, platform::Color redTail, platform::Color blue, platform::Color blueTail);
    CheatCodes cheats_;
    int64_t resumedOnFrame_ = -1;
    // A level is being played (not the editor's own view of it).
    bool playsLevel() const;
    void defineStates();
    void checkpointReplay(int c);
    void PlayerControl_Update();
    void Countdown_Update();
    void Checkpoint_Enter();
    void Checkpoint_Update();
    void Checkpoint_Exit();
    void Fail2_Update();
    void Won_Enter();
    void Won_Update();

    bool restarting_ = false;
    bool failedThisAttempt_ = false;
    platform::Tween radiusTween_, deathTween_;
};

}  // namespace zt
