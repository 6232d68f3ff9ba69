// Angle maths, timing windows and grades.
#include <gtest/gtest.h>

#include <cmath>

#include "core/scr_misc.h"
#include "foundation/gcs.h"

using namespace zt;

namespace {

// A hit angle (ref 0, clockwise) whose single-precision lateness is `deg`, as
// close as floats allow; exact when some float gives exactly that product.
float angleForDegrees(float deg) {
    // Rounding the quotient to float can leave a product slightly off deg, so neighbouring floats
    // are tried, up to 63 steps each way, with the single-precision multiplication that the
    // exactness check uses.
    const float start = float(double(deg) / 57.29578);
    float up = start, down = start;
    for (int i = 0; i < 64; ++i) {
        if (up * 57.29578f == deg) return up;
        if (down * 57.29578f == deg) return down;
        up = std::nextafter(up, 10.0f);
        down = std::nextafter(down, -10.0f);
    }
    // No neighbour fits exactly, so the result is only close. A caller that depends on exactness
    // has to multiply back and compare.
    return start;
}

HitMargin gradeAt(float deg, float bpmTimesSpeed, float pitch, bool mobile = true) {
    return scrMisc::GetHitMargin(angleForDegrees(deg), 0.0f, true, bpmTimesSpeed, pitch, mobile);
}

struct Windows {
    float bpmTimesSpeed, pitch;
    // A beat is 180 degrees, so 300 bpm at pitch 1 covers 900 degrees per second, and windows of
    // 0.09, 0.07 and 0.05 seconds give 81, 63 and 45. The small tails come from those seconds
    // being single-precision values.
    double counted, perfect, pure;  // hand-computed boundaries in degrees
};

// t x pitch x bpm x 3 degrees, floored at 60, 45 and 30.
const Windows kWindows[] = {
    {120, 1, 60, 45, 30},
    {200, 1, 60, 45, 30.0000004},
    {300, 1, 81.0000032, 63.0000003, 45.0000007},
    {150, 2, 81.0000032, 63.0000003, 45.0000007},  // pitch counts like tempo
    {400, 0.5f, 60, 45, 30.0000004},
    {240, 1.5f, 97.2000039, 75.6000003, 54.0000008},
};

}  // namespace

TEST(TimingWindows, BoundariesFollowTempoTimesPitchAboveTheirFloors) {
    for (const auto& w : kWindows) {
        SCOPED_TRACE(testing::Message() << w.bpmTimesSpeed << " bpm x pitch " << w.pitch);
        EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Counted, w.bpmTimesSpeed, w.pitch), w.counted, 1e-5);
        EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Perfect, w.bpmTimesSpeed, w.pitch), w.perfect, 1e-5);
        EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Pure, w.bpmTimesSpeed, w.pitch), w.pure, 1e-5);
    }
}

TEST(TimingWindows, GradesChangeExactlyAtEachBoundary) {
    // Much larger than the rounding of a float angle and much smaller than the 15 degrees or more
    // between neighbouring boundaries, so each probe lands on its intended side.
    const float eps = 0.01f;
    for (const auto& w : kWindows) {
        SCOPED_TRACE(testing::Message() << w.bpmTimesSpeed << " bpm x pitch " << w.pitch);
        const float C = float(w.counted), P = float(w.perfect), U = float(w.pure);
        struct Case { float deg; HitMargin grade; };
        const Case cases[] = {
            {-C - eps, HitMargin::TooEarly},     {-C + eps, HitMargin::VeryEarly},
            {-P - eps, HitMargin::VeryEarly},    {-P + eps, HitMargin::EarlyPerfect},
            {-U - eps, HitMargin::EarlyPerfect}, {-U + eps, HitMargin::Perfect},
            {0, HitMargin::Perfect},
            {U - eps, HitMargin::Perfect},       {U + eps, HitMargin::LatePerfect},
            {P - eps, HitMargin::LatePerfect},   {P + eps, HitMargin::VeryLate},
            {C - eps, HitMargin::VeryLate},      {C + eps, HitMargin::TooLate},
        };
        for (const auto& c : cases)
            EXPECT_EQ(gradeAt(c.deg, w.bpmTimesSpeed, w.pitch), c.grade) << "at " << c.deg << " degrees";
    }
}

TEST(TimingWindows, ExactBoundariesBelongToTheInnerGradeOnlyOnTheEarlySide) {
    // At 120 bpm the boundaries are whole degrees. Not every one is a product a
    // float angle can give exactly; those that are must grade as the rule says.
    struct Case { float deg; HitMargin grade; };
    // A grade excludes its lower limit and includes its upper one, so equality goes to the earlier
    // grade on both sides: -60 is TooEarly, not VeryEarly, and 60 is VeryLate, not TooLate.
    const Case boundaries[] = {
        {-60, HitMargin::TooEarly}, {-45, HitMargin::VeryEarly}, {-30, HitMargin::EarlyPerfect},
        {30, HitMargin::Perfect},   {45, HitMargin::LatePerfect}, {60, HitMargin::VeryLate},
    };
    int exact = 0;
    for (const auto& c : boundaries) {
        if (angleForDegrees(c.deg) * 57.29578f != c.deg) continue;
        ++exact;
        EXPECT_EQ(gradeAt(c.deg, 120, 1), c.grade) << "at " << c.deg << " degrees";
    }
    // Boundaries that no tried float hits are skipped above, so without this count the test could
    // pass having checked nothing.
    EXPECT_GE(exact, 2);
    const Case inside[] = {
        {20, HitMargin::Perfect},   {40, HitMargin::LatePerfect}, {50, HitMargin::VeryLate},
        {61, HitMargin::TooLate},   {-40, HitMargin::EarlyPerfect}, {-50, HitMargin::VeryEarly},
    };
    for (const auto& c : inside) EXPECT_EQ(gradeAt(c.deg, 120, 1), c.grade) << "at " << c.deg << " degrees";
}

TEST(TimingWindows, CounterClockwiseTurnsLatenessAround) {
    // 40 degrees lies between the 30 and 45 boundaries at 120 bpm. Counterclockwise motion flips
    // the sign, so the same angle counts as 40 degrees early.
    float h = angleForDegrees(40);
    EXPECT_EQ(scrMisc::GetHitMargin(h, 0, true, 120, 1, true), HitMargin::LatePerfect);
    EXPECT_EQ(scrMisc::GetHitMargin(h, 0, false, 120, 1, true), HitMargin::EarlyPerfect);
}

TEST(TimingWindows, DesktopLenientWindowIsRaisedToTheAbsoluteMinimum) {
    GCS::difficulty = Difficulty::Lenient;
    EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Counted, 400, 1, false), 60.0, 1e-9);
    GCS::difficulty = Difficulty::Normal;
    // 400 bpm is 1200 degrees per second, so 78 degrees is a window of 0.065 seconds, against 0.09
    // for the phone's 108 below.
    EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Counted, 400, 1, false), 78.0, 1e-4);
    // The phone windows ignore the difficulty.
    GCS::difficulty = Difficulty::Strict;
    EXPECT_NEAR(scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Counted, 400, 1, true), 108.0, 1e-4);
    // The difficulty is global and outlives the test, so it is left at Normal for whatever runs
    // later.
    GCS::difficulty = Difficulty::Normal;
}

TEST(AngleMaths, ConstantsAreTheSinglePrecisionValues) {
    // Compared exactly: these are floats widened to double, and kPi differs from true pi by only
    // about 9e-8, which a tolerance could hide.
    EXPECT_EQ(kPi, 3.1415927410125732);
    EXPECT_EQ(k2Pi, 6.2831854820251465);
    EXPECT_EQ(kHalfPi, 1.5707963705062866);
    EXPECT_EQ(kRad2Deg, 57.295780181884766);
    EXPECT_EQ(kDeg2Rad, 0.01745329238474369);
}

TEST(AngleMaths, ModuloIsAlwaysPositive) {
    // Results run from 0 up to but excluding the modulus. The C++ remainder of -1 by 4 is -1 and
    // has to be lifted to 3, while that of -8 is 0 and must not become 4.
    EXPECT_DOUBLE_EQ(scrMisc::mod(-0.5, k2Pi), k2Pi - 0.5);
    EXPECT_EQ(scrMisc::mod(k2Pi, k2Pi), 0.0);
    EXPECT_EQ(scrMisc::ModInt(-1, 4), 3);
    EXPECT_EQ(scrMisc::ModInt(-8, 4), 0);
}

TEST(AngleMaths, AngleMovedDependsOnTheDirection) {
    EXPECT_DOUBLE_EQ(scrMisc::GetAngleMoved(0, kHalfPi, true), kHalfPi);
    EXPECT_DOUBLE_EQ(scrMisc::GetAngleMoved(0, kHalfPi, false), k2Pi - kHalfPi);
    // No wrap-around in the plain difference test, but in the acute one.
    EXPECT_FALSE(scrMisc::isDiffInMargin(0.1, k2Pi - 0.1, 0.5));
    // 0.1 and 6.183 are 6.083 apart by subtraction but only 0.2 apart around the circle.
    EXPECT_TRUE(scrMisc::isAcuteDiffInMargin(0.1f, float(k2Pi) - 0.1f, 0.5f));
    // Half a turn is one beat, 0.5 seconds at 120 bpm. The quarter turn below is half of a
    // one-second beat.
    EXPECT_NEAR(scrMisc::GetTimeBetweenAngles(0, kPi, 1, 120, true), 0.5, 1e-12);
    EXPECT_NEAR(scrMisc::AngleToTime(kHalfPi, 60), 0.5, 1e-12);
}

TEST(AngleMaths, EasedAngleWithALinearCurveKeepsTheAngle) {
    for (int parts : {1, 2, 3, 5})
        for (float a : {0.1f, 0.7f, 1.3f, 2.9f})
            EXPECT_NEAR(scrMisc::EasedAngle(0, float(kPi), a, platform::Ease::Linear, parts, true), a, 1e-5f);
    EXPECT_EQ(scrMisc::EasedAngle(0, float(kPi), 0.4f, platform::Ease::InQuad, 0, true), 0.4f);
    // A non-linear curve moves the middle of each part but not its ends.
    float mid = scrMisc::EasedAngle(0, float(kPi), float(kPi) / 4, platform::Ease::InQuad, 2, true);
    // With two parts, pi / 4 is halfway through the first, where InQuad gives 0.25 instead of 0.5.
    // The next check sits at pi / 2, where that part ends.
    EXPECT_LT(mid, float(kPi) / 4);
    EXPECT_NEAR(scrMisc::EasedAngle(0, float(kPi), float(kPi) / 2, platform::Ease::InQuad, 2, true), float(kPi) / 2, 1e-5f);
}

TEST(AngleMaths, NewRandomIntDiffersOrGivesUpOnZero) {
    // One random draw could be right by luck, hence twenty.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(scrMisc::GetNewRandInt(1, 0), 1);
    EXPECT_EQ(scrMisc::GetNewRandInt(0, 0), 0);
}
