// The HUD texts of a playable level: the prompt, get-ready, the countdown
// numbers and "go" at sampled audio times, the percentage, the debug line.
#include <cmath>

#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

namespace {

// Plays a small level and compares what its HUD texts show with the localized strings, at chosen
// frames or audio times. A test sets `path` if it needs another length, calls build(), which loads
// the level and fills the pointers, and then usually waits for the controller to expect its first
// press before tapping or changing fields. Texts are read after a frame, or after a direct call to
// the component that writes them.
struct HudTest : FlowTest {
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
    scrController* ctl = nullptr;
    scrUIController* ui = nullptr;
    std::string path = "RRRRRRRRRRRR";

    void SetUp() override {
        FlowTest::SetUp();
    }
    void build() {
        LevelParts p;
        registerLevel("1-1", path, &p);
        SceneManager::loadSceneNow("1-1");
        cond = p.cond;
        lm = p.lm;
        ctl = p.ctl;
        ui = p.ui;
        // Set once the scene is loaded, so these values replace whatever loading left in the
        // preset and the buffer.
        CalibrationPresets::currentPreset = CalibrationPreset{};
        cond->buffer = 1.0f;
    }
    std::string text(const Handle<ui::Text>& t) const { return t ? t->text() : "<none>"; }
    void tap() {
        Input::keyEvent(Key::Space, true);
        frame();
        // No frame follows the release here, so the caller has to run one before the game can
        // react to it.
        Input::keyEvent(Key::Space, false);
    }
};

std::string key(const char* k) {
    std::string s = KvString::Get(k);
    // Without this check a missing string could pass unnoticed, since the HUD and the expectation
    // would both hold the same placeholder.
    EXPECT_EQ(s.find("missing key"), std::string::npos) << k;
    return s;
}

}  // namespace

TEST_F(HudTest, CountdownShowsGetReadyNumbersAndGoAtTheTicks) {
    build();
    ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 2.0));
    frame();
    EXPECT_EQ(text(ui->txtPressToStart), key("status.tapToBegin"));
    EXPECT_EQ(text(ui->txtCountdown), "");

    tap();
    frame();
    EXPECT_EQ(text(ui->txtPressToStart), "");
    EXPECT_EQ(text(ui->txtCountdown), key("status.getReady"));

    ASSERT_TRUE(runUntil([&] { return cond->songScheduled(); }, 3.0));
    const int n = cond->countdownTicks;
    // The loop below indexes the four expected texts by tick, so another count has to stop the
    // test here.
    ASSERT_EQ(n, 4);
    // Sampled just after each tick: 3, 2, 1, then "go".
    const std::vector<std::string> after = {"3", "2", "1", key("status.go")};
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const double tick = cond->GetCountdownTime(i);
        // The 0.02 s margin is wider than a frame of about 0.0083 s. This wait therefore ends at
        // least 0.011 s before the tick, and the one below ends at most about 0.029 s after it.
        ASSERT_TRUE(runUntil([&] { return AudioEngine::dspTime() > tick - 0.02; }, 5.0));
        EXPECT_EQ(text(ui->txtCountdown), i == 0 ? key("status.getReady") : after[size_t(i - 1)]) << "before";
        ASSERT_TRUE(runUntil([&] { return AudioEngine::dspTime() > tick + 0.02; }, 1.0));
        EXPECT_EQ(text(ui->txtCountdown), after[size_t(i)]) << "after";
    }
    EXPECT_TRUE(ctl->goShown);
    // "Go" stays one beat (0.5 s at 120 bpm), counted in unscaled time.
    seconds(0.4);
    EXPECT_EQ(text(ui->txtCountdown), key("status.go"));
    // "Go" was last sampled 0.02 to 0.03 s after its tick. The first wait ends near 0.42 s and
    // this one near 0.57 s, on either side of the 0.5 s beat.
    seconds(0.15);
    EXPECT_EQ(text(ui->txtCountdown), "");
}

// A level's caption of any length stays inside its box, clear of the pause
// button and the screen's edges; a short one keeps the full size.
TEST_F(HudTest, ALongCaptionShrinksToStayInItsBox) {
    build();
    ui::Text* caption = ui->txtLevelName.get();
    ASSERT_NE(caption, nullptr);
    // The box is measured before the text changes, so both captions are held against the same
    // size.
    const Rect box = caption->rectTransform()->rect();
    caption->setText("Zentorra - First Light");
    EXPECT_FLOAT_EQ(caption->layout().fontSizeUsed, float(caption->fontSize()));
    EXPECT_EQ(caption->layout().lines.size(), 1u);
    caption->setText("The Very Long Named Orchestra of Somewhere Far Away - An Extremely Long Song Title That Goes "
                     "On And On Without End (Extended Remix)");
    const TextLayout& l = caption->layout();
    EXPECT_LT(l.fontSizeUsed, float(caption->fontSize()));
    EXPECT_LE(l.bounds.width, box.width + 0.5f);
    EXPECT_LE(l.bounds.height, box.height + 0.5f);
}

TEST_F(HudTest, FastTakeoffLeavesTheCountdownAlone) {
    build();
    cond->fastTakeoff = true;
    ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 2.0));
    tap();
    ASSERT_TRUE(runUntil([&] { return cond->songScheduled(); }, 3.0));
    // A marker the HUD has no reason to write: any countdown step within the next 2.5 s, five
    // beats at 120 bpm, would replace it.
    ui->txtCountdown->setText("untouched");
    seconds(2.5);
    EXPECT_EQ(text(ui->txtCountdown), "untouched");
    EXPECT_FALSE(ctl->goShown);
}

TEST_F(HudTest, PercentageRoundsDownAndACustomMessageStays) {
    // Each letter adds a floor to the starting one, and the path has to be set before build()
    // hands it to the level.
    path = std::string(27, 'R');  // 28 floors
    build();
    ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 2.0));
    ASSERT_EQ(lm->floorCount(), 28);
    auto* pct = ui->txtPercent->gameObject()->getComponent<scrPercentageComplete>();
    ctl->currentSeqID = 26;  // 27 of 28 floors: 96.4 %
    // An earlier best of 100 % cannot be beaten, so the plain wording is expected. Lowering it to
    // 0.5 below makes the same 96 % a new best.
    ctl->oldPercentComplete = 1.0f;
    pct->UpdatePercent();
    EXPECT_FLOAT_EQ(std::floor(pct->percent), 96.0f);
    std::string expect = key("status.complete");
    expect.replace(expect.find("[pctComplete]"), 13, "96");
    EXPECT_EQ(text(ui->txtPercent), expect);

    ctl->oldPercentComplete = 0.5f;
    pct->UpdatePercent();
    EXPECT_NE(text(ui->txtPercent).find("96"), std::string::npos);
    EXPECT_EQ(text(ui->txtPercent).find("[pctComplete]"), std::string::npos);
    EXPECT_NE(text(ui->txtPercent), expect) << "a new best reads differently";

    pct->ShowMessage("Custom");
    // Floor 3 would read as 4 of 28, about 14 %, so a rewritten text could not go unnoticed.
    ctl->currentSeqID = 3;
    pct->UpdatePercent();
    EXPECT_EQ(text(ui->txtPercent), "Custom");
}

TEST_F(HudTest, DebugLineFadesOverFiftyFrames) {
    SceneManager::registerScene("debugLine", [](Scene&) {
        auto* t = ui::controls::label(&ui::controls::canvas()->transform(), "Debug", "", 14);
        t->gameObject()->addComponent<scrDebugHUDMessage>()->txt = t;
    });
    SceneManager::loadSceneNow("debugLine");
    auto* t = GameObject::find("Debug")->getComponent<ui::Text>();
    // The second round shows that a new message brings a fully faded line back.
    for (int round = 0; round < 2; ++round) {
        scrDebugHUDMessage::LogBool(round == 0, "autoplay");
        frame();
        EXPECT_EQ(t->text(), round == 0 ? "autoplay on" : "autoplay off");
        EXPECT_GT(t->color().a, 0.95f);
        // With the frame above this makes 49 frames, where some alpha must be left; the 50th has
        // to bring it to zero.
        for (int i = 1; i < 49; ++i) frame();
        EXPECT_GT(t->color().a, 0.0f);
        frame();
        EXPECT_FLOAT_EQ(t->color().a, 0.0f);
    }
}

TEST_F(HudTest, HudTextsHideWithTheHud) {
    build();
    frame();
    auto* title = ui->txtLevelName.get();
    auto* other = ui->txtCountdown.get();
    EXPECT_TRUE(title->enabled());
    GCS::d_dontShowTitles = true;
    frame();
    EXPECT_FALSE(title->enabled());
    EXPECT_TRUE(other->enabled());
    // Cleared first, so that the title's next disappearance can only come from the HUD switch. The
    // fixture's reset does not touch this flag, so the test has to put it back itself.
    GCS::d_dontShowTitles = false;
    KvC::setNoHud(true);
    frame();
    EXPECT_FALSE(title->enabled());
    EXPECT_FALSE(other->enabled());
    KvC::setNoHud(false);
    frame();
    EXPECT_TRUE(other->enabled());
}

}  // namespace zt::test
