// Tile appear and disappear animations: their times, the hidden and end
// states a scrub leaves, the animations themselves, and the low-quality
// trigger of built-in floors.
#include "effects/ffx_change_track.h"
#include "track_fixture.h"

namespace zt::test {
namespace {

using platform::Vec3;

// Checks how tiles enter and leave the track, from the computed start times to the state left when
// an animation ends or is skipped. Settings go into a change-track component, whose PrepFloor
// turns them into appear and disappear effects on the floor. Tests then either start those effects
// by hand or load them into the timeline and scrub it. Results are read from the floor's
// transform, alpha and running tweens. Settings must be complete before PrepFloor, and the
// timeline must be filled before a scrub.
struct AppearanceTest : TrackTest {
    void SetUp() override {
        TrackTest::SetUp();
        build();
    }
    // The track settings of a floor, prepared as the timeline builder does.
    ffxChangeTrack* prep(int i, TrackAnimationType in, TrackAnimationType2 out = TrackAnimationType2::None,
                         float ahead = 3, float behind = 4) {
        auto* ct = addTo<ffxChangeTrack>(i);
        ct->animationType = in;
        ct->animationType2 = out;
        ct->tilesAhead = ahead;
        ct->tilesBehind = behind;
        // Comes last because the start times and durations are computed from the fields set above.
        ct->PrepFloor();
        return ct;
    }
    // Returns the floor's first effect of the wanted type, or null when it has none, which some
    // tests expect.
    template <class T> T* effectOn(int i) {
        for (auto& h : floor(i).plusEffects)
            if (auto* e = dynamic_cast<T*>(h.get())) return e;
        return nullptr;
    }
    void toTimeline() {
        // Emptying the timeline first keeps the effects from being listed twice.
        vfx->Reset();
        for (auto& f : lm->listFloors)
            for (auto& e : f->plusEffects) vfx->AddInOrder(e.get());
    }
};

TEST_F(AppearanceTest, StartTimesAndDurationsByKind) {
    const double spb = 0.5;  // 120 bpm, speed 1
    struct Case {
        TrackAnimationType kind;
        int floor;
        float ahead;
        double start;
        float duration;
    };
    // At 0.5 s a beat, Grow on floor 6 leads by 3 beats, 1.5 s, and lasts half a beat, 0.25 s.
    // Drop with 2 tiles ahead leads by 4 beats, 2 s, and lasts 2 beats, 1 s.
    const Case cases[] = {
        {TrackAnimationType::Grow, 6, 3, floor(6).entryTime - 3 * spb, 0.25f},
        {TrackAnimationType::Drop, 8, 2, floor(8).entryTime - 4 * spb, 1.0f},  // twice the lead, tilesAhead beats
        {TrackAnimationType::Rise, 9, 3, floor(9).entryTime - 6 * spb, 1.5f},
        {TrackAnimationType::Fade, 1, 40, 0.0, 0.25f},  // a lead before the song start runs at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        prep(c.floor, c.kind, TrackAnimationType2::None, c.ahead);
        auto* e = effectOn<ffxFloorAppearPlus>(c.floor);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->startTime, c.start, 1e-5);
        EXPECT_NEAR(e->duration, c.duration, 1e-6);
    }
    // Half a beat is capped at half a second on slow floors.
    floor(3).speed = 0.25f;
    prep(3, TrackAnimationType::Grow);
    // At a quarter of the speed a beat takes 2 s, so half a beat would be 1 s without the cap.
    EXPECT_FLOAT_EQ(effectOn<ffxFloorAppearPlus>(3)->duration, 0.5f);
}

TEST_F(AppearanceTest, DisappearStartsBeatsAfterTheNextFloorAndNeverOnTheLast) {
    prep(4, TrackAnimationType::None, TrackAnimationType2::Shrink, 3, 2);
    auto* e = effectOn<ffxFloorDisappearPlus>(4);
    ASSERT_TRUE(e);
    // Two tiles behind at 0.5 s each put the start 1 s after floor 5 is entered.
    EXPECT_NEAR(e->startTime, floor(5).entryTime + 2 * 0.5, 1e-5);
    EXPECT_FALSE(e->triggered);
    EXPECT_EQ(effectOn<ffxFloorAppearPlus>(4), nullptr) << "no appear kind, no appear effect";

    const int last = lm->floorCount() - 1;
    prep(last, TrackAnimationType::None, TrackAnimationType2::Shrink);
    auto* end = effectOn<ffxFloorDisappearPlus>(last);
    EXPECT_EQ(end->startTime, 0);
    // There is no next floor to count from, so the effect is marked as spent from the outset and
    // the timeline will not start it.
    EXPECT_TRUE(end->triggered);
    // Even a direct request for the end state must leave the last tile at full size.
    end->FinishFloor();
    EXPECT_FLOAT_EQ(scaleX(floor(last)), 1.0f) << "the last floor stays";
}

// Each appear kind: hidden before its start, at rest once its animation ran.
TEST_F(AppearanceTest, ScrubHidesTheTileAndTheAnimationBringsItToRest) {
    const TrackAnimationType kinds[] = {TrackAnimationType::Assemble, TrackAnimationType::Assemble_Far,
                                        TrackAnimationType::Extend,   TrackAnimationType::Grow,
                                        TrackAnimationType::Grow_Spin, TrackAnimationType::Fade,
                                        TrackAnimationType::Drop,     TrackAnimationType::Rise};
    int i = 1;
    // Each kind gets a floor of its own, from 1 up, so floor f carries kinds[f - 1].
    for (TrackAnimationType k : kinds) prep(i++, k, TrackAnimationType2::None, 1);
    toTimeline();
    vfx->ScrubToTime(0);
    for (int f = 1; f <= 8; ++f) {
        SCOPED_TRACE(f);
        scrFloor& fl = floor(f);
        const auto kind = kinds[f - 1];
        // Measured from the floor's resting place, so the same figure serves the kinds that
        // displace the tile.
        const float dist = (fl.transform().position() - fl.startPos).length();
        switch (kind) {
            case TrackAnimationType::Assemble:
            // The two assembling kinds have no fixed hidden place here, only a greatest distance,
            // and the far one may be twice as far out.
            case TrackAnimationType::Assemble_Far: EXPECT_LE(dist, kind == TrackAnimationType::Assemble ? 5.7f : 11.4f); break;
            case TrackAnimationType::Fade: EXPECT_EQ(tileAlpha(fl), 0); break;
            case TrackAnimationType::Drop: EXPECT_NEAR(fl.transform().position().y - fl.startPos.y, 8, 1e-4); break;
            case TrackAnimationType::Rise: EXPECT_NEAR(fl.transform().position().y - fl.startPos.y, -8, 1e-4); break;
            default: EXPECT_EQ(scaleX(fl), 0); break;
        }
        EXPECT_FALSE(effectOn<ffxFloorAppearPlus>(f)->triggered) << "still waits for its time";
    }
    // Started together by hand, without waiting for each start time.
    for (int f = 1; f <= 8; ++f) effectOn<ffxFloorAppearPlus>(f)->StartEffect();
    // With one tile ahead, Drop and Rise last one beat, 0.5 s, so this is well past their end.
    seconds(1.2f);
    for (int f = 1; f <= 8; ++f) {
        SCOPED_TRACE(f);
        scrFloor& fl = floor(f);
        EXPECT_LT((fl.transform().position() - fl.startPos).length(), 1e-3f);
        EXPECT_NEAR(scaleX(fl), 1, 1e-4);
        EXPECT_NEAR(tileAlpha(fl), 1, 1e-4);
        EXPECT_NEAR(fl.transform().eulerAngles().z, fl.startRot.z, 0.05f);
    }
}

TEST_F(AppearanceTest, ExtendGrowsFromThePreviousFloorOrFromHalfSizeOnFloorZero) {
    prep(0, TrackAnimationType::Extend);
    prep(5, TrackAnimationType::Extend);
    auto* first = effectOn<ffxFloorAppearPlus>(0);
    auto* later = effectOn<ffxFloorAppearPlus>(5);
    // Floor 0 has nothing before it, so its Extend grows on the spot from half size.
    EXPECT_FALSE(first->prevFloor);
    EXPECT_EQ(later->prevFloor.get(), &floor(4));
    // FloorSetup puts the tile in its waiting state, and StartEffect animates from there, so the
    // order matters.
    first->FloorSetup();
    later->FloorSetup();
    first->StartEffect();
    later->StartEffect();
    EXPECT_FLOAT_EQ(scaleX(floor(0)), 0.5f);
    EXPECT_LT((floor(0).transform().position() - floor(0).startPos).length(), 1e-4f);
    // At the start, floor 5 sits exactly on floor 4 and then slides out to its own place.
    EXPECT_LT((floor(5).transform().position() - floor(4).transform().position()).length(), 1e-4f);
    seconds(0.5f);
    EXPECT_LT((floor(5).transform().position() - floor(5).startPos).length(), 1e-3f);
}

TEST_F(AppearanceTest, ScrubPastADisappearShowsItsEndStateAtOnce) {
    prep(2, TrackAnimationType::None, TrackAnimationType2::Shrink, 3, 1);
    prep(3, TrackAnimationType::None, TrackAnimationType2::Fade, 3, 1);
    prep(6, TrackAnimationType::None, TrackAnimationType2::Scatter, 3, 1);
    toTimeline();
    // Floor 6 leaves one beat after floor 7 is entered, which is later than this scrub to floor 5,
    // so its Scatter must stay pending.
    vfx->ScrubToTime(floor(5).entryTime);
    EXPECT_EQ(scaleX(floor(2)), 0);
    EXPECT_EQ(tileAlpha(floor(3)), 0);
    EXPECT_TRUE(floor(3).dontChangeMySprite);
    EXPECT_LT((floor(6).transform().position() - floor(6).startPos).length(), 1e-5f) << "not due yet";
    EXPECT_EQ(floor(3).moveTweens.size(), 0u) << "no animation on a scrub";
    // Effects a scrub has dealt with drop out of the timeline; only the pending one is left.
    ASSERT_EQ(vfx->effects.size(), 1u);
    EXPECT_EQ(vfx->effects[0].get(), effectOn<ffxFloorDisappearPlus>(6));
}

TEST_F(AppearanceTest, ANewTrackEffectFinishesTheRunningOneFirst) {
    prep(4, TrackAnimationType::Grow, TrackAnimationType2::Shrink);
    auto* in = effectOn<ffxFloorAppearPlus>(4);
    in->FloorSetup();
    in->StartEffect();
    // One frame into the grow the tile is still below full size, so the shrink cuts into a running
    // animation.
    frame();
    EXPECT_LT(scaleX(floor(4)), 1.0f);
    // A copy of the handles is kept, because starting the next effect replaces the floor's own
    // list.
    const auto before = floor(4).moveTweens;
    effectOn<ffxFloorDisappearPlus>(4)->StartEffect();
    for (const auto& t : before) EXPECT_FALSE(t.isActive());
    EXPECT_EQ(floor(4).moveTweens.size(), 1u) << "only the shrink runs";
    seconds(0.5f);
    // A grow left running would pull the scale back up, so a final zero also shows that it
    // stopped.
    EXPECT_NEAR(scaleX(floor(4)), 0, 1e-4);
}

TEST_F(AppearanceTest, ZeroBehindStartsTheDisappearOnLandingOnlyAtLowQuality) {
    struct Case {
        VisualQuality quality;
        bool hifi;
        bool leaves;
    };
    const Case cases[] = {{VisualQuality::Low, true, true},
                          {VisualQuality::High, true, false},
                          {VisualQuality::Low, false, false}};
    // Every case takes a fresh floor, so a tile that has already shrunk cannot affect the next
    // case.
    int i = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        Persistence::SetVisualQuality(c.quality);
        prep(i, TrackAnimationType::None, TrackAnimationType2::Shrink);
        auto* out = effectOn<ffxFloorDisappearPlus>(i);
        out->hifiEffect = c.hifi;
        auto* trigger = addTo<ffxFloorDisappear_ZeroBehind>(i);
        trigger->parent = out;
        // The effects are never added to the timeline here, so this call is the only thing that
        // can make the tile leave.
        trigger->doEffect();
        seconds(0.3f);
        EXPECT_EQ(scaleX(floor(i)) < 1e-3f, c.leaves);
        ++i;
    }
}

}  // namespace
}  // namespace zt::test
