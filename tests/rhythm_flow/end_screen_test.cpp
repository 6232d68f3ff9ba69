// What a player reads when an attempt ends: the caption gone once play began,
// the retry hint after a fall and the retry behind the wipe, the accuracy after
// a win, and hit labels that make way for each other.
#include <memory>

#include "core/hit_feedback.h"
#include "core/press_script.h"
#include "foundation/foundation_setup.h"
#include "flow_fixture.h"

namespace zt::test {

using namespace platform;

namespace {

struct EndScreenTest : FlowTest {
    LevelParts p;
    int builds = 0;

    void build(const std::string& path = "RRRRRRRR") {
        registerLevel("1-1", path, &p, &builds);
        SceneManager::loadSceneNow("1-1");
        CalibrationPresets::currentPreset = CalibrationPreset{};
        p.cond->buffer = 1.0f;
    }
    void tap() {
        Input::keyEvent(Key::Space, true);
        frame();
        Input::keyEvent(Key::Space, false);
        frame();
    }
    static std::string text(const Handle<ui::Text>& t) { return t ? t->text() : "<none>"; }
};

std::string key(const char* k) {
    std::string s = KvString::Get(k);
    EXPECT_EQ(s.find("missing key"), std::string::npos) << k;
    return s;
}

}  // namespace

TEST_F(EndScreenTest, AFallAsksForARetryWhichGoesThroughTheWipe) {
    build();
    ASSERT_TRUE(runUntil([&] { return p.ctl->waitingForFirstPress; }, 2.0));
    frame();
    ASSERT_FALSE(text(p.ui->txtLevelName).empty());
    EXPECT_FLOAT_EQ(p.ui->txtLevelName->color().a, 1.0f);
    tap();
    // The caption leaves the screen once play begins.
    seconds(1.0);
    EXPECT_FLOAT_EQ(p.ui->txtLevelName->color().a, 0.0f);

    // Not one press: too late on the first floor, then the screen after the fall.
    ASSERT_TRUE(runUntil([&] { return p.ctl->GetState() == States::Fail2; }, 10.0));
    frame();
    EXPECT_EQ(text(p.ui->txtPressToStart), key("status.tapToRetry"));

    tap();
    EXPECT_TRUE(p.ui->isWipingToBlack());
    EXPECT_EQ(activeName(), "1-1");
    EXPECT_EQ(GCS::sceneToLoad, "1-1");
    ASSERT_EQ(builds, 1);
    ASSERT_TRUE(runUntil([&] { return builds == 2 && scrController::instance(); }, 2.0));
    EXPECT_TRUE(GameObject::findAllWithTag("MissIndicator").empty());
}

TEST_F(EndScreenTest, AWinShowsTheAccuracyBelowTheCongratulations) {
    build();
    auto script = std::make_unique<PressScript>(PressScript::Config{.autoplay = true});
    ASSERT_TRUE(runUntil([&] { return p.ctl->GetState() == States::Won; }, 20.0));
    frame();
    script.reset();
    KvC::setAuto(false);
    scrMistakesManager* m = p.ctl->mistakesManager.get();
    ASSERT_NE(m, nullptr);
    char pct[32];
    std::snprintf(pct, sizeof pct, "%.2f", double(m->percentAcc) * 100.0);
    std::string expect = key("status.accuracy");
    expect.replace(expect.find("[accuracy]"), 10, pct);
    EXPECT_EQ(text(p.ui->txtPercent), expect);
    // Read below the planets, the congratulations above them.
    EXPECT_LT(p.ui->txtPercent->rectTransform()->anchoredPosition().y, 0);
}

TEST_F(EndScreenTest, AnOlderLabelStepsUpAndGoesWhenANewOneShowsBesideIt) {
    build();
    ASSERT_TRUE(runUntil([&] { return p.ctl->waitingForFirstPress; }, 2.0));
    auto firstFree = [&](HitMargin g) -> scrHitTextMesh* {
        for (auto& h : p.ctl->cachedHitTexts[size_t(g)])
            if (scrHitTextMesh* l = h.get(); l && l->dead) return l;
        return nullptr;
    };
    scrHitTextMesh* older = firstFree(HitMargin::VeryEarly);
    ASSERT_NE(older, nullptr);
    p.ctl->ShowHitText(HitMargin::VeryEarly, {0, 1, 0}, 0);
    seconds(0.2);
    scrHitTextMesh* newer = firstFree(HitMargin::Perfect);
    ASSERT_NE(newer, nullptr);
    p.ctl->ShowHitText(HitMargin::Perfect, {1, 1, 0}, 0);
    seconds(0.3);
    EXPECT_FALSE(newer->dead);
    EXPECT_NEAR(older->transform().localPosition().y, 1.45f, 1e-3);
    seconds(0.5);
    EXPECT_TRUE(older->dead);
    EXPECT_FALSE(newer->dead);

    // A label far away keeps its place and its time.
    scrHitTextMesh* far = firstFree(HitMargin::TooLate);
    p.ctl->ShowHitText(HitMargin::TooLate, {20, 1, 0}, 0);
    p.ctl->ShowHitText(HitMargin::Perfect, {0, 1, 0}, 0);
    seconds(0.3);
    EXPECT_FALSE(far->dead);
    EXPECT_NEAR(far->transform().localPosition().y, 1.0f, 1e-3);
}

// A level opened on a new audio output takes that output's calibration and
// tells the player so; on the same output it says nothing.
TEST_F(EndScreenTest, ANewAudioOutputIsTakenUpAndAnnounced) {
    CalibrationPresets::currentPreset = CalibrationPreset{};
    CalibrationPresets::outputSource = [] { return AudioOutput{AudioOutputType::Bluetooth, "Studio Buds"}; };
    build();
    frame();
    EXPECT_EQ(CalibrationPresets::currentPreset.outputType, AudioOutputType::Bluetooth);
    EXPECT_NE(p.ctl->txtTryCalibrating.find("Studio Buds"), std::string::npos) << p.ctl->txtTryCalibrating;
    frame();
    EXPECT_NE(text(p.ui->txtTryCalibrating).find("Studio Buds"), std::string::npos);

    p.ctl->txtTryCalibrating.clear();
    p.ctl->CheckForAudioOutputChange();
    EXPECT_TRUE(p.ctl->txtTryCalibrating.empty()) << "the same output again";
    installFoundation();  // the device's own output again
    CalibrationPresets::currentPreset = CalibrationPreset{};
}

}  // namespace zt::test
