// The play's parts on their own: the orbit against the song position, the
// camera's glide and pulse, the overload bar, one failure per attempt, saved
// results, the press intake, and a start from a checkpoint.
#include <cmath>

#include "core/background_bars_link.h"
#include "core/camera_companions.h"
#include "core/scr_camera.h"
#include "core/ffx_base.h"
#include "core/hit_feedback.h"
#include "core/scr_flash.h"
#include "core/scr_planet.h"
#include "core/scr_floor.h"
#include "foundation/calibration_preset.h"
#include "foundation/persistence.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "play_fixture.h"

using namespace zt;
using namespace zt::test;
using platform::Key;
using platform::Vec3;

namespace {

// Counts its starts: stands for an effect on a judgement list.
class CountingEffect : public ffxPlusBase {
public:
    int starts = 0;
    void StartEffect() override { ++starts; }
    void ScrubToTime(double) override {}
};

}  // namespace

TEST_F(PlayTest, OrbitAngleFollowsTheSongPositionBothWaysAndAtEachSpeed) {
    build();
    frame();
    scrPlanet* red = rig.red;
    red->currfloor.reset();  // no floor: the drawn angle is the computed one
    struct Case {
        double speed;
        bool cw;
        double beats;
        double turned;  // radians from the swing's start
    } cases[] = {
        {1, true, 0, 0}, {1, true, 1, zt::kPi}, {2, true, 1, 2 * zt::kPi}, {1, false, 1, -zt::kPi},
        {0.5, true, 1, zt::kPi / 2}, {1, true, -0.5, -zt::kPi / 2},
    };
    for (const Case& c : cases) {
        ctl->speed = c.speed;
        ctl->isCW = c.cw;
        red->snappedLastAngle = 1.0;
        red->cosmeticRadius = 1.5f;
        cond->lastHit = 3.0;
        cond->setSongposition_minusi(3.0 + c.beats * cond->crotchet);
        red->Update_RefreshAngles();
        EXPECT_NEAR(red->angle, 1.0 + c.turned, 1e-9) << c.speed << " " << c.cw << " " << c.beats;
        const Vec3 d = rig.blue->transform().position() - red->transform().position();
        EXPECT_NEAR(d.x, 1.5 * std::sin(red->angle), 1e-4);
        EXPECT_NEAR(d.y, 1.5 * std::cos(red->angle), 1e-4);
    }
    // Without a tempo the partner stays where it is.
    cond->crotchet = 0;
    const double before = red->angle;
    cond->setSongposition_minusi(99);
    red->Update_RefreshAngles();
    EXPECT_EQ(red->angle, before);
}

TEST_F(PlayTest, StartAngleAndCheckpointWindBack) {
    build();
    startPlay();
    // Four countdown ticks start the swing at a quarter turn.
    EXPECT_DOUBLE_EQ(rig.red->snappedLastAngle, 1.5707963705062866);
    cond->countdownTicks = 3;
    rig.red->FirstFloorAngleSetup();
    EXPECT_DOUBLE_EQ(rig.red->snappedLastAngle, 4.71238899230957);
    // Floors one beat apart: winding back two floors starts the swing a full turn earlier.
    rig.red->ScrubToFloorNumber(6, 4, true);
    EXPECT_NEAR(rig.red->snappedLastAngle, lm->floorAt(6)->entryangle - 2 * zt::kPi, 1e-5);
    EXPECT_EQ(ctl->currentSeqID, 6);
}

TEST_F(PlayTest, CameraGlidesOverTwoBeatsAndPulsesOnLanding) {
    build();
    frame();
    scrCamera* cam = rig.camera;
    cond->crotchet = 0.25;  // two beats: half a second
    cond->SetBpm(240);
    cam->transform().setLocalPosition({0, 0, -10});
    cam->GlideTo({4, 2, 0});
    EXPECT_EQ(cam->topos, (Vec3{4, 2, -10}));
    for (int i = 0; i < 60; ++i) frame(1.0 / 240.0);  // a quarter second
    EXPECT_NEAR(cam->transform().localPosition().x, 2.0f, 0.05f);
    EXPECT_NEAR(cam->transform().localPosition().y, 1.0f, 0.05f);
    for (int i = 0; i < 70; ++i) frame(1.0 / 240.0);
    EXPECT_NEAR(cam->transform().localPosition().x, 4.0f, 1e-4f);

    // Pulse: the view starts 0.2 smaller and grows back over a second.
    cam->Pulse();
    frame(1e-4);
    auto* engineCam = cam->getComponent<platform::Camera>();
    EXPECT_NEAR(engineCam->orthographicSize(), 4.8f, 1e-3f);
    for (int i = 0; i < 250; ++i) frame(1.0 / 240.0);
    EXPECT_NEAR(engineCam->orthographicSize(), 5.0f, 1e-4f);

    // Without a tempo the camera is at its target at once.
    cond->crotchet = 0;
    cond->bpm = 0;
    cam->speedAffectedByBPMChanges = true;
    cam->camspeed = 0;
    cam->GlideTo({-3, 7, 0});
    cond->crotchet = 0;
    frame(1e-4);
    EXPECT_NEAR(cam->transform().localPosition().x, -3.0f, 1e-4f);
}

TEST_F(PlayTest, RotateSmoothTargetsAddUp) {
    build();
    frame();
    rig.camera->RotateSmooth(90);
    for (int i = 0; i < 240; ++i) frame();
    rig.camera->RotateSmooth(90);
    EXPECT_FLOAT_EQ(rig.camera->torot, 180);
    EXPECT_GT(rig.camera->fromrot, 0);
}

TEST_F(PlayTest, OverloadBarFailsOnTheThirdQuickMissOnly) {
    build();
    startPlay();
    scrFailBar* bar = ctl->failbar.get();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(runUntil([&] { return bar->activateBar; }, 2.0));
    bar->Damage();
    bar->Damage();
    EXPECT_FLOAT_EQ(bar->value, 1.0f);  // exactly full does not fail
    frame(1e-6);
    EXPECT_NE(state(), States::Fail);
    // Song progress drains it: 0.4 per beat.
    const float v0 = bar->value;
    for (int i = 0; i < 60; ++i) frame();  // a quarter second: half a beat
    EXPECT_NEAR(bar->value, v0 - 0.2f, 0.02f);
    bar->Damage();
    bar->Damage();
    frame();
    EXPECT_EQ(state(), States::Fail);
    EXPECT_TRUE(bar->failCalled);
}

TEST_F(PlayTest, OverloadBarSparesTheLastPartOfALevel) {
    build();
    startPlay();
    scrFailBar* bar = ctl->failbar.get();
    ASSERT_TRUE(runUntil([&] { return bar->activateBar; }, 2.0));
    ctl->currentSeqID = lm->floorCount() - 1;  // 100% complete
    bar->value = 3;
    frame();
    EXPECT_NE(state(), States::Fail);
}

// Two fail causes in one frame: one fall, one loss list, one death counted.
TEST_F(PlayTest, FailureRunsOncePerAttempt) {
    build();
    startPlay();
    auto* loss = platform::GameObject::create("Loss")->addComponent<CountingEffect>();
    ctl->lossEffects = {loss};
    ctl->FailAction(true);
    ctl->FailAction(false);
    EXPECT_EQ(loss->starts, 1);
    ASSERT_TRUE(runUntil([&] { return state() == States::Fail2; }, 2.0));
    for (int i = 0; i < 240; ++i) frame();
    EXPECT_EQ(scrController::deaths, 1);

    // A press restarts; a second press while that is under way starts nothing more.
    int restarts = 0;
    scrController::restartHook = [&](const std::string&) { ++restarts; };
    tap();
    tap(Key::Z);
    EXPECT_EQ(restarts, 1);
}

// The overlay: red from the middle of a fade on a miss, white when the planets
// fall and when the level is won; the low-spec build shows no damage flash.
TEST_F(PlayTest, MissFailureAndWinFlashTheOverlay) {
    build();
    startPlay();
    auto startsAt = [](platform::Color want) {
        return std::abs(scrFlash::colorStart.r - want.r) < 1e-6f && std::abs(scrFlash::colorStart.g - want.g) < 1e-6f &&
               std::abs(scrFlash::colorStart.b - want.b) < 1e-6f && std::abs(scrFlash::colorStart.a - want.a) < 1e-6f;
    };
    scrFlash::FlashKill();
    GCS::lofiVersion = true;
    ctl->OnDamage();
    EXPECT_FALSE(startsAt({1, 0, 0, 0.5f})) << "no damage flash in the low-spec build";
    GCS::lofiVersion = false;
    ctl->OnDamage();
    EXPECT_TRUE(startsAt({1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(scrFlash::colortimer, scrFlash::colorduration / 2);

    ctl->FailAction(false);
    EXPECT_TRUE(startsAt({1, 0, 0, 0.5f})) << "the fall begins with the damage flash";
    ASSERT_TRUE(runUntil([&] { return state() == States::Fail2; }, 2.0));
    EXPECT_TRUE(startsAt({1, 1, 1, 0.3f})) << "white as the planets die";

    ctl->OnLandOnPortal(-999, "");
    EXPECT_TRUE(startsAt({1, 1, 1, 0.4f})) << "white on the end portal";
    // Asked for after the frame's updates (a tween's end), a flash is on the
    // overlay at once, so the very next drawn frame shows it.
    auto* quad = platform::GameObject::findObjectOfType<FlashQuad>();
    ASSERT_NE(quad, nullptr);
    scrFlash::Flash({1, 1, 1, 0.3f}, -1);
    EXPECT_NEAR(quad->color().a, 0.3f, 1e-5);
}

// The pivot plays its fall when the attempt fails and its burst when it dies;
// the partner stays silent. Numbered sound effects come from the built-in table.
TEST_F(PlayTest, AFallPlaysThePivotsSoundsAndNumberedEffectsPlay) {
    build();
    startPlay();
    scrPlanet* pivot = ctl->chosenplanet.get();
    ASSERT_TRUE(pivot && pivot->source && pivot->audioClips.size() == 2);
    scrPlanet* partner = pivot->other.get();
    ctl->FailAction(false);
    EXPECT_TRUE(pivot->source->isPlaying());
    EXPECT_EQ(pivot->source->clip(), pivot->audioClips[0]);
    ASSERT_TRUE(runUntil([&] { return state() == States::Fail2; }, 2.0));
    EXPECT_EQ(pivot->source->clip(), pivot->audioClips[1]);
    EXPECT_TRUE(pivot->source->isPlaying());
    EXPECT_FALSE(partner->source->isPlaying());

    auto* sfx = platform::GameObject::create("Sfx")->addComponent<scrSfx>();
    ASSERT_EQ(scrSfx::instance(), sfx);
    ASSERT_EQ(sfx->arrSfx.size(), 8u);
    for (auto& clip : sfx->arrSfx) EXPECT_TRUE(clip);
    const int before = platform::AudioEngine::mixer().voiceCount();
    cond->PlaySfx(7, 0.6f, true);
    EXPECT_EQ(platform::AudioEngine::mixer().voiceCount(), before + 1);
}

TEST_F(PlayTest, AutoPlayNeverFails) {
    build();
    startPlay();
    KvC::setAuto(true);
    ctl->FailAction(false);
    EXPECT_EQ(state(), States::PlayerControl);
}

TEST_F(PlayTest, OneJudgementListPerLandingAndTheMissList) {
    build();
    startPlay();
    auto make = [](const char* n) { return platform::GameObject::create(n)->addComponent<CountingEffect>(); };
    CountingEffect *perfect = make("p"), *hit = make("h"), *barely = make("b"), *miss = make("m");
    ctl->perfectEffects = {perfect};
    ctl->hitEffects = {hit};
    ctl->barelyEffects = {barely};
    ctl->missEffects = {miss};
    scrPlanet* red = rig.red;
    // Pressed at the target: Perfect.
    red->angle = red->targetExitAngle;
    ctl->Hit();
    EXPECT_EQ(ctl->chosenplanet.get(), rig.blue);
    EXPECT_EQ(perfect->starts + hit->starts + barely->starts, 1);
    EXPECT_EQ(perfect->starts, 1);
    // 61 degrees late at 120 bpm is outside the 60-degree margin: a miss, pivot kept.
    scrPlanet* blue = rig.blue;
    blue->angle = blue->targetExitAngle + 61 * zt::kDeg2Rad;
    ctl->Hit();
    EXPECT_EQ(ctl->chosenplanet.get(), rig.blue);
    EXPECT_EQ(miss->starts, 1);
    EXPECT_EQ(ctl->mistakesManager->hitMargins.back(), HitMargin::TooLate);
    EXPECT_EQ(ctl->missesOnCurrFloor.size(), 1u);
    // 40 degrees late lands as LatePerfect and clears the floor's miss markers.
    blue->angle = blue->targetExitAngle + 40 * zt::kDeg2Rad;
    ctl->Hit();
    EXPECT_EQ(hit->starts, 1);
    EXPECT_EQ(ctl->mistakesManager->hitMargins.back(), HitMargin::LatePerfect);
    EXPECT_TRUE(ctl->missesOnCurrFloor.empty());
}

// In perfects-only mode the margin is the perfect window (45 degrees at 120
// bpm): a press 50 degrees early does not land and is graded by the windows,
// VeryEarly, not TooEarly; a perfect-window grade on a miss still never counts.
TEST_F(PlayTest, PerfectsOnlyMissesKeepTheirBarelyGrade) {
    build();
    startPlay();
    GCS::perfectOnlyMode = true;
    scrPlanet* red = rig.red;
    red->angle = red->targetExitAngle - 50 * zt::kDeg2Rad;
    ctl->Hit();
    GCS::perfectOnlyMode = false;
    EXPECT_EQ(ctl->chosenplanet.get(), rig.red) << "a miss keeps the pivot";
    ASSERT_FALSE(ctl->mistakesManager->hitMargins.empty());
    EXPECT_EQ(ctl->mistakesManager->hitMargins.back(), HitMargin::VeryEarly);
    EXPECT_LT(ctl->mistakesManager->percentAcc, 1.0f);
}

// Bars placed in the scene flash the hit state on an in-time press and the
// miss state on one that costs damage; a scene without bars flashes nothing.
TEST_F(PlayTest, BackgroundBarsFlashEveryJudgedPress) {
    struct Bars : platform::Component, BackgroundBarsFlash {
        std::vector<BarStatus> seen;
        void FlashBars(BarStatus s) override { seen.push_back(s); }
    };
    build();
    startPlay();
    rig.red->angle = rig.red->targetExitAngle;
    ctl->Hit();  // no bars yet
    auto* bars = platform::GameObject::create("Bars")->addComponent<Bars>();
    Registered<BackgroundBarsFlash>::set(bars);
    rig.blue->angle = rig.blue->targetExitAngle;
    ctl->Hit();
    rig.red->angle = rig.red->targetExitAngle + 61 * zt::kDeg2Rad;
    ctl->Hit();
    Registered<BackgroundBarsFlash>::clear();
    EXPECT_EQ(bars->seen, (std::vector<BarStatus>{BarStatus::hit, BarStatus::miss}));
}

// The fall stops the tail, core and sparks and hides the planet, unless its
// floor shows the fall itself at high quality; a revival brings them back and
// the custom-level reset clears every particle.
TEST_F(PlayTest, DeathRevivalAndResetOfThePlanetsParticles) {
    struct FallShown : platform::Component, ShowsPlanetFall {};
    build();
    startPlay();
    scrPlanet* red = rig.red;
    ASSERT_TRUE(red->tailParticles && red->coreParticles && red->sparks);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(red->tailParticles->isEmitting());
    EXPECT_TRUE(red->coreParticles->isEmitting()) << "the pivot's core glows";
    EXPECT_FALSE(rig.blue->coreParticles->isEmitting()) << "the swinging planet's does not";

    struct Case {
        VisualQuality quality;
        bool fallShownByFloor;
        bool staysVisible;
    } cases[] = {{VisualQuality::High, false, false},
                 {VisualQuality::High, true, true},
                 {VisualQuality::Low, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fallShownByFloor) + 2 * int(c.quality == VisualQuality::High));
        red->Revive();
        Persistence::SetVisualQuality(c.quality);
        platform::GameObject* marker = nullptr;
        if (c.fallShownByFloor) {
            marker = platform::GameObject::create("Beam", &red->currfloor->transform());
            marker->addComponent<FallShown>();
        }
        red->Die();
        EXPECT_EQ(red->sprite->enabled(), c.staysVisible);
        EXPECT_EQ(red->tailParticles->isEmitting(), c.staysVisible);
        if (marker) platform::GameObject::destroyImmediate(marker);
    }
    Persistence::SetVisualQuality(VisualQuality::High);
    red->Revive();
    EXPECT_TRUE(red->sprite->enabled());
    EXPECT_TRUE(red->sparks->isEmitting());
    frame();
    red->Destroy();
    EXPECT_FALSE(red->sprite->enabled());
    EXPECT_EQ(red->tailParticles->particleCount(), 0);
    EXPECT_FALSE(red->sparks->isAlive());
}

// The scene helpers: a floor is found under its own square only, an object's
// material turns clear and opaque, and an arrow key pressed this frame is seen.
TEST_F(PlayTest, SceneHelpersProbeFloorsFadeMaterialsAndSeeArrows) {
    build();
    startPlay();
    scrFloor* f = lm->floorAt(2);
    ASSERT_NE(f, nullptr);
    const platform::Vec3 at = f->transform().position();
    EXPECT_TRUE(scrMisc::IsFloorHere(at.x + 0.4f, at.y - 0.4f));
    EXPECT_FALSE(scrMisc::IsFloorHere(at.x, at.y + 3.0f));

    platform::GameObject& body = *rig.red->gameObject();
    scrMisc::Disappear(body);
    EXPECT_FLOAT_EQ(body.getComponent<platform::Renderer>()->material()->color().a, 0.0f);
    scrMisc::Appear(body);
    EXPECT_FLOAT_EQ(body.getComponent<platform::Renderer>()->material()->color().a, 1.0f);

    EXPECT_EQ(scrMisc::incrementY({1, 2, 3}, 0.5f).y, 2.5f);
    EXPECT_EQ(scrMisc::incrementFloat(1.5f, 2), 3.5f);
    EXPECT_EQ(scrMisc::setInt(7), 7);

    frame();
    EXPECT_TRUE(scrMisc::InputNoArrows());
    platform::Input::keyEvent(platform::Key::LeftArrow, true);
    platform::Engine::step(0.0f);
    EXPECT_FALSE(scrMisc::InputNoArrows());
    platform::Input::keyEvent(platform::Key::LeftArrow, false);
    frame();
}

// A colour floor paints the planet that lands on it and saves that colour;
// its floor keeps its own sprite and shows no glow.
TEST_F(PlayTest, AColourFloorPaintsTheLandingPlanetAndSavesIt) {
    build();
    startPlay();
    scrFloor* f = lm->floorAt(1);
    auto* paint = f->gameObject()->addComponent<scrColorPlanet>();
    paint->planetColor = PlanetColor::Gold;
    EXPECT_TRUE(f->dontChangeMySprite);
    if (f->topglow) { EXPECT_FLOAT_EQ(f->topglow->color().a, 0.0f); }
    rig.red->angle = rig.red->targetExitAngle;
    ctl->Hit();  // the blue planet lands on floor 1
    EXPECT_TRUE(rig.blue->goldLook);
    EXPECT_FALSE(rig.red->goldLook);
    const platform::Color saved = Persistence::GetPlayerColor(false);
    EXPECT_TRUE(saved.r == scrPlanet::goldColor.r && saved.g == scrPlanet::goldColor.g &&
                saved.b == scrPlanet::goldColor.b && saved.a == scrPlanet::goldColor.a);
}

TEST(DeviceInfo, NamesThePlatformSystemAndAudioPreset) {
    CalibrationPresets::currentPreset.outputName = "Test Out";
    CalibrationPresets::currentPreset.inputOffset = 42;
    const std::string s = scrConductor::GetDeviceInfo();
    EXPECT_EQ(s.rfind("Device Info:\nPlatform: ", 0), 0u) << s;
    for (const char* part : {"\nOS: ", "\nDevice Model: ", "\nOutput Type: ", "\nOutput Name: Test Out\n",
                             "\nInput Offset: 42\n", "\nOne-line:\n"})
        EXPECT_NE(s.find(part), std::string::npos) << part << " in " << s;
    EXPECT_EQ(s.substr(s.size() - 12), ",Test Out,42");
    CalibrationPresets::currentPreset = CalibrationPreset{};
}

// The camera's companions: an object locked on it with an offset and a scale
// of size / 12, a second camera copying its size, and a 3D follower closing a
// fixed share of the way to the pivot each frame.
TEST_F(PlayTest, CameraCompanionsFollowTheFollowCamera) {
    build();
    startPlay();
    ASSERT_NE(scrCamera::instance(), nullptr);
    platform::Camera* cam = scrCamera::instance()->camobj.get();
    ASSERT_NE(cam, nullptr);
    auto* locked = platform::GameObject::create("Locked")->addComponent<scrLockToCamera>();
    locked->offset = {1, -2};
    locked->transform().setPosition({0, 0, 5});
    auto* second = platform::GameObject::create("Second")->addComponent<platform::Camera>();
    second->gameObject()->addComponent<scrMatchCameraSize>();
    auto* follower = platform::GameObject::create("Follower")->addComponent<scrCamera3D>();
    follower->speed = 0.5f;
    follower->transform().setPosition({4, 0, 0});
    const platform::Vec3 pivotBefore = ctl->chosenplanet->transform().position();
    frame();
    const platform::Vec3 cp = cam->transform().position();
    EXPECT_NEAR(locked->transform().position().x, cp.x + 1, 1e-4);
    EXPECT_NEAR(locked->transform().position().y, cp.y - 2, 1e-4);
    EXPECT_FLOAT_EQ(locked->transform().position().z, 5);
    EXPECT_NEAR(locked->transform().localScale().x, cam->orthographicSize() / 12, 1e-5);
    EXPECT_FLOAT_EQ(second->orthographicSize(), cam->orthographicSize());
    const platform::Vec3 want = Slerp({4, 0, 0}, pivotBefore, 0.5f);
    EXPECT_NEAR(follower->transform().position().x, want.x, 1e-3);
    EXPECT_LT(follower->transform().position().x, 3.0f) << "half the way in one frame";
}

TEST_F(PlayTest, LandingTimesTheNextSwingFromTheNominalTime) {
    build();
    startPlay();
    scrPlanet* red = rig.red;
    const double before = cond->lastHit;
    const double swing = red->targetExitAngle - red->snappedLastAngle;
    red->angle = red->targetExitAngle + 20 * zt::kDeg2Rad;  // 20 degrees late
    ctl->Hit();
    EXPECT_NEAR(cond->lastHit - before, swing / zt::kPi * cond->crotchet, 1e-6);
}

TEST_F(PlayTest, PressIntakeCountsReservedKeysAndMultipress) {
    build();
    startPlay();
    struct Case {
        std::vector<Key> keys;
        bool multipress;
        bool valid;
        int count;
    } cases[] = {
        {{Key::Space}, false, true, 1},
        {{Key::Space, Key::Z}, false, true, 1},
        {{Key::Space, Key::Z, Key::X, Key::C}, true, true, 3},
        {{Key::F5, Key::Space}, false, false, 1},
        {{Key::BackQuote}, false, false, 1},
        {{Key::Escape}, false, false, 1},
    };
    for (const Case& c : cases) {
        ctl->pseudoMultipress = c.multipress;
        for (Key k : c.keys) platform::Input::keyEvent(k, true);
        platform::Input::beginFrame();
        EXPECT_EQ(ctl->ValidInputWasTriggered(), c.valid) << int(c.keys[0]);
        if (c.valid) { EXPECT_EQ(ctl->CountValidKeysPressed(), c.count); }
        for (Key k : c.keys) platform::Input::keyEvent(k, false);
        platform::Input::beginFrame();
    }
}

TEST_F(PlayTest, ResultOutcomesOverAFakeSave) {
    build();
    frame();
    scrMistakesManager* m = ctl->mistakesManager.get();
    // 3 Perfect, 1 EarlyPerfect, 1 VeryLate: 4/5 plus 0.0003.
    for (HitMargin h : {HitMargin::Perfect, HitMargin::Perfect, HitMargin::Perfect, HitMargin::EarlyPerfect,
                        HitMargin::VeryLate})
        m->AddHit(h);
    EXPECT_NEAR(m->percentAcc, 0.8003f, 1e-6);
    m->Reset();
    m->CalculatePercentAcc();
    EXPECT_FLOAT_EQ(m->percentAcc, 1.0f);

    const int w = 2;
    scrController::currentWorldString = GCNS::keyOfIndex(w);
    const float aim = GCNS::world(scrController::currentWorldString).trialAim;
    m->percentAcc = 0.95f;
    // First win at speed 1, with a new best accuracy too.
    EXPECT_EQ(m->Save(w, true, 1.0f), EndLevelType::FirstWin);
    EXPECT_FLOAT_EQ(Persistence::GetPercentCompletion(w), 1.0f);
    EXPECT_FLOAT_EQ(Persistence::GetBestPercentAccuracy(w), 0.95f);
    // Won again at speed 1: nothing new.
    EXPECT_EQ(m->Save(w, true, 1.0f), EndLevelType::None);
    // A speed trial below the world's aim stores nothing about the multiplier.
    GCS::speedTrialMode = true;
    const float below = std::max(1.05f, aim - 0.1f);
    if (below < aim) {
        EXPECT_EQ(m->Save(w, true, below), EndLevelType::None);
        EXPECT_LT(Persistence::GetBestSpeedMultiplier(w), below);
    }
    EXPECT_EQ(m->Save(w, true, aim + 0.1f), EndLevelType::FirstWinSpeedTrial);
    EXPECT_EQ(m->Save(w, true, aim + 0.2f), EndLevelType::NewBestMult);
    GCS::speedTrialMode = false;

    // Losing: a new best completion, after a long time of none, or nothing.
    const int v = 3;
    m->percentComplete = 0.4f;
    EXPECT_EQ(m->Save(v, false, 1.0f), EndLevelType::NewBest);
    EXPECT_EQ(m->Save(v, false, 1.0f), EndLevelType::None);
    Persistence::SetWorldAttemptsWithoutNewBest(v, 11);
    m->percentComplete = 0.5f;
    EXPECT_EQ(m->Save(v, false, 1.0f), EndLevelType::NewBestAfterLongTime);
    EXPECT_EQ(Persistence::GetWorldAttemptsWithoutNewBest(v), 0);

    // A slowed custom run stores nothing.
    m->percentComplete = 0.7f;
    EXPECT_EQ(m->SaveCustom("abc", false, 0.9f), EndLevelType::None);
    EXPECT_LT(Persistence::GetCustomWorldCompletion("abc"), 0.7f);
    EXPECT_EQ(m->SaveCustom("abc", false, 1.0f), EndLevelType::NewBest);
    EXPECT_EQ(m->SaveCustom("abc", true, 1.0f), EndLevelType::FirstWin);
}

TEST_F(PlayTest, HitTextPoolShowsTwentyPerGrade) {
    build();
    frame();
    for (int i = 0; i < 21; ++i) ctl->ShowHitText(HitMargin::VeryLate, {0, 0, 0}, 0.1f);
    int shown = 0;
    for (auto& h : ctl->cachedHitTexts[size_t(HitMargin::VeryLate)]) shown += h->dead ? 0 : 1;
    EXPECT_EQ(shown, 20);
    for (int i = 0; i < 320; ++i) frame();  // 1.33 s
    for (auto& h : ctl->cachedHitTexts[size_t(HitMargin::VeryLate)]) EXPECT_TRUE(h->dead);
}

// Restarting at floor 5: the planet stands on it, the music starts a lead-in
// before it, fades in and reaches full volume as the floor's time comes.
TEST_F(PlayTest, CheckpointStartScrubsTheMusicAndFadesItIn) {
    path = "RRRRRRRRRRRR";
    GCS::setCheckpointNum(5);
    GCS::previousScene = "playTest";
    build();
    ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 1.0));
    scrFloor* f5 = lm->floorAt(5);
    const Vec3 d = rig.red->transform().position() - f5->transform().position();
    EXPECT_LT(std::abs(d.x) + std::abs(d.y), 1e-4);
    tap();
    ASSERT_TRUE(runUntil([&] { return state() == States::Checkpoint; }, 5.0));
    // Four beats of lead-in at 120 bpm: the music restarts at floor 1.
    const int lead = ctl->FindScrubStart(5, false);
    EXPECT_EQ(lead, 1);
    platform::AudioSource* song = cond->song.get();
    EXPECT_NEAR(song->time(), lm->floorAt(lead)->entryTime, 0.05);
    EXPECT_LT(song->volume(), 0.05f);
    const double half = (ctl->startTime + f5->entryTime) / 2;
    ASSERT_TRUE(runUntil([&] { return cond->songposition_minusi() >= half; }, 5.0));
    EXPECT_NEAR(song->volume(), ctl->startVolume * 0.5f, 0.03f);
    ASSERT_TRUE(runUntil([&] { return state() == States::PlayerControl; }, 5.0));
    EXPECT_FLOAT_EQ(song->volume(), ctl->startVolume);
    EXPECT_NEAR(cond->songposition_minusi(), f5->entryTime, 0.01);
    EXPECT_EQ(ctl->currentSeqID, 5);
    EXPECT_TRUE(ctl->startedFromCheckpoint || GCS::checkpointNum() == 5);
}

// An in-time press where there is no floor to land on is a miss, and the
// accuracy counts it as one.
TEST_F(PlayTest, AnInTimePressThatCannotLandIsNoHit) {
    build();
    startPlay();
    const int last = lm->floorCount() - 1;
    rig.red->ScrubToFloorNumber(last, -1, true);
    rig.red->angle = rig.red->targetExitAngle;
    ctl->Hit();
    EXPECT_EQ(ctl->chosenplanet.get(), rig.red);
    ASSERT_EQ(ctl->mistakesManager->hitMargins.size(), 1u);
    EXPECT_EQ(ctl->mistakesManager->hitMargins[0], HitMargin::TooLate);
    EXPECT_FLOAT_EQ(ctl->mistakesManager->percentAcc, 0.0f);
}
