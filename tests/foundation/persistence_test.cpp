// Saved progress and settings: migration, release rules, completion rules and
// the overall progress stage.
#include "foundation/persistence.h"

#include "foundation/qor_base.h"
#include "platform/core/gameobject.h"
#include "test_env.h"

namespace zt {
// The editor's controller as far as these tests need it: something that exists.
class scnEditor : public platform::Component {};
}  // namespace zt

using namespace zt;
using zt::platform::Prefs;

namespace {

using Saved = test::FoundationEnv;

// Puts a UTF-8 byte order mark in front of the text, so each load from such a file also checks
// that the mark is skipped. A failed assertion here leaves only this helper, not the test that
// called it.
void writeSave(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::writeFileAtomic(path, "\xEF\xBB\xBF" + text));
}

TEST_F(Saved, PreferenceStoreSaveOfAnEarlyReleaseIsMigrated) {
    Prefs::setInt("currentLevel", 5);  // early releases kept a number here
    Prefs::setFloat("percentCompletion00", 1.0f);
    Prefs::setFloat("bestSpeedMultiplier03", 1.25f);
    Prefs::setInt("worldAttempts09", 12);
    Prefs::setInt("isHighestPossibleAcc02", 1);
    Prefs::setInt("vibrate", 2);  // neither 0 nor 1: not a true flag
    Prefs::setString("language", "Japanese");
    Prefs::setFloat("offset_v", 0.02f);
    Prefs::setInt("worldAttempts10", 4);  // world numbers past 9 were never stored this way

    // No save file has been written, so Load takes the values from the preference store, converts
    // them and writes the new file.
    Persistence::Load();

    EXPECT_TRUE(loggedContaining("Migrated save data to JSON."));
    // The stored number 5 isn't a level name, so the migration starts the player at the first
    // level instead of converting it.
    EXPECT_EQ(Persistence::GetSavedCurrentLevel(), "1-1");
    EXPECT_TRUE(Persistence::IsWorldComplete(0));
    EXPECT_EQ(Persistence::GetBestSpeedMultiplier(3), 1.25f);
    EXPECT_EQ(Persistence::GetWorldAttempts(9), 12);
    EXPECT_TRUE(Persistence::GetIsHighestPossibleAcc(2));
    EXPECT_FALSE(Persistence::GetVibration());
    EXPECT_EQ(Prefs::getInt("vibrate", -1), 0) << "the setter writes the flag back as 0";
    EXPECT_EQ(Persistence::GetLanguage(), "Japanese");
    EXPECT_EQ(Persistence::GetVisualOffset(), 0.02f);
    EXPECT_EQ(Persistence::GetWorldAttempts(10), 0);
    EXPECT_EQ(PrefsJson::GetInt("version", 0), 70);

    // And the file now holds the same.
    PrefsJson::ResetDict();
    // The dictionary was emptied just before, so the values checked next can only come from the
    // file.
    ASSERT_TRUE(PrefsJson::Load());
    EXPECT_EQ(PrefsJson::GetString("currentLevel", ""), "1-1");
    EXPECT_EQ(PrefsJson::GetString("language", ""), "Japanese");
}

TEST_F(Saved, ReleaseRulesForOldFiles) {
    struct Case {
        // Release 48 is the boundary. Files from 47 and earlier lose the unlock flag and the
        // completion of the extra worlds 50 and 54, while world 6 and the current level survive in
        // every case.
        int release;
        bool keepsExtras;
    } cases[] = {{47, false}, {48, true}, {70, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.release);
        // Each case starts from an empty dictionary, so nothing loaded for the previous release
        // can mask a value that this one should have lost.
        PrefsJson::ResetDict();
        writeSave(savePath(), "{\"version\":" + std::to_string(c.release) +
                                  ",\"unlockedXtra\":true,\"percentCompletion50\":1,\"percentCompletion54\":1,"
                                  "\"percentCompletion06\":1,\"currentLevel\":\"3-2\"}");
        Persistence::Load();
        EXPECT_EQ(Persistence::GetUnlockedXF(), c.keepsExtras);
        EXPECT_EQ(Persistence::IsWorldComplete(50), c.keepsExtras);  // XF
        EXPECT_EQ(Persistence::IsWorldComplete(54), c.keepsExtras);  // PA
        EXPECT_TRUE(Persistence::IsWorldComplete(6)) << "B is no extra world";
        EXPECT_EQ(Persistence::GetSavedCurrentLevel(), "3-2");
    }
}

TEST_F(Saved, AnUnreadableSaveIsKeptAsideAndReplacedByAFreshOne) {
    // The JSON stops in the middle of a value, as a file cut short would.
    writeSave(savePath(), "{\"version\":70,\"currentLevel\":");
    Persistence::Load();
    EXPECT_EQ(PrefsJson::lastLoad().outcome, PrefsJson::LoadOutcome::Unreadable);
    ASSERT_FALSE(PrefsJson::lastLoad().movedTo.empty());
    // The file set aside must match the original byte for byte, including the mark in front, so
    // that its content can still be examined or recovered.
    EXPECT_EQ(test::readBytes(PrefsJson::lastLoad().movedTo), "\xEF\xBB\xBF{\"version\":70,\"currentLevel\":");
    // The release rule for unknown releases has run and saved a usable file.
    PrefsJson::ResetDict();
    ASSERT_TRUE(PrefsJson::Load());
    EXPECT_EQ(PrefsJson::GetInt("version", 0), 70);
    // The default passed here is true, so a false result proves that the key was written and isn't
    // merely absent.
    EXPECT_FALSE(PrefsJson::GetBool("unlockedXtra", true));
    EXPECT_EQ(Persistence::GetGlobalVolume(), 10);
}

TEST_F(Saved, DefaultsOfAFreshSave) {
    Persistence::Load();
    // With nothing saved the stage is -1, which differs from the 0 given once a level has been
    // started.
    EXPECT_EQ(Persistence::GetOverallProgressStage(), -1);
    EXPECT_EQ(Persistence::GetVisualQuality(), VisualQuality::High);
    EXPECT_EQ(Persistence::GetVisualEffects(), VisualEffects::Full);
    EXPECT_EQ(Persistence::GetGlobalVolume(), 10);
    EXPECT_EQ(Persistence::GetNextRatingPromptDay(), -1);
    EXPECT_EQ(Persistence::GetCustomWorldSpeedTrial("h"), 1.0f);
    // The default of -1 can't be mistaken for a real count of 0 deaths.
    EXPECT_EQ(Persistence::GetCustomWorldMinDeaths("h"), -1);
    EXPECT_EQ(Persistence::GetEditorScale(), 800.0f);
    EXPECT_EQ(Persistence::GetInputOffset(), 999.0f);
    // With no folder remembered, the fixture's directory is returned instead of an empty path.
    EXPECT_EQ(Persistence::GetLastUsedFolder(), dir.string());
}

// World numbers are padded, so 6 becomes "06" and 50 stays as it is. Saved files use these keys,
// and a change in the padding would make existing progress unreadable under the new names.
TEST_F(Saved, PerWorldKeysUseTwoDigits) {
    Persistence::SetPercentCompletion(6, 0.5f);
    Persistence::SetWorldAttempts(50, 3);
    EXPECT_TRUE(PrefsJson::HasKey("percentCompletion06"));
    EXPECT_TRUE(PrefsJson::HasKey("worldAttempts50"));
    EXPECT_EQ(Persistence::dd(0), "00");
}

TEST_F(Saved, ProgressStage) {
    // The highest stage whose condition holds wins, and it needn't build on the lower ones. World
    // 5 alone gives 5 although worlds 0 to 4 are incomplete, and the perfect case reaches 9
    // without a single speed trial. World 6 is the bonus that turns 7 into 8.
    struct Case {
        const char* what;
        std::vector<int> complete;
        std::vector<int> trials;
        bool perfect;
        bool highest;
        int stage;
    } cases[] = {
        {"nothing", {}, {}, false, false, -1},
        {"first world", {0}, {}, false, false, 1},
        {"first five", {0, 1, 2, 3, 4}, {}, false, false, 3},
        {"only the sixth", {5}, {}, false, false, 5},
        {"all trials, no bonus", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, false, false, 7},
        {"all trials and bonus", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, false, false, 8},
        {"perfect with bonus", {0, 1, 2, 3, 4, 5, 6}, {}, true, false, 9},
        {"highest everywhere", {0, 1, 2, 3, 4, 5, 6}, {}, true, true, 10},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Progress from the previous case would otherwise add up and raise the stage.
        PrefsJson::ResetDict();
        for (int i : c.complete) {
            Persistence::SetPercentCompletion(i, 1);
            if (c.perfect) Persistence::SetBestPercentAccuracy(i, 1.05f);
            if (c.highest) PrefsJson::SetBool("isHighestPossibleAcc" + Persistence::dd(i), true);
        }
        // A best of 2 is comfortably above the aim, which is 1.5 for world 0.
        for (int i : c.trials) Persistence::SetBestSpeedTrial(i, 2);
        EXPECT_EQ(Persistence::GetOverallProgressStage(), c.stage);
    }
    PrefsJson::ResetDict();
    // A saved level other than the first is enough to lift the stage from -1 to 0, even with no
    // world completed.
    Persistence::SetSavedCurrentLevel("1-2");
    EXPECT_EQ(Persistence::GetOverallProgressStage(), 0) << "started, nothing complete";
    EXPECT_FALSE(Persistence::ShouldShowSpeedTrials());
}

TEST_F(Saved, SpeedTrialAimIsComparedInSinglePrecision) {
    // A best must be greater than the aim less 0.01. In single precision, 1.5 - 0.01 rounds to the
    // same float as 1.49, so 1.49 isn't greater and fails. In double precision the stored 1.49f is
    // slightly above 1.49 and would pass.
    struct Case {
        float best;
        bool met;
    } cases[] = {{1.49f, false}, {1.491f, true}, {1.5f, true}, {0.0f, false}};
    for (auto c : cases) {
        Persistence::SetBestSpeedTrial(0, c.best);  // world "1": aim 1.5
        EXPECT_EQ(Persistence::IsSpeedTrialComplete(0), c.met) << c.best;
    }
    EXPECT_TRUE(Persistence::IsSpeedTrialComplete(6)) << "B has no aim: any best above -0.01 meets it";
}

TEST_F(Saved, ClearDataResetsProgressAndKeepsSettings) {
    Persistence::Load();
    Persistence::SetPlayerColor(PlanetSentinels::goldColor, true);
    Persistence::SetGlobalVolume(4);
    Persistence::SetLanguage(SystemLanguage::Korean);
    Persistence::CompleteFirst5();
    Persistence::SetUnlockedXR(true);
    // These two values live in memory, outside the saved dictionary, so ClearData has to reset
    // them separately. If it didn't, the menu would go on reflecting the erased progress.
    MobileMenuLink::speedTrialsMode = true;
    GCS::worldEntrance = "3";
    // Confirms that gold was really stored. Otherwise the check for red after clearing would pass
    // without proving anything.
    ASSERT_EQ(Persistence::GetPlayerColor(true), PlanetSentinels::goldColor);

    Persistence::ClearData();

    // Player colours go back to red and blue along with the progress, whereas volume and language
    // are kept.
    EXPECT_EQ(Persistence::GetPlayerColor(true), platform::Color(1, 0, 0, 1));
    EXPECT_EQ(Persistence::GetPlayerColor(false), platform::Color(0, 0, 1, 1));
    EXPECT_EQ(Persistence::GetGlobalVolume(), 4);
    EXPECT_EQ(Persistence::GetLanguage(), "Korean");
    EXPECT_FALSE(Persistence::IsWorldComplete(0));
    EXPECT_FALSE(Persistence::GetUnlockedXR());
    EXPECT_EQ(Persistence::GetSavedCurrentLevel(), "1-1");
    EXPECT_FALSE(MobileMenuLink::speedTrialsMode);
    EXPECT_EQ(MobileMenuLink::worldsUnlockedCount, -1);
    EXPECT_TRUE(GCS::worldEntrance.empty());
}

TEST_F(Saved, PlayerColoursByNameOrHex) {
    Persistence::SetPlayerColor(platform::Color(1, 0.5f, 0, 1), false);
    // Half of 255 is 127.5, and the conversion cuts it down to 127, which is 7F. Rounding up would
    // give 80 and change the stored text.
    EXPECT_EQ(PrefsJson::GetString("colorBlue", ""), "FF7F00");
    // A colour with a known name is stored under that name instead of as hex digits.
    Persistence::SetPlayerColor(PlanetSentinels::nbPurpleColor, false);
    EXPECT_EQ(PrefsJson::GetString("colorBlue", ""), "nbPurple");
    PrefsJson::SetString("colorRed", "Gold");  // names are case-sensitive, and this is no hex
    // Text that is neither a known name nor valid hex gives opaque black, not the player's default
    // red.
    EXPECT_EQ(Persistence::GetPlayerColor(true), platform::Color(0, 0, 0, 1));
}

TEST_F(Saved, BoothModeAndTheEditorOverrideSavedValues) {
    Persistence::SetUnlockedXF(true);
    // Booth mode only hides the unlock when it is read. The saved flag stays true and shows again
    // as soon as the mode is off.
    GCS::d_booth = true;
    EXPECT_FALSE(Persistence::GetUnlockedXF());
    GCS::d_booth = false;
    EXPECT_TRUE(Persistence::GetUnlockedXF());

    Persistence::SetVisualEffects(VisualEffects::Minimum);
    EXPECT_EQ(Persistence::GetVisualEffects(), VisualEffects::Minimum);
    // The hook asks the registry each time, so the override follows the editor's lifetime with no
    // further calls.
    SceneLink::editorExists = [] { return Registered<scnEditor>::exists(); };
    auto* go = platform::GameObject::create("editor");
    Registered<scnEditor>::set(go->addComponent<scnEditor>());
    EXPECT_EQ(Persistence::GetVisualEffects(), VisualEffects::Full);
    platform::GameObject::destroyImmediate(go);
    EXPECT_EQ(Persistence::GetVisualEffects(), VisualEffects::Minimum) << "a destroyed editor counts as absent";
}

TEST_F(Saved, UserPresetsSurviveASaveAndComeBackConfident) {
    Persistence::Load();
    // Priority 7 and the false flag are chosen to differ from what a load produces: user presets
    // come back with priority 0 and confident set, whatever they held before saving.
    CalibrationPresets::userPresets = {{AudioOutputType::Bluetooth, "Buds", 180, 7, false},
                                       {AudioOutputType::Wired, "*", 40, 0, false}};
    ASSERT_TRUE(Persistence::Save());
    // Both the preset list and the dictionary are emptied, so the presets found afterwards must
    // have been read from the file.
    CalibrationPresets::userPresets.clear();
    PrefsJson::ResetDict();
    Persistence::Load();
    ASSERT_EQ(CalibrationPresets::userPresets.size(), 2u);
    CalibrationPreset want{AudioOutputType::Bluetooth, "Buds", 180, 0, true};
    EXPECT_EQ(CalibrationPresets::userPresets[0], want);
    EXPECT_EQ(CalibrationPresets::userPresets[1].outputType, AudioOutputType::Wired);
}

TEST_F(Saved, AnOldSingleOffsetBecomesTheSpeakerAndWiredPresets) {
    // The old value is multiplied by 1000 to become a preset offset, so 0.085 turns into 85. One
    // such value yields two user presets, the speaker first and the wired output second.
    Prefs::setFloat("offset", 0.085f);
    writeSave(savePath(), "{\"version\":40,\"currentLevel\":\"2-1\"}");
    Persistence::Load();
    ASSERT_EQ(CalibrationPresets::userPresets.size(), 2u);
    EXPECT_EQ(CalibrationPresets::userPresets[0].inputOffset, 85);
    EXPECT_EQ(CalibrationPresets::userPresets[1].outputType, AudioOutputType::Wired);
}

TEST_F(Saved, DamagedPresetEntriesAreSkippedOrDefaulted) {
    // The number 3 is no preset object and is skipped entirely. The second entry is kept with its
    // offset of 20, while its unknown type becomes Speaker and its non-text name becomes empty.
    writeSave(savePath(),
              "{\"version\":70,\"calibrationPresets\":[3,{\"outputType\":\"Nope\",\"deviceName\":5,\"inputOffset\":20}]}");
    Persistence::Load();
    ASSERT_EQ(CalibrationPresets::userPresets.size(), 1u);
    EXPECT_EQ(CalibrationPresets::userPresets[0].outputType, AudioOutputType::Speaker);
    EXPECT_EQ(CalibrationPresets::userPresets[0].outputName, "");
    EXPECT_EQ(CalibrationPresets::userPresets[0].inputOffset, 20);
    // The load succeeds in spite of the damage, so the warnings are the only sign that something
    // was skipped or replaced.
    EXPECT_GE(count(platform::LogType::Warning), 2);
}

}  // namespace
