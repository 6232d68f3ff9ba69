// Screen shakes: the vibrato from the intensity, shakes that end the one
// before, the visual-effects gate, and scrubbing into and past a shake.
#include <cmath>

#include "camera_fixture.h"
#include "effects/ffx_shake_screen_plus.h"

namespace zt::test {
namespace {

struct Shake : CameraFxTest {
    ffxShakeScreenPlus* shake(double start, float duration, float strength = 1, float intensity = 1,
                              bool fadeOut = false) {
        auto* s = add<ffxShakeScreenPlus>(1, start, duration);
        s->strength = strength;
        s->intensity = intensity;
        s->fadeOut = fadeOut;
        return s;
    }
    float offset() const { return std::hypot(cam->shake.x, cam->shake.y, cam->shake.z); }
    // The largest offset over the next `seconds`.
    float peak(double seconds) {
        float m = 0;
        for (double t = 0; t < seconds; t += kStep) {
            frame();
            m = std::max(m, offset());
        }
        return m;
    }
};

TEST(ShakeVibrato, IntensityTimesTwentyRoundedHalfToEven) {
    const std::pair<float, int> cases[] = {{0.5f, 10}, {1.0f, 20}, {0.33f, 7}, {0.025f, 0}, {0.125f, 2}, {0.375f, 8}, {0, 0}};
    for (auto [intensity, vibrato] : cases) EXPECT_EQ(ffxShakeScreenPlus::Vibrato(intensity), vibrato) << intensity;
}

TEST_F(Shake, AShakeMovesTheOffsetAndLeavesItAtRest) {
    shake(0, 0.5f, 0.8f)->StartEffect();
    const float p = peak(0.4);
    EXPECT_GT(p, 0.05f);
    EXPECT_LE(p, 0.8f * 1.75f);  // within the strength on each axis
    run(0.3);
    EXPECT_EQ(cam->shake, (platform::Vec3{0, 0, 0}));
}

TEST_F(Shake, NoShakeWithoutLengthOrAtMinimumEffects) {
    shake(0, 0)->StartEffect();
    EXPECT_FLOAT_EQ(peak(0.3), 0);
    Persistence::SetVisualEffects(VisualEffects::Minimum);
    shake(0, 1)->StartEffect();
    EXPECT_FLOAT_EQ(peak(0.3), 0);
}

TEST_F(Shake, ASecondShakeEndsTheFirstAtOnce) {
    ffxShakeScreenPlus* a = shake(0, 2, 1);
    a->StartEffect();
    run(0.2);
    platform::Tween first = a->eventTween;
    ffxShakeScreenPlus* b = shake(0, 0.5f, 0.01f);
    b->StartEffect();
    EXPECT_FALSE(first.isActive());
    // Only the second, much weaker shake moves the camera now.
    EXPECT_LT(peak(0.4), 0.03f);
    run(0.2);
    EXPECT_EQ(cam->shake, (platform::Vec3{0, 0, 0}));
}

TEST_F(Shake, ScrubbingIntoAShakeRestartsItAtTheElapsedTime) {
    ffxShakeScreenPlus* a = shake(1.0, 1.0, 0.5f, 0.5f, true);
    ffxShakeScreenPlus* b = shake(3.0, 2.0, 0.7f, 1.0f, false);
    vfx->ScrubToTime(3.5);
    EXPECT_TRUE(a->triggered);
    EXPECT_TRUE(b->triggered);
    EXPECT_TRUE(vfx->effects.empty());
    // The scrubbing effect drives the current shake, positioned 0.5 s in.
    platform::Tween& t = a->eventTween;
    ASSERT_TRUE(t.isActive());
    EXPECT_NEAR(t.elapsed(), 0.5f, 1e-4);
    EXPECT_NEAR(t.duration(), 2.0f, 1e-4);
    EXPECT_GT(peak(1.0), 0.05f);
    run(0.6);
    EXPECT_EQ(cam->shake, (platform::Vec3{0, 0, 0}));
}

TEST_F(Shake, ScrubbingPastTheShakeOrBeforeItLeavesTheCameraStill) {
    ffxShakeScreenPlus* a = shake(1.0, 1.0);
    vfx->ScrubToTime(0.5);
    EXPECT_FALSE(a->triggered);
    vfx->ScrubToTime(2.5);
    EXPECT_TRUE(a->triggered);
    EXPECT_FALSE(a->eventTween.isActive());
    EXPECT_FLOAT_EQ(peak(0.3), 0);
}

}  // namespace
}  // namespace zt::test
