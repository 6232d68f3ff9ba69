// Wipes and fades of the transition panel, and their hand-over between scenes.
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

namespace {

// Starts each test in wipeA with its opening wipe finished and the panel idle. `ui` is a plain
// pointer to the current scene's controller, so a test that loads another scene must fetch
// `instance()` again before it uses `panel()` or `coverage()`.
struct WipeTest : FlowTest {
    scrUIController* ui = nullptr;

    void SetUp() override {
        FlowTest::SetUp();
        registerLoadingScene();
        registerInterfaceScene("wipeA");
        registerInterfaceScene("wipeB");
        SceneManager::loadSceneNow("wipeA");
        ui = scrUIController::instance();
        ASSERT_NE(ui, nullptr);
        // Let the scene's own wipe from black finish.
        seconds(0.5);
    }
    ui::Image* panel() const { return ui->transitionPanel.get(); }
    // An inactive panel counts as 0 whatever scale it still holds; otherwise the horizontal scale
    // is the covered share of the width.
    float coverage() const { return panel()->gameObject()->activeSelf() ? panel()->transform().localScale().x : 0; }
};

}  // namespace

TEST_F(WipeTest, TheSceneOpensCoveredAndIsUncovered) {
    SceneManager::loadSceneNow("wipeB");
    ui = scrUIController::instance();
    EXPECT_TRUE(panel()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(coverage(), 1.0f);
    EXPECT_EQ(panel()->color(), Color::black());
    // Halfway through a 0.3 s wipe; the later 0.25 s brings the total to 0.4 s, past its end.
    seconds(0.15);
    EXPECT_GT(coverage(), 0.0f);
    EXPECT_LT(coverage(), 1.0f);
    seconds(0.25);
    EXPECT_FALSE(panel()->gameObject()->activeSelf()) << "the panel is off once nothing is shown";
}

TEST_F(WipeTest, ASecondRequestWhileOnePlaysIsDroppedWithItsCompletion) {
    int first = 0, second = 0;
    EXPECT_TRUE(ui->WipeToBlack(WipeDirection::StartsFromLeft, [&] { ++first; }));
    seconds(0.1);
    // The refused call must leave no trace: direction and pivot stay those of the first wipe.
    EXPECT_FALSE(ui->WipeToBlack(WipeDirection::StartsFromRight, [&] { ++second; }));
    EXPECT_EQ(scrUIController::wipeDirection, WipeDirection::StartsFromLeft);
    EXPECT_FLOAT_EQ(panel()->rectTransform()->pivot().x, 0.0f);

    // A caller waiting on the wipe is released when the first one ends.
    ASSERT_TRUE(runUntil([&] { return !ui->isWipingToBlack(); }, 1.0));
    EXPECT_EQ(first, 1);
    // Still 0 after the first wipe has ended, so the second request was dropped, not queued.
    EXPECT_EQ(second, 0);
    EXPECT_FLOAT_EQ(coverage(), 1.0f);

    // Once it has ended a new request plays again.
    EXPECT_TRUE(ui->WipeToBlack(WipeDirection::StartsFromRight, [&] { ++second; }));
    ASSERT_TRUE(runUntil([&] { return second == 1; }, 1.0));
}

TEST_F(WipeTest, AWipeWithoutCompletionEndsInTheLoadingSceneWithEveryTweenStopped) {
    float x = 0;
    // At 30 s this tween cannot finish within the 1 s limit below, so finding it inactive means it
    // was stopped.
    Tween other = tween::to(&x, 100.0f, 30.0f);
    // Set before the wipe, which goes on to the loading scene by itself when no completion is
    // given.
    GCS::sceneToLoad = "wipeB";
    ui->WipeToBlack(WipeDirection::StartsFromRight);
    ASSERT_TRUE(runUntil([] { return isOpen(GCNS::sceneLoading); }, 1.0));
    EXPECT_FALSE(other.isActive());
    EXPECT_FALSE(isOpen("wipeA"));
}

TEST_F(WipeTest, WipeLastsThreeTenthsDividedByTheTrialSpeed) {
    struct Row {
        bool trial;
        float speed;
        double seconds;
    };
    // The speed counts only in trial mode: 0.3 / 1.5 = 0.2 s with it on, but 0.3 s at the same
    // speed with it off.
    for (Row r : {Row{false, 1.5f, 0.3}, Row{true, 1.5f, 0.2}, Row{true, 1.0f, 0.3}}) {
        SCOPED_TRACE(r.seconds);
        GCS::speedTrialMode = r.trial;
        GCS::currentSpeedRun = r.speed;
        bool done = false;
        ASSERT_TRUE(ui->WipeToBlack(WipeDirection::StartsFromRight, [&] { done = true; }));
        // Brackets the end by 0.02 s on either side: for the 0.2 s row, not done at 0.18 s and
        // done at 0.22 s.
        seconds(r.seconds - 0.02);
        EXPECT_FALSE(done);
        seconds(0.04);
        EXPECT_TRUE(done);
    }
}

TEST_F(WipeTest, TheWipeRunsWhilePlayIsPaused) {
    // With scaled time frozen, the wipe can only finish if it runs on unscaled time.
    Time::setTimeScale(0);
    bool done = false;
    ui->WipeToBlack(WipeDirection::StartsFromRight, [&] { done = true; });
    seconds(0.35);
    Time::setTimeScale(1);
    EXPECT_TRUE(done);
}

TEST_F(WipeTest, TheDirectionCarriesOverToTheNextScene) {
    // The band crosses the screen one way: covering from the right edge, then
    // uncovering from the right edge too (the panel shrinks toward the left).
    struct Row {
        WipeDirection dir;
        // The pivot's x is the edge that stays put while the width scales: 1 holds the right edge,
        // 0 the left.
        float coverPivot, uncoverPivot;
    };
    for (Row r : {Row{WipeDirection::StartsFromRight, 1, 0}, Row{WipeDirection::StartsFromLeft, 0, 1}}) {
        SCOPED_TRACE(int(r.dir));
        // The previous pass ended in wipeB, so each direction starts afresh from wipeA.
        SceneManager::loadSceneNow("wipeA");
        ui = scrUIController::instance();
        seconds(0.5);
        GCS::sceneToLoad = "wipeB";
        ui->WipeToBlack(r.dir);
        EXPECT_FLOAT_EQ(panel()->rectTransform()->pivot().x, r.coverPivot);
        ASSERT_TRUE(runUntil([] { return isOpen("wipeB"); }, 1.0));
        frame();
        ui = scrUIController::instance();
        ASSERT_NE(ui, nullptr);
        // Makes sure the pivot below is read from the new scene's panel, not the one that did the
        // covering.
        EXPECT_EQ(ui->gameObject()->scene()->name(), "wipeB");
        EXPECT_FLOAT_EQ(panel()->rectTransform()->pivot().x, r.uncoverPivot);
        EXPECT_TRUE(panel()->gameObject()->activeSelf());
        ASSERT_TRUE(runUntil([&] { return !panel()->gameObject()->activeSelf(); }, 1.0));
    }
}

TEST_F(WipeTest, FadesAndInstantStatesLeaveThePanelReady) {
    ui->SetToBlack();
    EXPECT_TRUE(panel()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel()->color().a, 1.0f);

    ui->FadeFromBlack(0.5f);
    // Fades change alpha, not scale: half of the 0.5 s fade has passed here, and 0.55 s by the
    // next check.
    seconds(0.25);
    EXPECT_GT(panel()->color().a, 0.0f);
    EXPECT_LT(panel()->color().a, 1.0f);
    seconds(0.3);
    EXPECT_FALSE(panel()->gameObject()->activeSelf());

    // A fade cut short by SetToTransparent leaves an opaque panel for the next wipe.
    ui->FadeFromBlack(1.0f);
    seconds(0.2);
    ui->SetToTransparent();
    EXPECT_FALSE(panel()->gameObject()->activeSelf());
    EXPECT_EQ(panel()->color(), Color::black());
    // Runs past the planned end of the 1 s fade; a fade still alive would have changed the colour
    // by then.
    seconds(1.0);
    EXPECT_EQ(panel()->color(), Color::black());
}

}  // namespace zt::test
