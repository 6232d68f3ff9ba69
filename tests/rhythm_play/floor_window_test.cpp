// Floors far from the play head sleep: only the window around the planets'
// floor animates its colours, keeps its icon upright every frame and gets the
// per-beat call, and the window follows the planets, scrubs and checkpoint
// starts while the rest of the path keeps its look.
#include <cmath>

#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

#include "core/press_script.h"
#include "core/scr_floor.h"
#include "play_fixture.h"

using namespace zt;
using namespace zt::test;

namespace {

struct FloorWindow : PlayTest {
    static constexpr int kBehind = 3, kAhead = 5;

    void SetUp() override {
        PlayTest::SetUp();
        path = std::string(60, 'R');
        songSeconds = 60;
    }
    void buildWindowed() {
        build();
        lm->floorsAwakeBehind = kBehind;
        lm->floorsAwakeAhead = kAhead;
    }
    // Every floor sleeps exactly when it lies outside the window around `centre`,
    // and the song clock's per-beat list holds exactly the awake floors.
    void expectWindowAround(int centre) {
        const int n = lm->floorCount();
        for (int k = 0; k < n; ++k) {
            const bool inside = k >= centre - kBehind && k <= centre + kAhead;
            EXPECT_EQ(lm->floorAt(k)->sleeping(), !inside) << "floor " << k << ", window around " << centre;
        }
        int floorsOnBeat = 0;
        for (const auto& h : cond->onBeats())
            if (auto* f = dynamic_cast<scrFloor*>(h.get())) {
                EXPECT_FALSE(f->sleeping()) << "sleeping floor " << f->seqID << " gets the beat";
                ++floorsOnBeat;
            }
        EXPECT_EQ(floorsOnBeat, std::min(n - 1, centre + kAhead) - std::max(0, centre - kBehind) + 1);
    }
};

}  // namespace

TEST_F(FloorWindow, TheWindowFollowsThePlanetsAlongThePath) {
    buildWindowed();
    PressScript script({true, {}, std::nullopt, true});
    startPlay();
    int checked = 0;
    for (int target : {1, 4, 9, 20, 40}) {
        ASSERT_TRUE(runUntil([&] { return ctl->currentSeqID >= target; }, 40.0));
        frame();  // the path maker follows on its next update
        SCOPED_TRACE(ctl->currentSeqID);
        expectWindowAround(ctl->currentSeqID);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

TEST_F(FloorWindow, JumpsMoveTheWindowAndEditModeWakesEveryFloor) {
    buildWindowed();
    frame();
    // A scrub or a checkpoint start puts the planets anywhere on the path.
    for (int centre : {30, 2, 59, 0, 57}) {
        SCOPED_TRACE(centre);
        lm->SetPlayWindow(centre);
        expectWindowAround(centre);
    }
    lm->WakeAllFloors();
    for (int k = 0; k < lm->floorCount(); ++k) EXPECT_FALSE(lm->floorAt(k)->sleeping()) << k;
    int floorsOnBeat = 0;
    for (const auto& h : cond->onBeats()) floorsOnBeat += dynamic_cast<scrFloor*>(h.get()) != nullptr;
    EXPECT_EQ(floorsOnBeat, lm->floorCount());
}

TEST_F(FloorWindow, ColourAnimationRunsOnlyWhileAwakeAndResumesOnTime) {
    buildWindowed();
    frame();
    for (int k = 0; k < lm->floorCount(); ++k)
        lm->floorAt(k)->ColorFloor(TrackColorType::Switch, platform::Color{1, 0, 0, 1}, platform::Color{0, 0, 1, 1}, 1.0f,
                                   TrackColorPulse::None, 10, -1);
    ctl->currentSeqID = 10;  // where a scrub put the planets
    frame();
    scrFloor* awake = lm->floorAt(10);
    scrFloor* asleep = lm->floorAt(30);
    EXPECT_TRUE(awake->updating());
    EXPECT_FALSE(asleep->updating());
    const platform::Color before = asleep->floorsprite->color();
    for (int i = 0; i < 200; ++i) frame();  // both colours of the switch come round
    EXPECT_EQ(asleep->floorsprite->color().r, before.r);
    // Woken, it shows the colour of the present time on its first frame.
    ctl->currentSeqID = 30;
    frame();
    EXPECT_TRUE(asleep->updating());
    EXPECT_FALSE(awake->updating());
    const double t = platform::Time::unscaledTime();
    const bool firstHalf = std::fmod(t, 1.0) < 0.5;
    EXPECT_EQ(asleep->floorsprite->color().r, firstHalf ? 1.0f : 0.0f) << "time " << t;
}

TEST_F(FloorWindow, ASleepingFloorThatTurnsKeepsItsIconUpright) {
    path = "RRRRRRRRRRRRRRRRRRRRUR";
    buildWindowed();
    for (int i = 0; i < 30; ++i) frame();  // the controller has set every floor's icon
    scrFloor* f = lm->floorAt(19);  // far ahead of floor 0: asleep
    ASSERT_TRUE(f->sleeping());
    auto* orient = f->iconsprite->getComponent<scrIconOrient>();
    ASSERT_TRUE(orient);
    // The floor shows an icon.
    f->iconsprite->setSprite(
        platform::Sprite::create(std::make_shared<platform::Texture2D>(4, 4, platform::Color::white()), 4));
    orient->setEnabled(true);
    f->TweenRotation(70, 0.25f, platform::Ease::OutSine);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(f->transform().eulerAngles().z, f->startRot.z + 70, 0.5);
    float z = f->iconsprite->transform().eulerAngles().z;
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, 0.0f, 0.01f);
}
