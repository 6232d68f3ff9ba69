// The calibration bar, the rating prompt and the debug panel inside the game.
#include "core/scr_conductor.h"
#include "foundation/foundation_setup.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "menus/debug_panel.h"
#include "menus/notification_bar.h"
#include "menus/pause_menu.h"
#include "menus/rating_prompt.h"
#include "menus_ui/ui_fixture.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"

namespace zt::test {
namespace {

// The expected message is built by hand from the same localised template: the placeholder gives
// way to the name in bold, then double brackets become red tags. The speaker case carries the
// device name "*" but expects the localised word for a speaker, while the Bluetooth case expects
// the device's own name.
TEST(CalibrationBarText, NamesTheOutputInBoldAndTurnsDoubleBracketsRed) {
    // The strings must be loaded before the table below is built, because its first row already
    // reads one of them.
    KvString::Setup();
    struct Case {
        CalibrationPreset preset;
        std::string key, name;
    };
    const Case cases[] = {
        {{AudioOutputType::Speaker, "*", 60, 0, true}, "calibration.notification.confidentPreset",
         KvString::Get("audioOutput.speaker")},
        {{AudioOutputType::Bluetooth, "Buds [[Pro]]", 200, 0, false}, "calibration.notification.notConfidentPreset",
         "Buds <color=red>Pro</color>"},
    };
    for (const Case& c : cases) {
        std::string want = KvString::Get(c.key);
        // The 8 is the length of "[device]". A template without that placeholder would make find
        // return npos and replace throw, so both preset texts have to contain it.
        want.replace(want.find("[device]"), 8, "<b>" + c.name + "</b>");
        // Each pass swaps one two-character bracket pair for its tag. Neither tag contains a
        // bracket, so the inner loop ends once the text has none left.
        for (auto [from, to] : {std::pair{"[[", "<color=red>"}, {"]]", "</color>"}})
            for (size_t p; (p = want.find(from)) != std::string::npos;) want.replace(p, 2, to);
        EXPECT_EQ(Notification::MessageFor(c.preset), want) << c.key;
    }
}

struct Bar : UiTest {
    // Horizontal position of the bar: 0 when fully in view, minus its own width when hidden.
    float x(Notification* n) { return n->bar->anchoredPosition().x; }
};

// Timeline for a trusted output: in place at 1.05 s, still there at 3.95 s, gone by 4.45 s. An
// untrusted one stays two seconds longer, so the same checks fall at 5.95 s and 6.45 s.
TEST_F(Bar, SlidesInAndStaysThreeSecondsWhenTrustedFiveWhenNotInRealTime) {
    for (bool confident : {true, false}) {
        SCOPED_TRACE(confident);
        scrConductor::currentPreset().confident = confident;
        Notification* n = Notification::instance();
        ASSERT_NE(n, nullptr);
        const float hidden = -n->bar->size().x;
        // With the scale at 0, scaled time stands still, so a bar that moved or waited on it would
        // never leave its hidden position. The scale is global and goes back to 1 at the end of
        // each round.
        platform::Time::setTimeScale(0);  // as in a paused level
        n->Show();
        EXPECT_EQ(n->showCalibrationOnTap, !confident);
        // No frame has run since Show, so the bar has not moved yet.
        EXPECT_FLOAT_EQ(x(n), hidden);
        seconds(1.05);
        EXPECT_NEAR(x(n), 0, 0.5);
        const double stay = confident ? 3 : 5;
        seconds(stay - 0.1);
        EXPECT_NEAR(x(n), 0, 0.5) << "still shown";
        seconds(0.5);
        EXPECT_FLOAT_EQ(x(n), hidden) << "gone again";
        platform::Time::setTimeScale(1);
    }
}

// The tap goes through the button on the bar's own object, so this covers the wiring from click to
// destination as well as the choice between the two pages. The trusted round comes first; the
// untrusted one ends with a scene load still pending.
TEST_F(Bar, ATapOpensTheSettingsPageForATrustedOutputAndTheCalibrationForAnUntrustedOne) {
    scrConductor::currentPreset().confident = true;
    Notification* quiet = addCalibrationNotification(canvas->gameObject());
    seconds(1.1);
    EXPECT_FLOAT_EQ(x(quiet), -quiet->bar->size().x) << "a trusted output shows nothing unasked";
    for (bool confident : {true, false}) {
        SCOPED_TRACE(confident);
        scrConductor::currentPreset().confident = confident;
        Notification* n = Notification::instance();
        ASSERT_NE(n, nullptr);
        n->Show();
        seconds(1.1);
        n->gameObject()->getComponent<platform::ui::Button>()->onClick.invoke();
        // The settings page may take some frames to open, so it is polled for up to a second. The
        // scene load only has to be queued, which can be checked at once.
        if (confident)
            EXPECT_TRUE(runUntil([] { return PauseMenu::instance() && PauseMenu::instance()->shown() &&
                                             PauseMenu::instance()->isOnSettingsMenu; },
                                 1));
        else
            EXPECT_TRUE(platform::SceneManager::hasPendingLoads()) << "the calibration scene is on its way";
    }
}

// Both routes must end in the same bar: a direct check by the controller, and the check made when
// play resumes. TogglePauseGame returns the new state, true after pausing and false after
// resuming, and the assertions rely on that.
TEST_F(Bar, ANewAudioOutputSlidesTheBarInForItsPresetWhenCheckedAndOnResumingFromPause) {
    for (bool byResuming : {false, true}) {
        SCOPED_TRACE(byResuming);
        LevelParts parts;
        registerLevel("7-3", "RRRR", &parts);
        platform::SceneManager::loadScene("7-3");
        seconds(0.1);
        if (byResuming) {
            ASSERT_TRUE(parts.ctl->TogglePauseGame());
            frame();
        }
        // The output is swapped after the pause has begun, so in the resuming round it is the
        // resume that has to notice the change.
        CalibrationPresets::outputSource = [] { return AudioOutput{AudioOutputType::Bluetooth, "Studio Buds"}; };
        if (byResuming)
            ASSERT_FALSE(parts.ctl->TogglePauseGame());
        else
            parts.ctl->CheckForAudioOutputChange();
        installFoundation();  // the device's own output again
        Notification* n = Notification::instance();
        ASSERT_NE(n, nullptr);
        seconds(1.1);
        EXPECT_NEAR(x(n), 0, 0.5);
        EXPECT_NE(n->text->text().find("<b>Studio Buds</b>"), std::string::npos) << n->text->text();
        // The current preset is static. Resetting it keeps the second round from starting with the
        // first round's output as the current one, which would leave no change to notice.
        CalibrationPresets::currentPreset = CalibrationPreset{};
    }
}

// Fixture with a calendar the tests can turn: the prompt asks its today hook for the day number,
// and the hook reads the day field of the running test.
struct Rating : UiTest {
    int day = 2000;
    RatingPrompt* prompt = nullptr;
    std::string oldUrl;
    void SetUp() override {
        UiTest::SetUp();
        // The hook captures nothing and reaches the fixture through this static pointer. The
        // pointer is assigned separately because a static initialiser runs once, while each test
        // has a fixture object of its own.
        static Rating* self = nullptr;
        self = this;
        RatingPrompt::today = [] { return self->day; };
        oldUrl = KvConstants::data().ratingStoreUrl;
        prompt = addRatingPrompt(canvas->gameObject());
        frame();
    }
    void TearDown() override {
        RatingPrompt::today = nullptr;
        // The store address is shared data that a test may clear, so the value saved in SetUp is
        // put back.
        KvConstants::data().ratingStoreUrl = oldUrl;
        UiTest::TearDown();
    }
    bool shown() { return prompt->ratingPromptCanvas->activeSelf(); }
};

// The days traced: the first prompt on 2000 stores 2007 as the next day, 2006 is too early, and
// 2007 asks again. Cancelling only hides the prompt; submitting also opens the store page and
// marks the game as rated.
TEST_F(Rating, AskedOnceAWeekAfterWorldOneUntilTheStorePageIsOpened) {
    prompt->PerformRatingCheck();
    EXPECT_FALSE(shown()) << "world 1 is not finished yet";
    Persistence::SetPercentCompletion(0, 1);
    prompt->PerformRatingCheck();
    ASSERT_TRUE(shown());
    EXPECT_EQ(Persistence::GetNextRatingPromptDay(), day + 7);
    prompt->ratingPromptCancel->onClick.invoke();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(Persistence::HasRatedGame());

    day += 6;
    prompt->PerformRatingCheck();
    EXPECT_FALSE(shown()) << "not within the week";
    day += 1;
    prompt->PerformRatingCheck();
    ASSERT_TRUE(shown()) << "a week later";
    prompt->ratingPromptSubmit->onClick.invoke();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(Persistence::HasRatedGame());
    EXPECT_EQ(openedPages, std::vector<std::string>{KvConstants::data().ratingStoreUrl});
    // Day 2037 is far beyond a week after the second prompt, so only the rated mark can keep it
    // hidden here.
    day += 30;
    prompt->PerformRatingCheck();
    EXPECT_FALSE(shown()) << "never again once rated";
}

TEST_F(Rating, WithoutAStoreAddressThePromptNeverShows) {
    KvConstants::data().ratingStoreUrl.clear();
    Persistence::SetPercentCompletion(0, 1);
    prompt->PerformRatingCheck();
    EXPECT_FALSE(shown());
    // The stored day is still -1, so a check that shows nothing does not use up the week.
    EXPECT_EQ(Persistence::GetNextRatingPromptDay(), -1);
}

TEST(DebugPanelResolution, OnlyTwoWholeNumbersAboveZeroAroundOneX) {
    using R = std::optional<std::pair<int, int>>;
    // An empty R means the text is refused. Besides a missing or second x, that covers an empty
    // side, a letter among the digits, a zero and a negative number.
    const std::pair<const char*, R> cases[] = {
        {"1280x720", R{{1280, 720}}}, {"1280", R{}}, {"1x2x3", R{}}, {"0x720", R{}},
        {"12a0x720", R{}},            {"x720", R{}}, {"-5x9", R{}},  {"800x600", R{{800, 600}}},
    };
    for (auto& [text, want] : cases) EXPECT_EQ(DebugPanel::ParseResolution(text), want) << text;
}

// The debug flag is static and would outlast the test, so it is switched off after each one.
struct Debug : UiTest {
    void TearDown() override {
        KvC::setDebug(false);
        UiTest::TearDown();
    }
};

TEST_F(Debug, QuickTapsSwitchTheModeAndThePanelFollowsIt) {
    platform::GameObject* pig = platform::GameObject::create("Pig", &canvas->transform());
    DebugPanel* panel = addDebugPanel(canvas->gameObject(), pig);
    frame();
    EXPECT_FALSE(panel->debugPanel->activeSelf());
    for (int i = 0; i < DebugPanel::kTapsToToggle - 1; ++i) {
        panel->TappedOnPig();
        seconds(0.1);
    }
    // Longer than the tap window, so the taps so far, one short of the number needed, no longer
    // count.
    seconds(DebugPanel::kTapWindowSeconds + 0.1);
    panel->TappedOnPig();
    EXPECT_FALSE(KvC::debug()) << "a pause too long starts the count again";
    // The late tap above already counts as the first of a new series, so one fewer than the full
    // number completes it.
    for (int i = 0; i < DebugPanel::kTapsToToggle - 1; ++i) {
        panel->TappedOnPig();
        seconds(0.1);
    }
    EXPECT_TRUE(KvC::debug());
    frame();
    EXPECT_TRUE(panel->debugPanel->activeSelf());
    panel->TurnOffDebugMode();
    frame();
    EXPECT_FALSE(panel->debugPanel->activeSelf());
}

TEST_F(Debug, AResolutionThatIsNotTwoNumbersPaintsTheLabelRedAndChangesNothing) {
    DebugPanel* panel = addDebugPanel(canvas->gameObject(), nullptr);
    frame();
    const int w = platform::Screen::width(), h = platform::Screen::height();
    EXPECT_EQ(panel->resolutionInputField->text(), std::to_string(w) + "x" + std::to_string(h));
    // A zero height is refused like any malformed text: the label turns red and the screen keeps
    // its width. The valid size afterwards turns the label black again, so the error colour does
    // not stick.
    panel->resolutionInputField->setText("800x0");
    panel->SetResolution();
    EXPECT_EQ(panel->resolutionLabel->color(), platform::Color(1, 0, 0, 1));
    EXPECT_EQ(platform::Screen::width(), w);
    panel->resolutionInputField->setText("800x600");
    panel->SetResolution();
    EXPECT_EQ(panel->resolutionLabel->color(), platform::Color(0, 0, 0, 1));
    EXPECT_EQ(platform::Screen::width(), 800);
    // The screen size is global, so the one found at the start is restored for the tests that
    // follow.
    platform::Screen::setResolution(w, h, false);
}

}  // namespace
}  // namespace zt::test
