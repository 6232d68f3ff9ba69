// The pause menu inside the game: pausing holds the song clock, the button
// set follows the level, the settings page saves only real changes, and clear
// data needs three confirmations in a row.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/persistence.h"
#include "menus/pause_menu.h"
#include "menus/take_screenshot.h"
#include "rhythm_flow/flow_fixture.h"
#include "support/text_fit.h"

namespace zt::test {
namespace {

using platform::Key;

// Opens a level in the running game, brings it to play, pauses it and works the pause menu through
// its own methods or through key events. The usual order is openLevel, startPlay, pause, then
// ShowSettingsMenu before focusRow can find a settings row, because focusRow and shownButtons look
// at whichever page currentButtons holds. Volume, offsets, language and mode flags are static and
// outlast a level, so SetUp gives some of them known values and several tests put back what they
// changed.
struct PauseTest : FlowTest {
    LevelParts parts;

    void SetUp() override {
        FlowTest::SetUp();
        scrController::volume = 10;
        scrConductor::currentPreset().inputOffset = 0;
        scrConductor::visualOffset = 0;
    }
    // A test may end while paused, with the time scale at 0; it goes back to 1 before the base
    // class cleans up.
    void TearDown() override {
        platform::Time::setTimeScale(1);
        FlowTest::TearDown();
    }
    void openLevel(const std::string& name) {
        registerLevel(name, "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", &parts);
        platform::SceneManager::loadScene(name);
        seconds(0.1);
    }
    // Waits up to ten seconds for the controller to reach PlayerControl. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    void startPlay() {
        press(Key::Space);
        ASSERT_TRUE(runUntil([&] { return parts.ctl->GetState() == States::PlayerControl; }, 10));
    }
    void press(Key k) {
        platform::Input::keyEvent(k, true);
        frame();
        platform::Input::keyEvent(k, false);
        frame();
    }
    // Toggles the pause and runs two frames before looking at the menu. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value, so the result may be null
    // after a failure.
    PauseMenu* pause() {
        EXPECT_TRUE(parts.ctl->TogglePauseGame());
        frame();
        frame();
        PauseMenu* m = PauseMenu::instance();
        EXPECT_TRUE(m && m->shown());
        return m;
    }
    std::vector<std::string> shownButtons(PauseMenu* m) {
        std::vector<std::string> names;
        for (auto* b : m->currentButtons) names.push_back(b->name);
        return names;
    }
    // Selects a row by its button name, on the page now open. If no button has that name the
    // selection stays where it was, and the assertion reports the row that is selected instead.
    void focusRow(PauseMenu* m, const std::string& row) {
        for (auto* b : m->currentButtons)
            if (b->name == row) m->Select(b->index);
        ASSERT_EQ(m->currentButtons[size_t(m->selectedIndex)]->name, row);
    }
    std::filesystem::path savePath() const { return dir / "data.sav"; }
};

TEST_F(PauseTest, PausingHoldsTheSongClockAndResumesOnTheSameBeat) {
    openLevel("1-3");
    startPlay();
    seconds(1.0);
    scrConductor* c = parts.cond;
    const double before = c->songposition_minusi();
    pause();
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(platform::AudioListener::pause());
    seconds(2.0);
    EXPECT_NEAR(c->songposition_minusi(), before, 0.05) << "the clock stood still while paused";
    parts.ctl->TogglePauseGame();
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_FALSE(PauseMenu::instance()->shown());
    seconds(0.5);
    // Counts only the half second since resuming, plus four frame steps. Had the two paused
    // seconds leaked in, the position would be off by about 2, far beyond the 0.05 allowed.
    EXPECT_NEAR(c->songposition_minusi(), before + 0.5 + 4 * kStep, 0.05);
}

TEST_F(PauseTest, ASoundQueuedOnTheAudioClockWaitsOutThePause) {
    openLevel("1-3");
    auto* go = platform::GameObject::create("Beep");
    auto* src = go->addComponent<platform::AudioSource>();
    // 800 samples at 8000 a second last 0.1 s, long enough to be still sounding at the last check.
    src->setClip(platform::AudioClip::fromPcm("one", std::vector<float>(800, 1.0f), 1, 8000));
    const double at = platform::AudioEngine::dspTime() + 1.0;
    src->playScheduled(at);
    platform::AudioListener::setPause(true);
    platform::AudioEngine::advance(0.5);
    platform::AudioListener::setPause(false);
    // With the pause left out, 0.99 s of the 1 s wait has passed. Had the start not moved, the
    // clock would stand 0.49 s past it and the short clip would be over. The next 0.05 s brings it
    // 0.04 s into the sound.
    platform::AudioEngine::advance(1.0 - 0.01);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f) << "not begun: its start moved on by the half second paused";
    platform::AudioEngine::advance(0.05);
    EXPECT_GT(src->time(), 0.0f);
}

TEST_F(PauseTest, TheButtonSetFollowsTheLevelsPlaceInItsWorld) {
    struct Case {
        const char* level;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"1-1", {"Continue", "Next", "Settings", "Quit"}},
        {"1-3", {"Continue", "Previous", "Next", "Settings", "Quit"}},
        {"1-X", {"Continue", "Previous", "Settings", "Quit"}},
    };
    for (const Case& c : cases) {
        openLevel(c.level);
        startPlay();
        EXPECT_EQ(shownButtons(pause()), c.buttons) << c.level;
        // Resumes before the next case, so that the next level does not open under a paused clock.
        parts.ctl->TogglePauseGame();
    }
}

TEST_F(PauseTest, NextThreeTimesInQuickSuccessionSkipsThreeLevelsWithOneReload) {
    openLevel("1-3");
    startPlay();
    PauseMenu* m = pause();
    focusRow(m, "Next");
    // Each choice moves the target one level on, 1-4, 1-5, then 1-6, and the subtitle shows where
    // it stands. The load must still be waiting 0.1 s after the last choice and be asked for by
    // 0.4 s.
    for (int i = 0; i < 3; ++i) {
        m->Choose();
        seconds(0.1);
    }
    EXPECT_TRUE(m->subtitle->gameObject()->activeSelf());
    EXPECT_EQ(m->subtitle->text(), QorBase::GetLocalizedLevelName("1-6"));
    EXPECT_TRUE(GCS::sceneToLoad.empty()) << "still waiting for more steps";
    seconds(0.3);
    EXPECT_EQ(GCS::sceneToLoad, "1-6");
}

TEST_F(PauseTest, ContinuingAfterAVisualChangeRestartsTheLevel) {
    openLevel("1-3");
    startPlay();
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    focusRow(m, "visualEffects");
    m->SelectSettingsMenu(1);
    // Stays empty unless the hook runs, so the comparison proves both that a restart came and that
    // it was for this level.
    std::string restarted;
    scrController::restartHook = [&](const std::string& level) { restarted = level; };
    m->Unpause();
    seconds(1.0);  // the retry happens behind its wipe
    EXPECT_EQ(restarted, "1-3");
}

TEST_F(PauseTest, LevelStepsFollowTheCustomLevelListAndTheSpeedTrial) {
    openLevel("1-3");
    startPlay();
    PauseMenu* m = pause();
    using L = PauseButtonsLayout;
    struct Case {
        const char* what;
        bool standalone, trial;
        int files, index;
        float speed;
        L layout;
    };
    // Without a trial the place in the file list decides: of 3 files, index 0 hides Previous and
    // index 2 hides Next, while a single file hides both. In a trial the speed decides, and 0.5
    // hides Previous. The last case has both modes on with one file and hides just Previous, so
    // the trial comes first.
    const Case cases[] = {
        {"one level file", true, false, 1, 0, 1, L::HidePreviousAndNextButton},
        {"first of a world", true, false, 3, 0, 1, L::HidePreviousButton},
        {"middle of a world", true, false, 3, 1, 1, L::ShowPreviousAndNextButton},
        {"last of a world", true, false, 3, 2, 1, L::HideNextButton},
        {"trial at the slowest", false, true, 0, 0, 0.5f, L::HidePreviousButton},
        {"trial above it", false, true, 0, 0, 0.6f, L::ShowPreviousAndNextButton},
        {"custom trial at the slowest", true, true, 1, 0, 0.5f, L::HidePreviousButton},
    };
    for (const Case& c : cases) {
        GCS::standaloneLevelMode = c.standalone;
        GCS::speedTrialMode = c.trial;
        GCS::customLevelPaths.assign(size_t(c.files), "level.qorvan");
        m->currentCustomPauseLevel = c.index;
        GCS::nextSpeedRun = c.speed;
        // The layout is worked out from the static values at the time of the call, so the menu
        // need not be reopened for each case.
        EXPECT_EQ(m->GetPauseButtonsLayout(), c.layout) << c.what;
    }
    GCS::standaloneLevelMode = GCS::speedTrialMode = false;
    GCS::customLevelPaths.clear();
    GCS::nextSpeedRun = 1;
}

TEST_F(PauseTest, ALanguageChosenWithTheArrowsTakesEffectOnlyWhenConfirmed) {
    openLevel("1-3");
    startPlay();
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    focusRow(m, "language");
    m->SelectSettingsMenu(1);
    const auto& all = KvString::AvailableLanguages;
    const size_t english = size_t(std::find(all.begin(), all.end(), SystemLanguage::English) - all.begin());
    // One step right from English, wrapping at the end: in a list of 10 with English at index 9,
    // (9 + 1) % 10 gives index 0.
    const SystemLanguage chosen = all[(english + 1) % all.size()];
    EXPECT_EQ(Persistence::GetLanguage(), enumName(chosen)) << "stored at once";
    EXPECT_EQ(KvString::language, SystemLanguage::English) << "but not shown yet";
    m->ConfirmSettingsRow();
    EXPECT_EQ(KvString::language, chosen);
    // The shown language is static and would carry over into later tests.
    KvString::ChangeLanguage(SystemLanguage::English);
}

TEST_F(PauseTest, EscapePausesAndEscapeAgainResumes) {
    openLevel("1-3");
    startPlay();
    press(Key::Escape);
    frame();
    ASSERT_TRUE(parts.ctl->paused);
    ASSERT_TRUE(PauseMenu::instance()->shown());
    press(Key::Escape);
    EXPECT_FALSE(parts.ctl->paused);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, FocusLossPausesPlay) {
    openLevel("1-3");
    startPlay();
    platform::Engine::sendApplicationFocus(false);
    frame();
    EXPECT_TRUE(parts.ctl->paused);
    platform::Engine::sendApplicationFocus(true);
    frame();
    EXPECT_TRUE(parts.ctl->paused) << "regaining focus leaves the menu up";
}

TEST_F(PauseTest, AVolumeChangedAndChangedBackWritesNoSave) {
    openLevel("1-3");
    startPlay();
    // Removes any save written before this point, so that the file's existence tells whether the
    // menu wrote one.
    std::filesystem::remove(savePath());
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    focusRow(m, "volume");
    m->SelectSettingsMenu(-1);
    frame();
    m->SelectSettingsMenu(1);
    frame();
    parts.ctl->TogglePauseGame();
    // Looked for after resuming, so a write made at a step and one made on closing would both be
    // caught. The volume went 10, 9, 10.
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    // The same path with a single step, 10 to 9, shows that a real change does write the file.
    m = pause();
    m->ShowSettingsMenu();
    focusRow(m, "volume");
    m->SelectSettingsMenu(-1);
    frame();
    parts.ctl->TogglePauseGame();
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_EQ(Persistence::GetGlobalVolume(), 9);
}

TEST_F(PauseTest, OffsetsStopAtASecondEitherWay) {
    openLevel("1-3");
    startPlay();
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    struct Case {
        const char* row;
        int from, dir, to;
    };
    // One step is 10 ms, as 20 to 10 shows. 995 + 10 would be 1005 and is held at 1000; a value
    // already at 1000 stays there.
    const Case cases[] = {{"inputOffset", 995, 1, 1000},  {"inputOffset", 1000, 1, 1000},
                          {"inputOffset", -995, -1, -1000}, {"visualOffset", 992, 1, 1000},
                          {"visualOffset", 20, -1, 10}};
    for (const Case& c : cases) {
        // A reference to the live setting, so the case can place its starting value directly and
        // read the result from the same variable.
        int& ms = std::string(c.row) == "inputOffset" ? scrConductor::currentPreset().inputOffset
                                                      : scrConductor::visualOffset;
        ms = c.from;
        focusRow(m, c.row);
        m->SelectSettingsMenu(c.dir);
        EXPECT_EQ(ms, c.to) << c.row << " from " << c.from;
        EXPECT_EQ(m->currentButtons[size_t(m->selectedIndex)]->value->text(), std::to_string(c.to) + "ms");
    }
}

TEST_F(PauseTest, TheInputOffsetResetAppearsOnlyWhereTheDevicesDefaultDiffers) {
    openLevel("1-3");
    startPlay();
    const auto savedDefaults = CalibrationPresets::defaultPresets;
    CalibrationPresets::defaultPresets = {{AudioOutputType::Speaker, "*", 40, 1, true}};
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    // Differs from the device default of 40 set above, which is what gives the reset something to
    // do.
    scrConductor::currentPreset().inputOffset = 120;
    focusRow(m, "volume");
    EXPECT_FALSE(m->inputOffsetReset->activeSelf()) << "another row";
    focusRow(m, "inputOffset");
    ASSERT_TRUE(m->inputOffsetReset->activeSelf());
    m->ResetInputOffsetToDefaultsForDevice();
    EXPECT_EQ(scrConductor::currentPreset().inputOffset, 40);
    EXPECT_EQ(m->currentButtons[size_t(m->selectedIndex)]->value->text(), "40ms");
    EXPECT_FALSE(m->inputOffsetReset->activeSelf()) << "nothing left to reset";
    CalibrationPresets::defaultPresets = savedDefaults;
}

TEST_F(PauseTest, ClearDataNeedsThreeConfirmationsInARow) {
    openLevel("1-3");
    startPlay();
    // Stores progress beyond the first level, so that the reset to 1-1 at the end can be told from
    // a save that never changed.
    Persistence::SetSavedCurrentLevel("3-2");
    Persistence::Save();
    PauseMenu* m = pause();
    m->ShowSettingsMenu();
    focusRow(m, "clearData");
    m->ConfirmSettingsRow();
    m->ConfirmSettingsRow();
    // Two of three confirmations are in, so the message says one is left.
    EXPECT_EQ(m->infoText->text(), KvString::Get("pauseMenu.settings.clearData1Left"));
    // Moving away and back starts the count again.
    focusRow(m, "volume");
    focusRow(m, "clearData");
    m->ConfirmSettingsRow();
    // Two left again: had the earlier two still counted, this confirmation would have been the
    // third and erased the data.
    EXPECT_EQ(m->infoText->text(), KvString::Get("pauseMenu.settings.clearData2Left"));
    m->ConfirmSettingsRow();
    m->ConfirmSettingsRow();
    EXPECT_EQ(m->infoText->text(), KvString::Get("pauseMenu.settings.dataErased"));
    frame();
    frame();
    EXPECT_EQ(Persistence::GetSavedCurrentLevel(), "1-1") << "progress reset";
}

// At the smallest window, in every language the player can choose: the main
// page, each settings row with its info line (the input offset's with its
// reset button), and the clear-data warnings.
TEST_F(PauseTest, EveryLanguageFitsTheMenuAndTheSettingsPageAtTheSmallestSize) {
    platform::Screen::setResolution(640, 360, false);
    const auto savedDefaults = CalibrationPresets::defaultPresets;
    CalibrationPresets::defaultPresets = {{AudioOutputType::Speaker, "*", 40, 1, true}};
    for (SystemLanguage language : KvString::AvailableLanguages) {
        SCOPED_TRACE(enumName(language));
        Persistence::SetLanguage(language);
        // Makes the texts initialise again with the language just stored, instead of keeping those
        // of the previous round.
        KvString::initialized = false;
        openLevel("1-1");
        startPlay();
        PauseMenu* m = pause();
        ASSERT_TRUE(m);
        // Compared with an empty list rather than by size, so that a failure prints the texts that
        // do not fit.
        EXPECT_EQ(textsThatDoNotFit(m->root.get()), std::vector<std::string>{});
        m->ShowSettingsMenu();
        // 120 against the default of 40 makes the reset button appear on the input offset row, so
        // its text is measured too.
        scrConductor::currentPreset().inputOffset = 120;
        frame();
        for (size_t row = 0; row < m->currentButtons.size(); ++row) {
            m->Select(int(row));
            frame();
            EXPECT_EQ(textsThatDoNotFit(m->root.get()), std::vector<std::string>{}) << m->currentButtons[row]->name;
        }
        focusRow(m, "clearData");
        // Stops at two, since a third confirmation in a row would erase the data.
        for (int confirm = 0; confirm < 2; ++confirm) {
            m->ConfirmSettingsRow();
            frame();
            EXPECT_EQ(textsThatDoNotFit(m->root.get()), std::vector<std::string>{}) << "confirmation " << confirm + 1;
        }
        m->HideSettingsMenu();
        parts.ctl->TogglePauseGame();
    }
    CalibrationPresets::defaultPresets = savedDefaults;
    Persistence::SetLanguage(SystemLanguage::English);
    KvString::initialized = false;
}

}  // namespace
}  // namespace zt::test
