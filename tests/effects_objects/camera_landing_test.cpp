// The camera landing effects, each put on a floor of an auto-played level and
// checked on the follow camera or a background camera once the planet lands.
#include <cmath>

#include "effects/camera_filters.h"
#include "effects/ffx_camera_landing.h"
#include "effects/ffx_sprite_effects.h"
#include "objects_fixture.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::Vec3;

// Camera effects are set up on floors before auto-play starts, then judged by the state they leave
// on the follow camera or its two background cameras. landOn brings the planets to a floor so that
// its effect fires, and run lets tweens play out in 1/120 s steps. Floors are visited in rising
// order because landOn cannot go back. Some checks come straight after a landing, to catch what an
// effect sets at once; others wait slightly longer than the effect's duration.
struct CameraLanding : ObjectsTest {
    // A camera without the chosen component counts as off, so callers need no null check. Passing
    // true asks about the greyscale pass, false about the blur.
    bool on(platform::Camera* c, bool grey) {
        if (grey) {
            auto* g = c->gameObject()->getComponent<GrayscaleFilter>();
            return g && g->enabled();
        }
        auto* b = c->gameObject()->getComponent<BackgroundBlur>();
        return b && b->enabled();
    }
    float shakeSize() const { return std::hypot(cam->shake.x, cam->shake.y); }
};

TEST_F(CameraLanding, BackgroundColourAtOnceOrFaded) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto* now = place<ffxBgColor>(2);
    now->color = red;
    auto* fade = place<ffxBgColor>(4);
    fade->color = blue;
    fade->fadeTime = 0.5f;
    landOn(2);
    expectColor(bgstatic->backgroundColor(), red);
    landOn(4);
    // Halfway through the 0.5 s fade. A blend by t from red to blue has r = 1 - t and b = t, so
    // their sum stays 1 whatever easing shapes t.
    run(0.25);
    const Color mid = bgstatic->backgroundColor();
    EXPECT_TRUE(mid.r > 0.05f && mid.r < 0.95f && std::abs(mid.r + mid.b - 1) < 1e-3) << mid.r;
    // Brings the total to 0.55 s, just past the end of the fade.
    run(0.3);
    expectColor(bgstatic->backgroundColor(), blue);
}

TEST_F(CameraLanding, FollowSwitchesAndInstantView) {
    auto* stop = place<ffxCamMove>(2);
    stop->follow = false;
    place<ffxCamInst>(3);
    // Right after the view effect on the same floor: the camera stands on the
    // chosen planet, not gliding toward it.
    Vec3 p, c;
    // Records both positions at the moment the effect runs, since later frames move them. The
    // lambda writes to p and c by reference, so they must outlive the landing on floor 3.
    place<ffxCallFunction>(3)->ue = {[&] {
        p = ctl->chosenplanet->transform().position();
        c = cam->transform().position();
    }};
    landOn(2);
    EXPECT_FALSE(cam->isMoveTweening);
    landOn(3);
    EXPECT_NEAR(c.x, p.x, 1e-3);
    EXPECT_NEAR(c.y, p.y, 1e-3);
    // Two positions left at the origin would also agree, so the planet must stand clearly away
    // from it.
    EXPECT_GT(std::abs(p.x) + std::abs(p.y), 1);
}

TEST_F(CameraLanding, SetParamsSizeAtOnceOrSmoothly) {
    auto* set = place<ffxCamSetParams>(2);
    set->size = 7;
    set->isPulsing = false;
    set->isMoving = false;
    auto* smooth = place<ffxCamSetParams>(4);
    smooth->size = 3;
    smooth->tweenDuration = 0.5f;
    smooth->isPulsing = false;
    landOn(2);
    EXPECT_FLOAT_EQ(cam->camsizenormal, 7);
    EXPECT_FALSE(cam->isPulsingOnHit);
    EXPECT_FALSE(cam->isMoveTweening);
    landOn(4);
    // The second effect leaves isMoving untouched, and following is on again after floor 2
    // switched it off.
    EXPECT_TRUE(cam->isMoveTweening);
    run(0.6);
    // The size on the camera itself is scaled by the user's multiplier and the zoom, so the
    // expected 3 is scaled the same way. camsizenormal above holds the plain value.
    EXPECT_NEAR(cam->camobj->orthographicSize(), 3 * cam->userSizeMultiplier * cam->zoomSize, 0.05);
}

TEST_F(CameraLanding, RestoreUndoesRollFollowAndBackgroundPasses) {
    auto* jerk = place<ffxJerkCam>(2);
    jerk->shouldSkewAngle = true;
    place<ffxCamRestore>(4);
    // Switched on for the creation frame only.
    EXPECT_TRUE(on(bgcam, true) && on(bgcam, false) && on(bgstatic, true));
    frame();
    frame();
    EXPECT_FALSE(on(bgcam, true) || on(bgcam, false) || on(bgstatic, true));

    landOn(2);
    EXPECT_FALSE(cam->isPulsingOnHit);
    EXPECT_FALSE(cam->isMoveTweening);
    EXPECT_TRUE(on(bgcam, true));  // High quality
    run(0.5);
    EXPECT_GT(std::abs(cam->transform().localEulerAngles().z), 1.0f);
    landOn(4);
    EXPECT_TRUE(cam->isPulsingOnHit && cam->isMoveTweening);
    // Checks torot rather than the camera's present angle, as no time has run since the landing.
    EXPECT_FLOAT_EQ(cam->torot, 0);
    EXPECT_FALSE(on(bgcam, true));
}

TEST_F(CameraLanding, JerkZoomsInAndEasesOut) {
    auto* jerk = place<ffxJerkCam>(2);
    jerk->size = 4;
    landOn(2);
    frame();
    // Factored out so that the expected sizes hold for any user multiplier or zoom.
    const float m = cam->userSizeMultiplier * cam->zoomSize;
    EXPECT_NEAR(cam->camobj->orthographicSize(), 4 * m, 0.05);
    run(1.1);
    // The view jumps to 4 and settles at 3.7, so the ease takes 0.3 off the size given.
    EXPECT_NEAR(cam->camobj->orthographicSize(), 3.7f * m, 0.05);
}

TEST_F(CameraLanding, ShakeMovesOnlyTheViewPlaneAndRestartsItself) {
    auto* s = place<ffxCamShake>(2);
    s->strength = 0.6f;
    s->duration = 0.4f;
    landOn(2);
    float peak = 0;
    // Thirty frames cover 0.25 s of the 0.4 s shake. The largest offset is kept because a single
    // frame may fall near zero.
    for (int i = 0; i < 30; ++i) {
        frame();
        peak = std::max(peak, shakeSize());
        EXPECT_FLOAT_EQ(cam->shake.z, 0);
    }
    EXPECT_GT(peak, 0.05f);
    run(0.3);
    EXPECT_LT(shakeSize(), 1e-4);
    // A second run replaces the running shake rather than adding to it.
    s->doEffect();
    // Copies the handle before the next call replaces s->tween; without the copy the stopped shake
    // could not be examined.
    platform::Tween first = s->tween;
    s->doEffect();
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(s->tween.isActive());
}

TEST_F(CameraLanding, OffsetSetsBothAxes) {
    auto* o = place<ffxSetOffset>(2);
    o->xoffset = 1.5f;
    o->yoffset = -2;
    landOn(2);
    EXPECT_FLOAT_EQ(cam->offset.x, 1.5f);
    EXPECT_FLOAT_EQ(cam->offset.y, -2);
}

TEST_F(CameraLanding, PulseMagnitudeOnceIsPutBackEvenAfterAnotherChange) {
    const float before = cam->pulsemagnitude;
    auto* once = place<ffxPulseMag>(2);
    once->pulsemag = 0.9f;
    once->justOnce = true;
    landOn(2);
    EXPECT_FLOAT_EQ(cam->pulsemagnitude, 0.9f);
    cam->pulsemagnitude = 0.5f;  // another magnitude in between
    run(0.05);
    // The value put back is the one from before the effect, neither its own 0.9 nor the 0.5
    // written in between.
    EXPECT_FLOAT_EQ(cam->pulsemagnitude, before);

    auto* keep = place<ffxPulseMag>(4);
    keep->pulsemag = 0.7f;
    landOn(4);
    run(0.1);
    EXPECT_FLOAT_EQ(cam->pulsemagnitude, 0.7f);
}

TEST_F(CameraLanding, MinimumEffectsStopJerkAndPulse) {
    Persistence::SetVisualEffects(VisualEffects::Minimum);
    const float pulse = cam->pulsemagnitude;
    auto* p = place<ffxPulseMag>(2);
    p->pulsemag = 0.9f;
    auto* j = place<ffxJerkCam>(3);
    j->size = 2;
    // The way to floor 3 leads over floor 2, so both effects have had their turn by now.
    landOn(3);
    EXPECT_FLOAT_EQ(cam->pulsemagnitude, pulse);
    // A jerk that ran would have cleared this flag, as the restore test shows.
    EXPECT_TRUE(cam->isMoveTweening);
}

}  // namespace
}  // namespace zt::test
