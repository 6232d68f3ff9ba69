// Moving and recolouring tile ranges, their scrubs, and the checkpoint and
// speed landing effects.
#include "effects/ffx_checkpoint.h"
#include "effects/ffx_move_floor.h"
#include "effects/ffx_recolor.h"
#include "core/scr_flash.h"
#include "core/floor_sprites.h"
#include "track_fixture.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::Vec3;

// Exercises the effects that act on ranges of tiles, and the landing on a checkpoint. The move and
// recolor helpers attach an effect to a floor, fill in its fields, time it from that floor and add
// it to the timeline. A test then either starts the effect directly and lets seconds pass, or
// scrubs the timeline to a moment and checks which effects were applied and which still wait.
// Offsets are measured from each floor's resting place. The checkpoint test works on global state,
// which it sets again for each case.
struct TilesTest : TrackTest {
    void SetUp() override {
        TrackTest::SetUp();
        build();
    }
    ffxMoveFloorPlus* move(int on, int start, int end, float x, float y, float rot, float scale, float opacity,
                           float duration, float degrees = 0) {
        auto* e = addTo<ffxMoveFloorPlus>(on);
        e->start = start;
        e->end = end;
        e->targetX = x;
        e->targetY = y;
        e->targetRot = rot;
        e->targetScale = scale;
        e->targetOpacity = opacity;
        e->duration = duration;
        // The start time must be known before AddInOrder, which places the effect in the timeline
        // by it.
        e->SetStartTime(cond->bpm, degrees);
        vfx->AddInOrder(e);
        return e;
    }
    // Color2 matters for the striped type; a single-coloured range shows just the first colour.
    ffxRecolorFloorPlus* recolor(int on, int start, int end, TrackColorType type, Color c1, Color c2) {
        auto* e = addTo<ffxRecolorFloorPlus>(on);
        e->start = start;
        e->end = end;
        e->colorType = type;
        e->color1 = c1;
        e->color2 = c2;
        e->SetStartTime(cond->bpm, 0);
        vfx->AddInOrder(e);
        return e;
    }
    Vec3 offsetOf(int i) { return floor(i).transform().position() - floor(i).startPos; }
    Color colorOf(int i) { return floor(i).floorsprite->color(); }
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

TEST_F(TilesTest, AMoveReachesItsTargetsOnEveryFloorOfTheRangeGivenEitherWay) {
    for (auto [s, e] : {std::pair{5, 3}, std::pair{3, 5}}) {
        SCOPED_TRACE(s);
        // Position and scale are put back so that the second pass cannot succeed on what the first
        // one left behind.
        for (auto& f : lm->listFloors) {
            f->transform().setPosition(f->startPos);
            f->transform().setLocalScale({1, 1, 1});
        }
        move(1, s, e, 1.5f, -3, 30, 0.5f, 0.25f, 0.3f)->StartEffect();
        seconds(0.5f);
        // Floors 2 and 6 lie just outside the range and must be untouched, which catches a range
        // that is one tile too wide.
        for (int i = 2; i <= 6; ++i) {
            SCOPED_TRACE(i);
            const bool in = i >= 3 && i <= 5;
            EXPECT_LT((offsetOf(i) - (in ? Vec3{1.5f, -3, 0} : Vec3{})).length(), 1e-4f);
            EXPECT_NEAR(scaleX(floor(i)), in ? 0.5f : 1.0f, 1e-5);
            if (in) {
                EXPECT_NEAR(tileAlpha(floor(i)), 0.25f, 1e-5);
                // The rotation is an offset from the floor's starting angle, read from the tweened
                // value and not from the transform.
                EXPECT_NEAR(floor(i).tweenRot.z, floor(i).startRot.z + 30, 1e-3);
            }
        }
    }
}

TEST_F(TilesTest, AScrubAppliesTheLatestFinishedMoveAndResumesARunningOneMidway) {
    auto* a = move(1, 2, 2, 3, 0, 0, 1, 1, 0.1f);
    auto* b = move(3, 2, 3, 0, 1.5f, 0, 2, 0.5f, 0.1f);
    auto* c = move(5, 4, 4, 6, 0, 0, 1, 1, 1.0f, 0);  // runs from floor 5's entry for one second
    auto* later = move(9, 2, 2, -9, 0, 0, 1, 1, 0.1f);
    // Half a second into c, while a and b, 0.1 s each from earlier floors, are long finished.
    const double t = c->startTime + 0.5;
    vfx->ScrubToTime(t);
    EXPECT_TRUE(a->triggered && b->triggered && c->triggered);
    EXPECT_FALSE(later->triggered);
    // Floor 2: the later move's offset, scale and opacity all replace the earlier's.
    EXPECT_LT((offsetOf(2) - Vec3{0, 1.5f, 0}).length(), 1e-4f);
    EXPECT_FLOAT_EQ(scaleX(floor(2)), 2);
    EXPECT_NEAR(tileAlpha(floor(2)), 0.5f, 1e-5);
    // Floor 4 halfway along a linear move, and it ends at the move's own end.
    EXPECT_NEAR(offsetOf(4).x, 3, 0.1);
    // At 0.95 s of the one-second move the tile is short of its target; the next 0.2 s take it
    // past the end. A tween restarted at full length by the scrub would not be there yet.
    seconds(0.45f);
    EXPECT_LT(offsetOf(4).x, 6.0f);
    seconds(0.2f);
    EXPECT_NEAR(offsetOf(4).x, 6, 1e-4);
    ASSERT_EQ(vfx->effects.size(), 1u);
    EXPECT_EQ(vfx->effects[0].get(), later);
}

TEST_F(TilesTest, RecolouringRangesBackwardsStripesAndTheLatestWinning) {
    // Given backwards it recolours the same floors.
    recolor(1, 4, 2, TrackColorType::Single, kRed, kBlue)->StartEffect();
    // One comparison covers both sides: floors 2 to 4 must be red, and floors 1 and 5 must not be.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(colorOf(i) == kRed, i >= 2 && i <= 4) << i;
    // Stripes from an odd index start with the first colour there.
    recolor(1, 5, 8, TrackColorType::Stripes, kGreen, kBlue)->StartEffect();
    const Color stripes[] = {kGreen, kBlue, kGreen, kBlue};
    // The pattern counts from the start of the range, so floor 5 takes the first colour, floor 6
    // the second, and so on.
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(colorOf(i), stripes[i - 5]) << i;
}

TEST_F(TilesTest, AScrubReplaysRecoloursInTimeOrder) {
    vfx->Reset();
    auto* late = recolor(6, 1, 3, TrackColorType::Single, kBlue, kBlue);
    // Added after the effect on floor 6 although it comes earlier in the song. Replayed in the
    // order of adding, red would end up on floor 2; in time order blue covers it.
    auto* early = recolor(2, 2, 2, TrackColorType::Single, kRed, kRed);
    auto* future = recolor(9, 1, 1, TrackColorType::Single, kGreen, kGreen);
    vfx->ScrubToTime(floor(7).entryTime);
    EXPECT_TRUE(late->triggered && early->triggered);
    EXPECT_FALSE(future->triggered);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(colorOf(i), kBlue) << i;
}

TEST_F(TilesTest, CheckpointLandingByMode) {
    struct Case {
        const char* name;
        bool speedTrial;
        int offset;
        int recorded;  // -1: nothing recorded
        FloorIcon icon;
        int flashes;
    };
    const Case cases[] = {{"plain", false, 0, 4, FloorIcon::Checkpoint, 1},
                          {"two places on", false, 2, 6, FloorIcon::Checkpoint, 1},
                          {"speed trial", true, 0, -1, FloorIcon::None, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GCS::speedTrialMode = c.speedTrial;
        GCS::setCheckpointNum(0);
        // A green flash of 9 s serves as a marker: if it is still there after the landing, no
        // flash was started.
        scrFlash::colorStart = kGreen;
        scrFlash::colorduration = 9;
        floor(4).floorIcon = FloorIcon::None;
        auto* cp = addTo<ffxCheckpoint>(4);
        cp->checkpointTileOffset = c.offset;
        // The icon is already in place once the component is added, before any landing; in speed
        // trial mode it stays off.
        EXPECT_EQ(floor(4).floorIcon, c.icon);
        // Reaching the floor itself lights the icon only when the checkpoint
        // records that floor; landing lights it.
        const FloorSprites& spr = FloorSprites::get();
        auto shown = [&] { return floor(4).iconsprite->sprite(); };
        GCS::setCheckpointNum(4);
        floor(4).UpdateIconSprite();
        // With an offset of 2 the checkpoint records floor 6, so a recorded 4 leaves the icon
        // unlit; with no offset the numbers match and it is lit.
        EXPECT_EQ(shown(), c.recorded < 0    ? nullptr
                           : c.offset == 0 ? spr.sprIconCheckpointLit
                                           : spr.sprIconCheckpoint);
        // Cleared again, so that any number found below was recorded by the landing itself.
        GCS::setCheckpointNum(0);
        cp->doEffect();
        // The recorded floor is the checkpoint's own plus the offset: 4 + 2 = 6 in the second
        // case.
        EXPECT_EQ(GCS::checkpointNum(), c.recorded < 0 ? 0 : c.recorded);
        EXPECT_EQ(shown(), c.recorded < 0 ? nullptr : spr.sprIconCheckpointLit);
        // A white flash at 0.3 over the default duration, or none.
        EXPECT_EQ(scrFlash::colorStart, (c.flashes ? Color{1, 1, 1, 0.3f} : kGreen));
        EXPECT_FLOAT_EQ(scrFlash::colorduration, c.flashes ? scrFlash::defaultcolorduration : 9.0f);
        // Removed at once, so the next case finds only its own checkpoint on floor 4; cp must not
        // be used after this.
        platform::GameObject::destroyImmediate(cp);
    }
    EXPECT_EQ(ffxCheckpoint().gizmoIconFilename(), "starc.png");
}

}  // namespace
}  // namespace zt::test
