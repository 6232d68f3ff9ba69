// Persistence: loading (with the migration of old saves), saving, clearing and
// the progress stage.
#include <chrono>
#include <cmath>

#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/player_notice.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "foundation/prefs_json.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"

using namespace zt::platform;

namespace zt {

// Batches may nest: depth is back at 0 only when the outermost one closes, and that one does the
// single write. By then Save sees depth 0 and goes through to the file instead of setting pending
// again.
Persistence::SaveBatch::~SaveBatch() {
    if (--depth == 0 && pending) {
        pending = false;
        Save();
    }
}

void Persistence::Load() {
    // Whatever an earlier run was writing when it died is not a save; the last
    // whole one is still under its own name.
    if (int n = removeStaleTemporaries(Paths::dataDir()))
        Log::info("Removed " + std::to_string(n) + " unfinished save file(s) of an earlier run.");
    // Migration has to come before the load, because it ends in a Save that writes the very file
    // PrefsJson::Load reads next. If that write fails, the load finds no file and the migrated
    // values stay in memory.
    if (!PrefsJson::SavefileExists()) {
        MigrateToJSON();
        Log::info("Migrated save data to JSON.");
    }
    bool read = PrefsJson::Load();
    // A save that was not read counts as release 0, so both release checks below take their
    // old-save branch.
    int release = read ? PrefsJson::GetInt(keyReleaseVersion, 0) : 0;
    // Asked before the conversions, because any Save they bring about writes the preset key
    // itself.
    bool hadPresets = read && PrefsJson::HasKey(keyCalibrationPresets);

    // Early releases stored the current level as a number.
    if (const SaveValue* cur = PrefsJson::dict().find(keyCurrentLevel)) {
        // asInt gives a pointer, so this asks whether the value is an integer at all; a stored 0
        // counts as well. The old number is not converted: the player starts again at "1-1".
        if (release < 35 || cur->asInt()) {
            printes("doing this thing");
            SetSavedCurrentLevel("1-1");
        }
    }
    // Release 48 reworked the extra worlds: their old progress means nothing now.
    if (release < 48) {
        SaveBatch batch;
        SetUnlockedXF(false);
        for (auto& key : GCNS::allWorlds())
            if (KvUtils::IsXtra(key)) ResetWorldProgress(GCNS::indexOf(key));
    }

    auto& presets = CalibrationPresets::userPresets;
    presets.clear();
    auto list = PrefsJson::GetList(keyCalibrationPresets);
    // An absent key gives an empty list, so null here means the key holds a value of another kind.
    if (!list) {
        Log::warning("The save file's \"calibrationPresets\" is not a list; no calibration presets were read.");
    } else {
        for (auto& item : *list) {
            auto map = item.asMap();
            if (!map) {
                Log::warning("The save file's \"calibrationPresets\" holds an item that is not a preset; it was skipped.");
                continue;
            }
            CalibrationPreset p;
            // These are set before FromDict, so they stand unless reading the map replaces them.
            p.priority = 0;
            p.confident = true;
            p.FromDict(*map);
            printes(p.ToString());
            presets.push_back(p);
        }
    }
    // Releases before the presets kept one offset, in seconds, in the preference
    // store: carry it over as the player's speaker and wired presets.
    float oldOffset = GetInputOffset();
    if (read && !hadPresets && oldOffset != inputOffsetNotSet && presets.empty()) {
        // Rounding to the nearest millisecond matters: an offset of 0.12 s may come out as
        // 119.99999 after the multiplication, and a plain cast would make that 119 instead of 120.
        int ms = int(std::lround(oldOffset * 1000.0f));
        presets.push_back({AudioOutputType::Speaker, "*", ms, 0, true});
        presets.push_back({AudioOutputType::Wired, "*", ms, 0, true});
    }
}

// While a batch is open this only notes the request, so true then means postponed, not written.
// Otherwise the presets are copied afresh from userPresets into the dictionary, which means a
// preset changed only in the dictionary is overwritten here. The release number is stamped on each
// write, and Load uses it to decide which conversions to run.
bool Persistence::Save() {
    if (SaveBatch::depth > 0) {
        SaveBatch::pending = true;
        return true;
    }
    auto list = std::make_shared<SaveList>();
    for (auto& p : CalibrationPresets::userPresets) list->push_back(SaveValue(p.ToDict()));
    PrefsJson::SetList(keyCalibrationPresets, list);
    PrefsJson::SetInt(keyReleaseVersion, GCNS::releaseNumber);
    return PrefsJson::Save();
}

// Writes whichever store has changed, at most once per interval (in seconds). The clock starts at
// the first call, so with an interval of 5 a change made 2 s after that call is written by the
// first call at 5 s or later.
void Persistence::SaveChanges(double interval) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last = Clock::now();
    if (!PrefsJson::Changed() && !Prefs::changed()) return;
    if (Clock::now() - last < std::chrono::duration<double>(interval)) return;
    // Moved on before the writes, so a failed one is tried again only after another full interval.
    last = Clock::now();
    // An empty dictionary is left alone: Save would add the presets and the release number and
    // write a file with little else, and its existence would keep Load from migrating.
    if (PrefsJson::Changed() && !PrefsJson::dict().empty()) Save();
    if (Prefs::changed()) {
        // The save file's own failure is told by its writer; the preference
        // store is below the game's words, so it is told here, once a streak.
        static bool failing = false;
        const bool ok = Prefs::save();
        if (!ok && !failing) PlayerNotice::Post(KvUtils::ReplaceAll(KvString::Get("notice.saveFailed"), "[reason]",
                                                                    PlayerNotice::ReasonFor(Prefs::lastWriteProblem())));
        failing = !ok;
    }
}

// Copies the preference store's known keys into the dictionary: 7 keys for each of the worlds 0 to
// 9 and 9 single ones, so at most 79. The letter beside a key picks both the getter and the kind
// it is saved as. The current level goes over as an integer, which Load then notices and replaces
// with "1-1".
void Persistence::MigrateToJSON() {
    std::vector<std::pair<std::string, char>> keys;
    const std::pair<const char*, char> perWorld[] = {
        {keyPercentCompletion, 'f'}, {keyBestPercentAccuracy, 'f'},         {keyBestSpeedMultiplier, 'f'},
        {keyWorldAttempts, 'i'},     {keyWorldAttemptsWithoutNewBest, 'i'}, {keyTutorialProgressWorld, 'i'},
        {keyIsHighestPossibleAccuracy, 'b'}};
    for (auto& [k, t] : perWorld)
        for (int w = 0; w <= 9; ++w) keys.emplace_back(k + dd(w), t);
    const std::pair<const char*, char> single[] = {
        {keyCurrentLevel, 'i'}, {keyPassedTutorial, 'b'}, {keyGlobalVolume, 'i'}, {keyVibrate, 'b'},
        {keyVisualQuality, 'i'}, {keyLanguage, 's'},      {keyVsync, 'i'},        {keyInputOffset, 'f'},
        {keyVisualOffset, 'f'}};
    for (auto& [k, t] : single) keys.emplace_back(k, t);

    for (auto& [key, type] : keys) {
        // Skipping an absent key keeps a made-up 0 or empty text out of the save; later reads then
        // get their caller's default.
        if (!Prefs::hasKey(key)) {
            printes("key " + key + " doesn't exist.");
            continue;
        }
        switch (type) {
            // The preference store keeps flags as integers; only the exact value trueValue becomes
            // true.
            case 'b': PrefsJson::SetBool(key, Prefs::getInt(key, 0) == trueValue); break;
            case 'f': PrefsJson::SetFloat(key, Prefs::getFloat(key, 0)); break;
            case 'i': PrefsJson::SetInt(key, Prefs::getInt(key, 0)); break;
            case 's': PrefsJson::SetString(key, Prefs::getString(key, "")); break;
            default: Log::warning("wtf");
        }
    }
    Save();
}

void Persistence::ResetEveryWorld() {
    // Joins the caller's batch when there is one, as in ClearData; then nothing is written until
    // that outer batch closes.
    SaveBatch batch;
    for (auto& key : GCNS::allWorlds()) ResetWorldProgress(GCNS::indexOf(key));
}

// Resets the progress in the save together with the copies of it held in memory (maxLevel, the
// checkpoint, the world entrance), so that the running game does not go on with old values. The
// presets are left as they are.
void Persistence::ClearData() {
    SaveBatch batch;
    printes("cleared data");
    GCS::maxLevel = 0;
    PrefsJson::SetInt(keyMaxLevel, 0);
    SetPassedMobileTutorial(false);
    SetSavedCurrentLevel("1-1");
    SetUnlockedXF(false);
    SetUnlockedXC(false);
    SetUnlockedXH(false);
    SetUnlockedXR(false);
    SetAcceptedAgreement(false);
    PrefsJson::DeleteKey(keyColorRed);
    PrefsJson::DeleteKey(keyColorBlue);
    ResetEveryWorld();
    GCS::worldEntrance.clear();
    GCS::lastLevelPlayed = 0;
    GCS::setCheckpointNum(0);
    MobileMenuLink::worldsUnlockedCount = -1;
    MobileMenuLink::speedTrialsMode = false;
    // With the batch still open this only marks a save as pending, which ensures a write when the
    // function returns.
    Save();
}

// Save puts the presets held in memory and the release number back into the dictionary, so
// calibration outlives even this reset.
void Persistence::ClearDataAll() {
    PrefsJson::ResetDict();
    Save();
}

// The tests run from low to high and a later match overwrites an earlier one, so their order is
// part of the result. With worlds 0 to 4 complete and nothing more the stage is 3; world 5
// complete gives 5 even if an earlier world is not. The values 2, 4 and 6 are never returned.
int Persistence::GetOverallProgressStage() {
    auto all = [](int from, int to, auto pred) {
        for (int i = from; i <= to; ++i)
            if (!pred(i)) return false;
        return true;
    };
    int B = bonusWorldIndex();
    int stage = GetSavedCurrentLevel() == "1-1" ? -1 : 0;
    if (IsWorldComplete(0)) stage = 1;
    if (all(0, 4, IsWorldComplete)) stage = 3;
    if (IsWorldComplete(5)) stage = 5;
    if (all(0, 5, IsSpeedTrialComplete)) stage = IsWorldComplete(B) ? 8 : 7;
    // This overrides 7 and 8 without asking for the speed trials. The condition of the inner
    // choice is the whole "and" expression, so 10 needs the highest possible accuracy in worlds 0
    // to 5 and in the bonus world.
    if (all(0, 5, IsWorldPerfect) && IsWorldComplete(B))
        stage = all(0, 5, GetIsHighestPossibleAcc) && GetIsHighestPossibleAcc(B) ? 10 : 9;
    return stage;
}

void Persistence::CompleteFirst() {
    ResetEveryWorld();
    CompleteWorld(0, false, false);
}

void Persistence::CompleteFirst5() {
    SaveBatch batch;
    // Clearing first takes away progress in the worlds after 4, which the loop does not touch.
    ResetEveryWorld();
    for (int i = 0; i <= 4; ++i) CompleteWorld(i, true, false);
    Save();
}

void Persistence::CompleteAllMainLevels() {
    SaveBatch batch;
    ResetEveryWorld();
    for (int i = 0; i <= 5; ++i) CompleteWorld(i, false, false);
    Save();
}

// Differs from CompleteAllMainLevels only in the second argument to CompleteWorld.
void Persistence::CompleteAllMainLevelsAndSpeedTrials() {
    SaveBatch batch;
    ResetEveryWorld();
    for (int i = 0; i <= 5; ++i) CompleteWorld(i, true, false);
    Save();
}

// Nothing is reset first, unlike in the functions above: the worlds are completed on top of
// whatever progress exists.
void Persistence::CompleteBonus() {
    SaveBatch batch;
    for (auto& key : GCNS::allWorlds()) CompleteWorld(GCNS::indexOf(key), true, false);
    Save();
}

void Persistence::Complete100() {
    SaveBatch batch;
    for (auto& key : GCNS::allWorlds()) CompleteWorld(GCNS::indexOf(key), true, false);
    // The same four flags that ClearData turns off.
    SetUnlockedXF(true);
    SetUnlockedXC(true);
    SetUnlockedXH(true);
    SetUnlockedXR(true);
    Save();
}

}  // namespace zt
