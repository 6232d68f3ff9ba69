// Camera moves: the end state of each reference mode, moves that finish the
// one before, the roll the timeline applies while a move runs, and scrubbing
// to any song time.
#include "camera_fixture.h"
#include "effects/camera_effects.h"
#include "effects/ffx_camera_plus.h"

namespace zt::test {
namespace {

using platform::Vec3;

struct CameraMove : CameraFxTest {
    // Puts the effect on floor k and on the timeline but does not start it. A test either calls
    // StartEffect itself, or lets playAt or a scrub reach the start time.
    ffxCameraPlus* move(int k, double start, float duration, CamMovementType mode, float x, float y, float rot = 0,
                        float zoom = 1) {
        auto* m = add<ffxCameraPlus>(k, start, duration);
        m->movementType = mode;
        m->targetX = x;
        m->targetY = y;
        m->targetRot = rot;
        m->targetZoom = zoom;
        return m;
    }
    void playAt(double t, int n = 1) {
        cond->hasSongStarted = true;
        for (int i = 0; i < n; ++i) {
            // Moving the song's start to t seconds before now makes the song time t. It is set
            // again before each frame, so n frames all run at about t instead of moving on.
            cond->dspTimeSong = cond->dspTime() - t;
            frame();
        }
    }
};

TEST_F(CameraMove, AMoveOfNoLengthIsInItsEndStateAtOnce) {
    struct Case {
        CamMovementType mode;
        int floor;
        bool follows;
    };
    const Case cases[] = {{CamMovementType::Global, 3, false},
                          {CamMovementType::Tile, 3, false},
                          {CamMovementType::Player, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Following is switched on before each case, so Global and Tile have to switch it off
        // themselves and cannot pass on what an earlier case left.
        cam->followMode = true;
        ffxCameraPlus* m = move(c.floor, 0, 0, c.mode, 3, 4, 30, 2);
        m->StartEffect();
        // Only Tile adds the floor's position. In Player mode the parent holds just the offset, as
        // the camera takes the planet's position into account separately.
        const Vec3 base = c.mode == CamMovementType::Tile ? floorPos(c.floor) : Vec3{};
        EXPECT_NEAR(parentPos().x, base.x + 3, 1e-5);
        EXPECT_NEAR(parentPos().y, base.y + 4, 1e-5);
        EXPECT_FLOAT_EQ(vfx->camAngle, 30);
        EXPECT_FLOAT_EQ(cam->zoomSize, 2);
        EXPECT_FALSE(vfx->controllingCam);
        EXPECT_EQ(cam->followMode, c.follows);
        frame();
        EXPECT_NEAR(roll(), 30, 1e-3);  // the follow camera keeps the roll
    }
}

TEST_F(CameraMove, FreeCameraShowsTheParentAndAPlayerMoveFollowsThePlanetAgain) {
    move(2, 0, 0, CamMovementType::Global, 5, -2)->StartEffect();
    frame();
    const Vec3 c = cam->transform().position();
    // With following off, the camera has the parent's x and y, while its z stays at the fixed
    // CameraZ.
    EXPECT_NEAR(c.x, 5, 1e-4);
    EXPECT_NEAR(c.y, -2, 1e-4);
    EXPECT_NEAR(c.z, scrCamera::CameraZ, 1e-4);

    // Back to following: the view does not jump, then glides to planet + offset.
    move(2, 0, 1, CamMovementType::Player, 1, 0)->StartEffect();
    EXPECT_TRUE(cam->followMode);
    EXPECT_NEAR(cam->transform().position().x, 5, 1e-4);
    EXPECT_NEAR(cam->transform().position().y, -2, 1e-4);
    // 2.5 s outlasts the one-second move of the parent from 5 to 1 and leaves the camera time to
    // settle on the planet.
    run(2.5);
    EXPECT_NEAR(parentPos().x, 1, 1e-4);
    EXPECT_NEAR(cam->transform().position().x, planetPos().x + 1, 1e-3);
    EXPECT_NEAR(cam->transform().position().y, planetPos().y, 1e-3);
}

TEST_F(CameraMove, ARunningMoveIsFinishedBeforeTheNextOneStarts) {
    move(1, 0, 1, CamMovementType::Global, 1, 1, 10)->StartEffect();
    run(0.3);
    EXPECT_LT(parentPos().x, 0.9f);  // part-way
    EXPECT_TRUE(vfx->controllingCam);
    EXPECT_NEAR(roll(), vfx->camAngle, 1e-3);  // the timeline turns the camera while it runs

    // LastPosition adds to the first move's end, not to where it was.
    move(1, 0, 1, CamMovementType::LastPosition, 2, 0, 5)->StartEffect();
    // Starting the second move puts the first at its end, x = 1 and 10°, before any frame runs.
    EXPECT_NEAR(parentPos().x, 1, 1e-5);
    EXPECT_FLOAT_EQ(vfx->camAngle, 10);
    run(1.1);
    // The second move adds (2, 0) and 5° to that end: x = 1 + 2 = 3, y = 1 + 0 = 1, angle = 10 + 5
    // = 15.
    EXPECT_NEAR(parentPos().x, 3, 1e-5);
    EXPECT_NEAR(parentPos().y, 1, 1e-5);
    EXPECT_FLOAT_EQ(vfx->camAngle, 15);
    EXPECT_FALSE(vfx->controllingCam);

    // A LastPosition move of no length adds up in the same way, at once: y = 1 + 1 = 2 and angle =
    // 15 + 5 = 20.
    move(1, 0, 0, CamMovementType::LastPosition, 0, 1, 5)->StartEffect();
    EXPECT_NEAR(parentPos().y, 2, 1e-5);
    EXPECT_FLOAT_EQ(vfx->camAngle, 20);
    // A Global move replaces position and rotation.
    move(1, 0, 0, CamMovementType::Global, 0, 0, 0)->StartEffect();
    EXPECT_NEAR(parentPos().x, 0, 1e-5);
    EXPECT_FLOAT_EQ(vfx->camAngle, 0);
}

TEST_F(CameraMove, TheMoveFollowsItsEase) {
    ffxCameraPlus* m = move(1, 0, 1, CamMovementType::Global, 4, 0, 0, 1);
    m->ease = platform::Ease::InQuad;
    m->StartEffect();
    run(0.5);
    // InQuad at half time is 0.5 squared, a quarter of the way, so x is about 1. A linear move
    // would be at 2, far outside the tolerance, which leaves room for about two frames of timing
    // difference.
    EXPECT_NEAR(parentPos().x, 4 * 0.25, 0.15);
}

TEST_F(CameraMove, ScrubbingBeforeEveryMoveChangesNothing) {
    // A position that no move asks for, so that any move or reset of the parent would show.
    parent->transform().setPosition({7, 7, 0});
    ffxCameraPlus* a = move(2, 1.0, 1, CamMovementType::Global, 2, 0);
    vfx->ScrubToTime(0.5);
    EXPECT_FALSE(a->triggered);
    // The move starts at 1.0, after the scrub time, so it stays in the list for later.
    EXPECT_EQ(vfx->effects.size(), 1u);
    EXPECT_NEAR(parentPos().x, 7, 1e-6);
}

TEST_F(CameraMove, ScrubbingIntoASecondMoveRestartsItFromTheFirstOnesEnd) {
    move(2, 1.0, 1, CamMovementType::Global, 2, 0, 20, 1.5f);
    move(6, 3.0, 2, CamMovementType::LastPosition, 4, 0, 40, 2.5f);
    vfx->ScrubToTime(4.0);
    EXPECT_TRUE(vfx->effects.empty());  // both walked and dropped
    // Half of the second move: from (2, 0), 20°, ×1.5 toward (6, 0), 60°, ×2.5.
    EXPECT_NEAR(parentPos().x, 4, 1e-3);
    EXPECT_NEAR(vfx->camAngle, 40, 1e-3);
    EXPECT_NEAR(cam->zoomSize, 2, 1e-3);
    EXPECT_TRUE(vfx->controllingCam);
    EXPECT_FALSE(cam->followMode);
    // The scrubbed move goes on by itself; 1.1 s covers the second that is left.
    run(1.1);
    EXPECT_NEAR(parentPos().x, 6, 1e-4);
    EXPECT_NEAR(vfx->camAngle, 60, 1e-4);
    EXPECT_NEAR(roll(), 60, 1e-3);
    EXPECT_FLOAT_EQ(cam->zoomSize, 2.5f);
}

TEST_F(CameraMove, ScrubbingPastAMoveLeavesItsFollowMode) {
    struct Case {
        CamMovementType mode;
        bool follows;
    };
    for (const Case c : {Case{CamMovementType::Player, true}, Case{CamMovementType::Tile, false},
                         Case{CamMovementType::Global, false}}) {
        SCOPED_TRACE(int(c.mode));
        vfx->Reset();
        // Starting from the opposite mode shows that the scrub sets it, even though the move ended
        // at 1.5, well before 3.0.
        cam->followMode = !c.follows;
        move(4, 1.0, 0.5f, c.mode, 1, 2, 15);
        vfx->ScrubToTime(3.0);
        EXPECT_EQ(cam->followMode, c.follows);
        const Vec3 base = c.mode == CamMovementType::Tile ? floorPos(4) : Vec3{};
        EXPECT_NEAR(parentPos().x, base.x + 1, 1e-5);
        EXPECT_NEAR(parentPos().y, base.y + 2, 1e-5);
        // No frame has run since the scrub, so the scrub itself must have turned the camera.
        EXPECT_NEAR(roll(), 15, 1e-3);
        EXPECT_FALSE(vfx->controllingCam);
    }
}

TEST_F(CameraMove, MinimumVisualEffectsNeitherStartNorScrubAMove) {
    Persistence::SetVisualEffects(VisualEffects::Minimum);
    ffxCameraPlus* a = move(2, 1.0, 0, CamMovementType::Global, 2, 0);
    EXPECT_TRUE(a->disableIfMinFx);
    // This asks the effect directly, which leaves it untriggered. The timeline below does mark it
    // as triggered, so the flag alone does not mean that the camera moved.
    a->ScrubToTime(2.0);
    EXPECT_FALSE(a->triggered);
    playAt(2.0, 2);
    EXPECT_TRUE(a->triggered);  // handled by the timeline, filtered out
    EXPECT_NEAR(parentPos().x, 0, 1e-6);
}

TEST_F(CameraMove, TheTimelineStartsMovesAtTheirTime) {
    move(2, 1.0, 0, CamMovementType::Global, 2, 0);
    move(4, 2.0, 0, CamMovementType::LastPosition, 1, 0);
    playAt(0.5);
    EXPECT_NEAR(parentPos().x, 0, 1e-6);
    // Two frames: the song clock updates its position after the timeline looks.
    playAt(1.05, 2);
    EXPECT_NEAR(parentPos().x, 2, 1e-5);
    playAt(2.05, 2);
    // The second move adds 1 to the x = 2 that the first one left, so the two must start in order
    // of time.
    EXPECT_NEAR(parentPos().x, 3, 1e-5);
}

}  // namespace
}  // namespace zt::test
