// Persistence: every saved value of progress and settings, with its key and
// default, over the save file store; loading with the migration of old saves,
// saving, clearing progress and the overall progress stage.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/kv_base_dll.h"
#include "foundation/kv_enum.h"
#include "foundation/system_language.h"
#include "platform/core/math.h"

namespace zt {

// The store keeps these numbers, so a changed value would no longer match what players have
// already saved.
enum class VisualQuality { Low = 10, High = 20 };
// Supplies the names enumName gives for these values, as in the log line of SetVisualQuality. A
// new level needs a row here and a higher array size.
template <> struct EnumTraits<VisualQuality> {
    static constexpr std::string_view typeName = "VisualQuality";
    static constexpr std::array<EnumMember<VisualQuality>, 2> members{
        {{"Low", VisualQuality::Low}, {"High", VisualQuality::High}}};
};
enum class VisualEffects { Minimum = 0, Full = 1 };
template <> struct EnumTraits<VisualEffects> {
    static constexpr std::string_view typeName = "VisualEffects";
    static constexpr std::array<EnumMember<VisualEffects>, 2> members{
        {{"Minimum", VisualEffects::Minimum}, {"Full", VisualEffects::Full}}};
};

// Sentinel colours (alpha 0) that stand for the special planet looks wherever a
// player colour is stored; the planets paint them.
struct PlanetSentinels {
    // Alpha 0 keeps these apart from opaque player colours, so plain opaque red is not taken for
    // gold. They are matched as whole colours and no two may be equal: goldColor, transPinkColor
    // and nbYellowColor differ only in their red, at 1, 0.5 and 0.1.
    static constexpr platform::Color goldColor{1, 0, 0, 0};
    static constexpr platform::Color rainbowColor{0, 1, 0, 0};
    static constexpr platform::Color transPinkColor{0.5f, 0, 0, 0};
    static constexpr platform::Color transBlueColor{0, 0.5f, 0, 0};
    static constexpr platform::Color nbYellowColor{0.1f, 0, 0, 0};
    static constexpr platform::Color nbPurpleColor{0, 0.1f, 0, 0};
};

// Static functions over two stores. Progress and the player's settings go through PrefsJson, while
// the input offset, the editor scale and the last used paths are read from Prefs. Changing a value
// and getting it to disk are separate steps: unless a method calls Save itself, the caller relies
// on Save or SaveChanges.
class Persistence : public KvClassDll {
public:
    // Per-world keys, followed by the world index in two digits.
    static constexpr const char* keyPercentCompletion = "percentCompletion";
    // These texts are the names under which values lie in players' saves. Renaming a constant is
    // harmless, but changing its text makes the old value unreachable, and the default comes back.
    static constexpr const char* keyBestPercentAccuracy = "bestPercentAccuracy";
    static constexpr const char* keyBestSpeedMultiplier = "bestSpeedMultiplier";
    static constexpr const char* keyWorldAttempts = "worldAttempts";
    // Starts with the same text as keyWorldAttempts, but the digits that follow keep the two
    // apart: "worldAttempts06" and "worldAttemptsWithoutNewBest06".
    static constexpr const char* keyWorldAttemptsWithoutNewBest = "worldAttemptsWithoutNewBest";
    static constexpr const char* keyTutorialProgressWorld = "tutorialProgress";
    static constexpr const char* keyIsHighestPossibleAccuracy = "isHighestPossibleAcc";
    // Other keys.
    static constexpr const char* keyReleaseVersion = "version";
    static constexpr const char* keyCalibrationPresets = "calibrationPresets";
    static constexpr const char* keyCurrentLevel = "currentLevel";
    static constexpr const char* keyPassedTutorial = "passedTutorial";
    static constexpr const char* keyMaxLevel = "maxlevel";
    static constexpr const char* keyVibrate = "vibrate";
    static constexpr const char* keyVisualQuality = "visualQuality";
    static constexpr const char* keyVisualEffects = "visualEffects";
    static constexpr const char* keyGlobalVolume = "globalVolume";
    static constexpr const char* keyLanguage = "language";
    static constexpr const char* keyVsync = "vSyncKey";
    static constexpr const char* keyPerfectsOnlyMode = "perfectsOnlyMode";
    static constexpr const char* keyTargetFramerate = "targetFramerate";
    static constexpr const char* keyUnlockedXtra = "unlockedXtra";
    static constexpr const char* keyUnlockedXC = "unlockedXC";
    static constexpr const char* keyUnlockedXH = "unlockedXH";
    static constexpr const char* keyUnlockedXR = "unlockedXR";
    // Holds either hex text such as "FF0000" or the name of a special look such as "gold"; the
    // same goes for keyColorBlue.
    static constexpr const char* keyColorRed = "colorRed";
    static constexpr const char* keyColorBlue = "colorBlue";
    static constexpr const char* keyAcceptedAgreement = "acceptedAgreement";
    static constexpr const char* keyDisplayedCLSIntro = "displayedCLSIntro";
    static constexpr const char* keyNextRatingPromptDay = "nextRatingromptDay";
    static constexpr const char* keyRatedGame = "ratedGame";
    static constexpr const char* keyInputOffset = "offset";
    static constexpr const char* keyVisualOffset = "offset_v";
    static constexpr const char* keyEditorScale = "editorScaleY";
    static constexpr const char* keyLastUsedFolder = "lastUsedFolder";
    static constexpr const char* keyLastOpenedLevel = "lastOpenedLevel";
    static constexpr const char* keyMaxCalibrationRank = "maxcalibrationrank";
    static constexpr const char* keyDifficulty = "difficulty";

    static constexpr int trueValue = 1, falseValue = 0;
    static constexpr const char* intType = "i";
    static constexpr const char* floatType = "f";
    static constexpr const char* boolType = "b";
    static constexpr const char* stringType = "s";
    // What GetInputOffset returns when nothing is stored. A caller has to compare with it first,
    // or it would use 999 as a real offset.
    static constexpr float inputOffsetNotSet = 999.0f;

    // "00", "06", "50".
    static std::string dd(int i);

    // Per-world progress, by world index.
    static float GetPercentCompletion(int i);
    // A fraction, where 1 stands for the whole world: IsWorldComplete needs at least 1, so 0.99
    // does not count. The range is not enforced here.
    static void SetPercentCompletion(int i, float pct);
    static float GetBestPercentAccuracy(int i);
    static void SetBestPercentAccuracy(int i, float pct);
    static float GetBestSpeedMultiplier(int i);
    // Writes the value that GetBestSpeedMultiplier reads. It does not compare with the old best,
    // so a caller that wants to keep the higher one must check first.
    static void SetBestSpeedTrial(int i, float spd);
    static int GetWorldAttempts(int i);
    static void SetWorldAttempts(int i, int attempts);
    static void IncrementWorldAttempts(int i);
    static int GetWorldAttemptsWithoutNewBest(int i);
    static void SetWorldAttemptsWithoutNewBest(int i, int attempts);
    static void IncrementWorldAttemptsWithoutNewBest(int i);
    static int GetLevelTutorialProgress(int i);
    static void SetLevelTutorialProgress(int i, int level);
    static bool GetIsHighestPossibleAcc(int i);
    // Calls Save itself; the other plain per-world setters do not.
    static void SetIsHighestPossibleAcc(int i, bool isHighest);
    static bool IsWorldComplete(int i);
    static bool IsWorldPerfect(int i);
    static bool IsSpeedTrialComplete(int i);
    // Takes the world's name, such as "B", where IsSpeedTrialComplete takes an index.
    static float GetSpeedTrialAimForWorld(const std::string& world);
    static int bonusWorldIndex();
    static bool hasBeatBonusLevel();
    static void ResetWorldProgress(int i);
    // goldenLantern chooses accuracy 1.1 over 0.9 and sets the flag for the highest possible
    // accuracy; includingSpeedTrials raises the best speed from 1 to 2.
    static void CompleteWorld(int i, bool includingSpeedTrials, bool goldenLantern);

    // Settings.
    static bool GetVibration();
    static void SetVibration(bool enabled);
    static VisualQuality GetVisualQuality();
    static void SetVisualQuality(VisualQuality q);
    static VisualEffects GetVisualEffects();
    static void SetVisualEffects(VisualEffects e);
    static int GetTargetFramerate();
    static void SetTargetFramerate(int framerate);
    static int GetGlobalVolume();
    static void SetGlobalVolume(int v);
    // Returns the language's name as text, while SetLanguage takes the enum value, so a caller
    // that needs the enum has to convert it.
    static std::string GetLanguage();
    static void SetLanguage(SystemLanguage language);
    static bool GetPerfectsOnlyMode();
    static void SetPerfectsOnlyMode(bool on);
    static int GetVSync();
    static void SetVSync(int vs);
    static platform::Color GetPlayerColor(bool red);
    // The flag picks the key: true for keyColorRed, false for keyColorBlue. A colour from
    // PlanetSentinels is saved by name, so it comes back exactly.
    static void SetPlayerColor(platform::Color c, bool red);
    static float GetVisualOffset();
    static void SetVisualOffset(float offset);
    static float GetInputOffset();
    static float GetEditorScale();
    static void SetEditorScale(float scale);

    // Progress flags, prompts, custom levels and paths.
    static std::string GetSavedCurrentLevel();
    // Calls Save at once, whereas SetPassedMobileTutorial leaves that to the caller.
    static void SetSavedCurrentLevel(const std::string& currentLevel);
    static bool GetPassedMobileTutorial();
    static void SetPassedMobileTutorial(bool passed);
    static bool GetUnlockedXF();
    static void SetUnlockedXF(bool unlocked);
    static bool GetUnlockedXC();
    static void SetUnlockedXC(bool unlocked);
    static bool GetUnlockedXH();
    static void SetUnlockedXH(bool unlocked);
    static bool GetUnlockedXR();
    static void SetUnlockedXR(bool unlocked);
    static void UnlockXtra();
    static bool HasAcceptedAgreement();
    static void SetAcceptedAgreement(bool accepted);
    static bool GetDisplayedCLSIntro();
    static void SetDisplayedCLSIntro(bool displayed);
    static int GetNextRatingPromptDay();
    static void SetNextRatingPromptDay(int day);
    static bool HasRatedGame();
    static void SetRatedGame(bool rated);
    static void SaveMaxLevel(int currentLevel);
    // The hash goes into the key unchanged, so a level must be given the same hash each time for
    // its values to be found again.
    static float GetCustomWorldCompletion(const std::string& hash);
    static void SetCustomWorldCompletion(const std::string& hash, float completion);
    static int GetCustomWorldAttempts(const std::string& hash);
    static void SetCustomWorldAttempts(const std::string& hash, int attempts);
    static void IncrementCustomWorldAttempts(const std::string& hash);
    static float GetCustomWorldAccuracy(const std::string& hash);
    static void SetCustomWorldAccuracy(const std::string& hash, float accuracy);
    static float GetCustomWorldSpeedTrial(const std::string& hash);
    static void SetCustomWorldSpeedTrial(const std::string& hash, float multiplier);
    static int GetCustomWorldMinDeaths(const std::string& hash);
    // Stores whatever it is given. Keeping the lowest count is up to the caller, who must read -1
    // as nothing recorded and not as a better result.
    static void SetCustomWorldMinDeaths(const std::string& hash, int deaths);
    static std::string GetLastUsedFolder();
    // Expects the path of a level file and not of its folder, since the last part of the path is
    // cut off.
    static void UpdateLastUsedFolder(const std::string& levelPath);
    static std::string GetLastOpenedLevel();
    static void UpdateLastOpenedLevel(const std::string& levelPath);
    static std::string DataPath();

    // Whole save.
    static void Load();
    static bool Save();
    // Writes the save file and the preference store when a value changed since
    // they were last written, at most once per `interval` seconds of real time:
    // a crash then loses at most that much of what the player set.
    static void SaveChanges(double interval = 1.0);
    // Copies an older release's save from the preference store; returns how
    // many values it found.
    static int MigrateToJSON();
    static void ClearData();
    static void ClearDataAll();
    static int GetOverallProgressStage();
    // True from stage 5 on, so stage 4 still hides them. The stage is asked for on each call and
    // not remembered here.
    static bool ShouldShowSpeedTrials() { return GetOverallProgressStage() > 4; }
    static void CompleteFirst();
    static void CompleteFirst5();
    static void CompleteAllMainLevels();
    static void CompleteAllMainLevelsAndSpeedTrials();
    static void CompleteBonus();
    static void Complete100();
    static void GiveAchievements() {}
    static void RecoverSaveDataFromSteamAchievements() {}
    static void GiveAchievementsAndSave() { Save(); }


private:
    static void ResetEveryWorld();
    // Bulk changes (every world reset, the release rules) save once at the end
    // rather than once per world: the file ends the same, with one write.
    struct SaveBatch {
        // Counts the open batches: one opened inside another brings depth to 2, which tells the
        // inner from the outermost. Hold it as a local object, so that the destructor runs on
        // every way out of the scope.
        SaveBatch() { ++depth; }
        ~SaveBatch();
        // Both statics are shared by all batches and are plain, unsynchronised values, so batches
        // must be opened and closed on one thread.
        static inline int depth = 0;
        static inline bool pending = false;
    };
};

}  // namespace zt
