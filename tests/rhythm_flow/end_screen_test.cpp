// What a player reads when an attempt ends: the caption gone once play began,
// the retry hint after a fall and the retry behind the wipe, the accuracy after
// a win, and hit labels that make way for each other.
#include <memory>

#include "core/hit_feedback.h"
#include "core/hit_text_ui.h"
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

// The completion is read after the fall, beside the retry hint: not while the
// planet still falls, and not at all before.
TEST_F(EndScreenTest, TheCompletionShowsOnceThePlanetsHaveFallen) {
    build();
    p.ctl->issololevel = true;
    ASSERT_TRUE(runUntil([&] { return p.ctl->waitingForFirstPress; }, 2.0));
    frame();
    tap();
    ASSERT_TRUE(runUntil([&] { return p.ctl->GetState() == States::Fail; }, 10.0));
    frame();
    EXPECT_EQ(text(p.ui->txtPercent), "");
    ASSERT_TRUE(runUntil([&] { return p.ctl->GetState() == States::Fail2; }, 2.0));
    frame();
    std::string expect = key("status.newbest");
    expect.replace(expect.find("[pctComplete]"), 13, "11");  // floor 0 of 9: 1/9 of the path
    EXPECT_EQ(text(p.ui->txtPercent), expect);
    EXPECT_EQ(text(p.ui->txtPressToStart), key("status.tapToRetry"));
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

// The interface twin of the hit label: its canvas shows at the press and hides
// again 1.25 s later; a LatePerfect shown at -0.1 rad turns toward -2 degrees
// while a Perfect does not turn.
TEST_F(EndScreenTest, TheInterfaceHitTextShowsTurnsAndGoes) {
    build();
    ASSERT_TRUE(runUntil([&] { return p.ctl->waitingForFirstPress; }, 2.0));
    auto make = [](HitMargin g) {
        GameObject* canvas = GameObject::create("HitCanvas");
        ui::Text* t = ui::controls::label(&canvas->transform(), "Word", "", 24, {200, 40});
        auto* h = t->gameObject()->addComponent<scrHitText>();
        h->text = t;
        h->Init(g);
        return h;
    };
    scrHitText* late = make(HitMargin::LatePerfect);
    scrHitText* perfect = make(HitMargin::Perfect);
    EXPECT_FALSE(late->canvas->activeSelf());
    late->Show({2, 3, 0}, -0.1f);
    perfect->Show({0, 3, 0}, -0.1f);
    EXPECT_TRUE(late->canvas->activeSelf());
    EXPECT_NEAR(late->canvas->transform().localPosition().x, 2, 1e-5);
    EXPECT_EQ(late->text->text(), HitMarginText(HitMargin::LatePerfect));
    seconds(1.0);
    EXPECT_FALSE(late->dead);
    // Turning toward -2 degrees (the 2 s turn is cut short when the label goes).
    auto z = [](scrHitText* h) {
        float a = h->transform().localEulerAngles().z;
        return a > 180 ? a - 360 : a;
    };
    EXPECT_LT(z(late), -0.5f);
    EXPECT_GT(z(late), -2.0f);
    EXPECT_NEAR(z(perfect), 0.0f, 1e-4);
    seconds(0.3);
    EXPECT_TRUE(late->dead);
    EXPECT_FALSE(late->canvas->activeSelf());
}

}  // namespace zt::test
