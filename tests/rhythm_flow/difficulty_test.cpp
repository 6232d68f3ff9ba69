// The difficulty selector's cycling and the splash's choice of first scene.
#include "core/splash.h"
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

namespace {

struct SelectorTest : FlowTest {
    scrUIController* ui = nullptr;
    void SetUp() override {
        FlowTest::SetUp();
        registerInterfaceScene("selector", true);
        SceneManager::loadSceneNow("selector");
        // The controller comes with the scene, so the instance is fetched after the load.
        ui = scrUIController::instance();
    }
};

}  // namespace

TEST_F(SelectorTest, ArrowsCycleTheOfferedDifficulties) {
    using D = Difficulty;
    using M = DifficultyUIMode;
    struct Row {
        M mode;
        D start;
        bool right;
        std::vector<D> seen;  // after each press
    };
    // An arrow skips difficulties the mode does not offer and wraps at the ends: under
    // ShowNormalAndStrict, right from Normal gives Strict and right again gives Normal. With two
    // on offer, both arrows lead to the other one.
    const std::vector<Row> rows = {
        {M::ShowNormalAndStrict, D::Normal, true, {D::Strict, D::Normal, D::Strict}},
        {M::ShowNormalAndStrict, D::Normal, false, {D::Strict, D::Normal}},
        {M::ShowLenientAndNormal, D::Normal, true, {D::Lenient, D::Normal, D::Lenient}},
        {M::ShowLenientAndNormal, D::Lenient, false, {D::Normal, D::Lenient}},
        {M::ShowAll, D::Lenient, true, {D::Normal, D::Strict, D::Lenient}},
        {M::ShowAll, D::Lenient, false, {D::Strict, D::Normal, D::Lenient}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.mode) * 10 + int(r.start));
        // Showing the selector starts from this index, so it has to be set first.
        ui->currentDifficultyIndex = int(r.start);
        ui->ShowDifficultyContainer(r.mode);
        ASSERT_TRUE(ui->difficultyContainerShown());
        for (D want : r.seen) {
            ui->DifficultyArrowPressed(r.right);
            // A press must keep the index, the global difficulty and the label in step.
            EXPECT_EQ(ui->currentDifficultyIndex, int(want));
            EXPECT_EQ(GCS::difficulty, want);
            EXPECT_EQ(ui->difficultyText->text(), KvString::Get("enum.Difficulty." + enumName(want)));
        }
    }
}

TEST_F(SelectorTest, ShowingTheSelectorKeepsTheStoredDifficultyOnOffer) {
    struct Row {
        DifficultyUIMode mode;
        Difficulty stored, shown;
    };
    // A stored difficulty that the mode does not offer is replaced: Strict becomes Normal under
    // ShowLenientAndNormal, but Lenient becomes Strict, not Normal, under ShowNormalAndStrict.
    for (Row r : {Row{DifficultyUIMode::ShowLenientAndNormal, Difficulty::Strict, Difficulty::Normal},
                  Row{DifficultyUIMode::ShowNormalAndStrict, Difficulty::Lenient, Difficulty::Strict},
                  Row{DifficultyUIMode::DontShow, Difficulty::Lenient, Difficulty::Normal},
                  Row{DifficultyUIMode::ShowAll, Difficulty::Lenient, Difficulty::Lenient}}) {
        SCOPED_TRACE(int(r.mode));
        ui->currentDifficultyIndex = int(r.stored);
        ui->ShowDifficultyContainer(r.mode);
        EXPECT_EQ(GCS::difficulty, r.shown);
    }
}

TEST_F(SelectorTest, MinimisingRemembersWhetherThePlayerChanged) {
    ui->currentDifficultyIndex = 1;
    ui->ShowDifficultyContainer(DifficultyUIMode::ShowAll);
    ui->DifficultyArrowPressed(true);
    ui->MinimizeDifficultyContainer();
    // The first minimise records the index, here 1 + 1 = 2, as the baseline, so the press before
    // it is no change. The later left press gives 1, which differs from 2.
    EXPECT_EQ(ui->firstDifficultyIndex, 2);
    EXPECT_FALSE(ui->changedDifficulty);
    EXPECT_FALSE(ui->difficultyButtonLeft->interactable());
    // A retry shows it again; leaving it elsewhere counts as a change.
    ui->ShowDifficultyContainer(DifficultyUIMode::ShowAll);
    EXPECT_TRUE(ui->difficultyButtonRight->interactable());
    ui->DifficultyArrowPressed(false);
    ui->MinimizeDifficultyContainer();
    EXPECT_TRUE(ui->changedDifficulty);
    // Gives the minimise movement time to end before the final position and alpha are read.
    seconds(1.0);
    EXPECT_FLOAT_EQ(ui->difficultyContainer->anchoredPosition().x, 335.0f);
    EXPECT_FLOAT_EQ(ui->difficultyFadeContainer->alpha(), 0.0f);
}

TEST(Splash, CalibratesOnceWhileThePresetIsNotTrusted) {
    // The preset is shared by the whole process, so it is saved here and put back at the end.
    const CalibrationPreset saved = CalibrationPresets::currentPreset;
    CalibrationPresets::currentPreset.confident = false;
    GCNS::sceneLevelSelect = "somewhereElse";
    EXPECT_EQ(scnSplash::ChooseDestination(), "scnCalibration");
    EXPECT_EQ(GCNS::sceneLevelSelect, "somewhereElse");
    // The test has not raised the preset's confidence in between, so this answer rests on the
    // earlier call having already chosen calibration. The order of the two calls matters.
    EXPECT_EQ(scnSplash::ChooseDestination(), "scnMobileMenu");
    EXPECT_EQ(GCNS::sceneLevelSelect, "scnMobileMenu");
    CalibrationPresets::currentPreset = saved;
}

}  // namespace zt::test
