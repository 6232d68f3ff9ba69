// Persistence: the named values, their keys and defaults.
#include "foundation/persistence.h"

#include <cstdio>
#include <filesystem>

#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "foundation/prefs_json.h"
#include "foundation/qor_base.h"
#include "platform/core/paths.h"
#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/prefs/prefs.h"

using namespace zt::platform;

namespace zt {

namespace {
// Joins a key and the two-digit index, so world 6 keeps its attempts under "worldAttempts06".
std::string world(const char* key, int i) { return key + Persistence::dd(i); }
// Custom levels go by hash instead of index: hash "ab" gives "CustomWorld_ab_Attempts".
std::string custom(const std::string& hash, const char* what) { return "CustomWorld_" + hash + "_" + what; }
}  // namespace

std::string Persistence::dd(int i) {
    char buf[16];
    // Pads to two digits but does not cut longer numbers: 6 gives "06" and 100 gives "100". The
    // buffer has room for any 32-bit int with its sign.
    std::snprintf(buf, sizeof buf, "%02d", i);
    return buf;
}

// The numeric per-world getters read 0 where nothing is stored. Their plain setters do not call
// Save, so a caller that needs the value on disk at once must do that itself.
float Persistence::GetPercentCompletion(int i) { return PrefsJson::GetFloat(world(keyPercentCompletion, i), 0); }
void Persistence::SetPercentCompletion(int i, float pct) { PrefsJson::SetFloat(world(keyPercentCompletion, i), pct); }
float Persistence::GetBestPercentAccuracy(int i) { return PrefsJson::GetFloat(world(keyBestPercentAccuracy, i), 0); }
void Persistence::SetBestPercentAccuracy(int i, float pct) { PrefsJson::SetFloat(world(keyBestPercentAccuracy, i), pct); }
float Persistence::GetBestSpeedMultiplier(int i) { return PrefsJson::GetFloat(world(keyBestSpeedMultiplier, i), 0); }
void Persistence::SetBestSpeedTrial(int i, float spd) { PrefsJson::SetFloat(world(keyBestSpeedMultiplier, i), spd); }
int Persistence::GetWorldAttempts(int i) { return PrefsJson::GetInt(world(keyWorldAttempts, i), 0); }
void Persistence::SetWorldAttempts(int i, int n) { PrefsJson::SetInt(world(keyWorldAttempts, i), n); }
void Persistence::IncrementWorldAttempts(int i) {
    // Reads, adds one and writes back, so the first attempt goes from the default 0 to 1. Save
    // follows at once, which the plain setter leaves out.
    SetWorldAttempts(i, GetWorldAttempts(i) + 1);
    Save();
}
int Persistence::GetWorldAttemptsWithoutNewBest(int i) {
    return PrefsJson::GetInt(world(keyWorldAttemptsWithoutNewBest, i), 0);
}
void Persistence::SetWorldAttemptsWithoutNewBest(int i, int n) {
    PrefsJson::SetInt(world(keyWorldAttemptsWithoutNewBest, i), n);
}
void Persistence::IncrementWorldAttemptsWithoutNewBest(int i) {
    SetWorldAttemptsWithoutNewBest(i, GetWorldAttemptsWithoutNewBest(i) + 1);
    Save();
}
int Persistence::GetLevelTutorialProgress(int i) { return PrefsJson::GetInt(world(keyTutorialProgressWorld, i), 0); }
void Persistence::SetLevelTutorialProgress(int i, int level) {
    PrefsJson::SetInt(world(keyTutorialProgressWorld, i), level);
}
bool Persistence::GetIsHighestPossibleAcc(int i) {
    return PrefsJson::GetBool(world(keyIsHighestPossibleAccuracy, i), false);
}
void Persistence::SetIsHighestPossibleAcc(int i, bool v) {
    PrefsJson::SetBool(world(keyIsHighestPossibleAccuracy, i), v);
    // Saves by itself, which matters to the two bulk methods below that call this setter.
    Save();
}
bool Persistence::IsWorldComplete(int i) { return GetPercentCompletion(i) >= 1.0f; }
// Accuracy can go above 1, as CompleteWorld stores 1.1, so this tests for at least 1 and not for
// equality.
bool Persistence::IsWorldPerfect(int i) { return GetBestPercentAccuracy(i) >= 1.0f; }

bool Persistence::IsSpeedTrialComplete(int i) {
    // In 32-bit floats: an aim of 1.5 is met by 1.491 and not by 1.49.
    float aim = GCNS::world(GCNS::keyOfIndex(i)).trialAim;
    // A world with no stored best reads 0, which falls short of an aim such as 1.5.
    float best = GetBestSpeedMultiplier(i);
    return best > aim - 0.01f;
}

float Persistence::GetSpeedTrialAimForWorld(const std::string& w) { return GCNS::world(w).trialAim; }
// Looked up by name, so the index follows the world table if worlds are added or moved.
int Persistence::bonusWorldIndex() { return GCNS::indexOf("B"); }
bool Persistence::hasBeatBonusLevel() { return IsWorldComplete(bonusWorldIndex()); }

void Persistence::ResetWorldProgress(int i) {
    SetPercentCompletion(i, 0);
    SetBestPercentAccuracy(i, 0);
    SetBestSpeedTrial(i, 0);
    SetWorldAttempts(i, 0);
    SetWorldAttemptsWithoutNewBest(i, 0);
    SetLevelTutorialProgress(i, 0);
    // This setter calls Save, so standing last it covers the six writes above it too.
    SetIsHighestPossibleAcc(i, false);
}

// Marks a world as finished without it being played. The writes replace what was there, so a
// better accuracy or a higher attempt count is lost.
void Persistence::CompleteWorld(int i, bool includingSpeedTrials, bool goldenLantern) {
    SetPercentCompletion(i, 1);
    SetBestSpeedTrial(i, 1);
    // 1.1 passes the test in IsWorldPerfect and 0.9 stays below it.
    SetBestPercentAccuracy(i, goldenLantern ? 1.1f : 0.9f);
    // Calls Save in the middle of the sequence. The writes after it are not followed by a Save in
    // this method, so that is left to the caller. Without goldenLantern the flag keeps its old
    // value.
    if (goldenLantern) SetIsHighestPossibleAcc(i, true);
    SetWorldAttempts(i, 1);
    SetWorldAttemptsWithoutNewBest(i, 0);
    SetLevelTutorialProgress(i, 99);
    // Replaces the 1 written above; 2 meets any trial aim up to 2 in IsSpeedTrialComplete.
    if (includingSpeedTrials) SetBestSpeedTrial(i, 2);
}

bool Persistence::GetVibration() { return PrefsJson::GetBool(keyVibrate, false); }
void Persistence::SetVibration(bool on) { PrefsJson::SetBool(keyVibrate, on); }

VisualQuality Persistence::GetVisualQuality() {
    // The store holds the enum's number, 10 or 20, and High is the answer until one is set.
    return VisualQuality(PrefsJson::GetInt(keyVisualQuality, int(VisualQuality::High)));
}
void Persistence::SetVisualQuality(VisualQuality q) {
    printes("setting visual quality to: " + enumName(q) + " (" + std::to_string(int(q)) + ")");
    PrefsJson::SetInt(keyVisualQuality, int(q));
}

VisualEffects Persistence::GetVisualEffects() {
    // The editor always shows every effect, whatever the player chose for levels.
    if (QorBase::isLevelEditor()) return VisualEffects::Full;
    return VisualEffects(PrefsJson::GetInt(keyVisualEffects, int(VisualEffects::Full)));
}
// Stores the choice even while the level editor is open; GetVisualEffects goes on answering Full
// there and returns the stored value once the editor is left.
void Persistence::SetVisualEffects(VisualEffects e) { PrefsJson::SetInt(keyVisualEffects, int(e)); }

int Persistence::GetTargetFramerate() {
    // Takes the highest refresh rate the screen reports, but no less than 60: 60 and 144 give 144,
    // while 50 alone or an empty list gives 60.
    int best = 60;
    for (int r : platform::Screen::refreshRates()) best = std::max(best, r);
    return best;
}

void Persistence::SetTargetFramerate(int fps) {
    printes("updating target framerate to: " + std::to_string(fps));
    Time::setTargetFrameRate(fps);
    PrefsJson::SetInt(keyTargetFramerate, fps);
}

int Persistence::GetGlobalVolume() { return PrefsJson::GetInt(keyGlobalVolume, 10); }
void Persistence::SetGlobalVolume(int v) { PrefsJson::SetInt(keyGlobalVolume, v); }
// Kept as the enum's name and not its number. Until a language is stored the device's own is
// returned, and this call does not write it back.
std::string Persistence::GetLanguage() { return PrefsJson::GetString(keyLanguage, enumName(deviceLanguage())); }
void Persistence::SetLanguage(SystemLanguage l) { PrefsJson::SetString(keyLanguage, enumName(l)); }
bool Persistence::GetPerfectsOnlyMode() { return PrefsJson::GetBool(keyPerfectsOnlyMode, false); }
void Persistence::SetPerfectsOnlyMode(bool on) { PrefsJson::SetBool(keyPerfectsOnlyMode, on); }
// Falls back to the engine's present count when nothing is stored. SetVSync only stores the
// number, whereas SetTargetFramerate also applies its value to the engine.
int Persistence::GetVSync() { return PrefsJson::GetInt(keyVsync, Time::vSyncCount()); }
void Persistence::SetVSync(int vs) { PrefsJson::SetInt(keyVsync, vs); }

namespace {
// Pairs each sentinel with the name it is saved under. GetPlayerColor searches by name and
// SetPlayerColor by colour, so a new special look needs just one row here to work both ways.
const std::pair<const char*, Color> kSpecialColours[] = {
    {"gold", PlanetSentinels::goldColor},         {"rainbow", PlanetSentinels::rainbowColor},
    {"transPink", PlanetSentinels::transPinkColor}, {"transBlue", PlanetSentinels::transBlueColor},
    {"nbYellow", PlanetSentinels::nbYellowColor},   {"nbPurple", PlanetSentinels::nbPurpleColor},
};
}  // namespace

Color Persistence::GetPlayerColor(bool red) {
    std::string s = PrefsJson::GetString(red ? keyColorRed : keyColorBlue, red ? "FF0000" : "0000FF");
    for (auto& [name, c] : kSpecialColours)
        if (s == name) return c;
    // Only text that matched no name gets here, so it is read as hex, like the default "FF0000".
    return KvUtils::HexToColor(s);
}

void Persistence::SetPlayerColor(Color c, bool red) {
    std::string text;
    for (auto& [name, special] : kSpecialColours)
        if (c == special) {
            text = name;
            break;
        }
    // Drops the first character of ToHex's text, so that what is stored has the bare form of the
    // defaults in GetPlayerColor.
    if (text.empty()) text = KvUtils::ToHex(c).substr(1);
    PrefsJson::SetString(red ? keyColorRed : keyColorBlue, text);
}

float Persistence::GetVisualOffset() { return PrefsJson::GetFloat(keyVisualOffset, 0); }
void Persistence::SetVisualOffset(float offset) { Prefs::setFloat(keyVisualOffset, offset); }
float Persistence::GetInputOffset() { return Prefs::getFloat(keyInputOffset, inputOffsetNotSet); }
float Persistence::GetEditorScale() { return Prefs::getFloat(keyEditorScale, 800); }
void Persistence::SetEditorScale(float scale) { Prefs::setFloat(keyEditorScale, scale); }

std::string Persistence::GetSavedCurrentLevel() { return PrefsJson::GetString(keyCurrentLevel, "1-1"); }
void Persistence::SetSavedCurrentLevel(const std::string& level) {
    PrefsJson::SetString(keyCurrentLevel, level);
    Save();
}
bool Persistence::GetPassedMobileTutorial() { return PrefsJson::GetBool(keyPassedTutorial, false); }
void Persistence::SetPassedMobileTutorial(bool v) { PrefsJson::SetBool(keyPassedTutorial, v); }
// Booth mode hides the unlock without touching the stored flag, so it shows again once d_booth is
// off. The XC, XH and XR getters have no such test.
bool Persistence::GetUnlockedXF() { return !GCS::d_booth && PrefsJson::GetBool(keyUnlockedXtra, false); }
void Persistence::SetUnlockedXF(bool v) { PrefsJson::SetBool(keyUnlockedXtra, v); }
bool Persistence::GetUnlockedXC() { return PrefsJson::GetBool(keyUnlockedXC, false); }
void Persistence::SetUnlockedXC(bool v) { PrefsJson::SetBool(keyUnlockedXC, v); }
bool Persistence::GetUnlockedXH() { return PrefsJson::GetBool(keyUnlockedXH, false); }
void Persistence::SetUnlockedXH(bool v) { PrefsJson::SetBool(keyUnlockedXH, v); }
bool Persistence::GetUnlockedXR() { return PrefsJson::GetBool(keyUnlockedXR, false); }
void Persistence::SetUnlockedXR(bool v) { PrefsJson::SetBool(keyUnlockedXR, v); }
void Persistence::UnlockXtra() {
    SetUnlockedXF(true);
    Save();
}
bool Persistence::HasAcceptedAgreement() { return PrefsJson::GetBool(keyAcceptedAgreement, false); }
void Persistence::SetAcceptedAgreement(bool v) { PrefsJson::SetBool(keyAcceptedAgreement, v); }
bool Persistence::GetDisplayedCLSIntro() { return PrefsJson::GetBool(keyDisplayedCLSIntro, false); }
void Persistence::SetDisplayedCLSIntro(bool v) { PrefsJson::SetBool(keyDisplayedCLSIntro, v); }
int Persistence::GetNextRatingPromptDay() { return PrefsJson::GetInt(keyNextRatingPromptDay, -1); }
void Persistence::SetNextRatingPromptDay(int day) { PrefsJson::SetInt(keyNextRatingPromptDay, day); }
bool Persistence::HasRatedGame() { return PrefsJson::GetBool(keyRatedGame, false); }
void Persistence::SetRatedGame(bool v) { PrefsJson::SetBool(keyRatedGame, v); }

void Persistence::SaveMaxLevel(int level) {
    // The value only goes up: with 7 held, passing 3 leaves 7. The comparison uses the number in
    // memory, so the saved one must be loaded before the first call, or a lower number could
    // replace it in the store.
    GCS::maxLevel = std::max(GCS::maxLevel, level);
    PrefsJson::SetInt(keyMaxLevel, GCS::maxLevel);
    Save();
}

float Persistence::GetCustomWorldCompletion(const std::string& h) { return PrefsJson::GetFloat(custom(h, "Completion"), 0); }
void Persistence::SetCustomWorldCompletion(const std::string& h, float v) { PrefsJson::SetFloat(custom(h, "Completion"), v); }
int Persistence::GetCustomWorldAttempts(const std::string& h) { return PrefsJson::GetInt(custom(h, "Attempts"), 0); }
void Persistence::SetCustomWorldAttempts(const std::string& h, int v) { PrefsJson::SetInt(custom(h, "Attempts"), v); }
void Persistence::IncrementCustomWorldAttempts(const std::string& h) {
    SetCustomWorldAttempts(h, GetCustomWorldAttempts(h) + 1);
    Save();
}
float Persistence::GetCustomWorldAccuracy(const std::string& h) { return PrefsJson::GetFloat(custom(h, "Accuracy"), 0); }
void Persistence::SetCustomWorldAccuracy(const std::string& h, float v) { PrefsJson::SetFloat(custom(h, "Accuracy"), v); }
// Starts from 1, where the built-in worlds start from 0.
float Persistence::GetCustomWorldSpeedTrial(const std::string& h) { return PrefsJson::GetFloat(custom(h, "SpeedTrial"), 1); }
void Persistence::SetCustomWorldSpeedTrial(const std::string& h, float v) {
    PrefsJson::SetFloat(custom(h, "SpeedTrial"), v);
}
// -1 keeps a level with nothing recorded apart from one finished with 0 deaths.
int Persistence::GetCustomWorldMinDeaths(const std::string& h) { return PrefsJson::GetInt(custom(h, "MinDeaths"), -1); }
void Persistence::SetCustomWorldMinDeaths(const std::string& h, int v) { PrefsJson::SetInt(custom(h, "MinDeaths"), v); }

std::string Persistence::GetLastUsedFolder() { return Prefs::getString(keyLastUsedFolder, DataPath()); }
void Persistence::UpdateLastUsedFolder(const std::string& levelPath) {
    // Keeps the directory part only: "levels/song/main.txt" is stored as "levels/song".
    Prefs::setString(keyLastUsedFolder, std::filesystem::path(levelPath).parent_path().string());
}
std::string Persistence::GetLastOpenedLevel() { return Prefs::getString(keyLastOpenedLevel, ""); }
void Persistence::UpdateLastOpenedLevel(const std::string& levelPath) { Prefs::setString(keyLastOpenedLevel, levelPath); }
std::string Persistence::DataPath() { return Paths::dataDir(); }

}  // namespace zt
