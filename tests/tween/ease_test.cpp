/*
 * Checks the easing functions against a table of values computed separately in double precision.
 * One test walks the table at four points in time and another makes sure that the table keeps pace
 * with the enum. The rest cover the optional shape parameters, conversion between names and
 * values, and user-supplied functions and curves. The enum's numbers matter as well as its names,
 * because parseEase accepts both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

using namespace zt::platform;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One row of expected results: the eased value at times 0, 0.25, 0.5 and 1, with default
// parameters.
struct EaseCase {
    Ease ease;
    double at0, at25, at50, at100;
};

// Reference values worked out from the closed forms (double precision).
double outBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// Overshoot used by the three Back rows, which has to match the default in evaluateEase because
// the table test passes no parameters. InBack at 0.25 is then 0.0625 * (2.70158 * 0.25 - 1.70158),
// about -0.064, so the curve dips below its start.
const double s = 1.70158;

// Most rows run from 0 to 1. The Flash rows end at 0 because their default number of strokes is
// even, Unset shares the values of OutQuad, and INTERNAL_Zero is at the end value from the start.
const EaseCase kCases[] = {
    {Ease::Linear, 0, 0.25, 0.5, 1},
    {Ease::InSine, 0, 1 - std::cos(kPi / 8), 1 - std::cos(kPi / 4), 1},
    {Ease::OutSine, 0, std::sin(kPi / 8), std::sin(kPi / 4), 1},
    {Ease::InOutSine, 0, (1 - std::cos(kPi / 4)) / 2, 0.5, 1},
    {Ease::InQuad, 0, 0.0625, 0.25, 1},
    {Ease::OutQuad, 0, 0.4375, 0.75, 1},
    {Ease::InOutQuad, 0, 0.125, 0.5, 1},
    {Ease::InCubic, 0, 0.015625, 0.125, 1},
    {Ease::OutCubic, 0, 1 - 0.421875, 0.875, 1},
    {Ease::InOutCubic, 0, 0.0625, 0.5, 1},
    {Ease::InQuart, 0, 0.00390625, 0.0625, 1},
    {Ease::OutQuart, 0, 1 - 0.31640625, 0.9375, 1},
    {Ease::InOutQuart, 0, 0.03125, 0.5, 1},
    {Ease::InQuint, 0, 0.0009765625, 0.03125, 1},
    {Ease::OutQuint, 0, 1 - 0.2373046875, 0.96875, 1},
    {Ease::InOutQuint, 0, 0.015625, 0.5, 1},
    {Ease::InExpo, 0, std::pow(2, -7.5), std::pow(2, -5), 1},
    {Ease::OutExpo, 0, 1 - std::pow(2, -2.5), 1 - std::pow(2, -5), 1},
    {Ease::InOutExpo, 0, std::pow(2, -5) / 2, 0.5, 1},
    {Ease::InCirc, 0, 1 - std::sqrt(1 - 0.0625), 1 - std::sqrt(0.75), 1},
    {Ease::OutCirc, 0, std::sqrt(1 - 0.5625), std::sqrt(0.75), 1},
    {Ease::InOutCirc, 0, (1 - std::sqrt(0.75)) / 2, 0.5, 1},
    // Period 0.3, amplitude 1: the wave crosses zero at the ends.
    {Ease::InElastic, 0, -std::pow(2, -7.5) * std::sin((-0.75 - 0.075) * 2 * kPi / 0.3),
     -std::pow(2, -5) * std::sin((-0.5 - 0.075) * 2 * kPi / 0.3), 1},
    {Ease::OutElastic, 0, std::pow(2, -2.5) * std::sin((0.25 - 0.075) * 2 * kPi / 0.3) + 1, 1.015625, 1},
    {Ease::InOutElastic, 0, -0.5 * std::pow(2, -5) * std::sin((-0.5 - 0.1125) * 2 * kPi / 0.45), 0.5, 1},
    {Ease::InBack, 0, 0.0625 * ((s + 1) * 0.25 - s), 0.25 * ((s + 1) * 0.5 - s), 1},
    {Ease::OutBack, 0, 0.5625 * ((s + 1) * -0.75 + s) + 1, 0.25 * ((s + 1) * -0.5 + s) + 1, 1},
    {Ease::InOutBack, 0, 0.5 * (0.25 * ((s * 1.525 + 1) * 0.5 - s * 1.525)), 0.5, 1},
    {Ease::InBounce, 0, 1 - outBounce(0.75), 1 - outBounce(0.5), 1},
    {Ease::OutBounce, 0, outBounce(0.25), outBounce(0.5), 1},
    {Ease::InOutBounce, 0, (1 - outBounce(0.5)) / 2, 0.5, 1},
    // Two strokes by default: to the end at half time and back.
    {Ease::Flash, 0, 0.5, 1, 0},
    {Ease::InFlash, 0, 0.25, 1, 0},
    {Ease::OutFlash, 0, 0.75, 1, 0},
    {Ease::InOutFlash, 0, 0.5, 1, 0},
    {Ease::Unset, 0, 0.4375, 0.75, 1},
    {Ease::INTERNAL_Zero, 1, 1, 1, 1},
};

TEST(Ease, KnownPointsMatchClosedForms) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(easeName(c.ease)));
        EXPECT_NEAR(evaluateEase(c.ease, 0.0f), c.at0, 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 0.25f), c.at25, 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.at50, 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 1.0f), c.at100, 1e-5);
    }
}

TEST(Ease, EveryNamedEaseHasACaseAndStaysFinite) {
    // A new enum value without a row fails here. The loop below also covers INTERNAL_Custom with
    // no function given, and times outside 0 to 1 as well as NaN must still give a finite result.
    EXPECT_EQ(std::size(kCases), size_t(kEaseCount - 1));  // all but INTERNAL_Custom
    for (int i = 0; i < kEaseCount; ++i)
        for (float t : {-1.0f, 0.001f, 0.999f, 2.0f, NAN}) EXPECT_TRUE(std::isfinite(evaluateEase(Ease(i), t)));
}

TEST(Ease, ParametersShapeBackElasticAndFlash) {
    // No overshoot turns OutBack into OutCubic.
    EXPECT_NEAR(evaluateEase(Ease::OutBack, 0.5f, 0, NAN), 0.875, 1e-6);
    // NAN fills the parameter slot that a call does not set. An overshoot of 3 must rise above the
    // default one at the same time.
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f, 3, NAN), evaluateEase(Ease::OutBack, 0.7f));
    // A bigger amplitude swings further; a longer period rings fewer times.
    EXPECT_GT(std::fabs(evaluateEase(Ease::OutElastic, 0.1f, 2, NAN) - 1),
              std::fabs(evaluateEase(Ease::OutElastic, 0.1f) - 1));
    EXPECT_NE(evaluateEase(Ease::OutElastic, 0.5f, 1, 0.6f), evaluateEase(Ease::OutElastic, 0.5f));
    // Three flashes end on the end value; five flashes peak at the first fifth.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 1.0f, 3, 0), 1, 1e-6);
    // With five strokes each lasts 0.2: the value climbs to 1 at 0.2 and is back at 0 at 0.4.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.2f, 5, 0), 1, 1e-6);
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.4f, 5, 0), 0, 1e-6);
    // Positive power fades the flashes toward the final value, negative grows them.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.4f, 5, 1), 0.4, 1e-5);
    // Time 0.9 is halfway up the fifth stroke, so without fading the value is 0.5 away from the
    // end; a power of 1 must bring it closer.
    EXPECT_LT(std::fabs(evaluateEase(Ease::Flash, 0.9f, 5, 1) - 1),
              std::fabs(evaluateEase(Ease::Flash, 0.9f, 5, 0) - 1));
    // With a negative power the early flashes are the weak ones: the first peak reaches 0.2
    // instead of 1.
    EXPECT_NEAR(evaluateEase(Ease::Flash, 0.2f, 5, -1), 0.2, 1e-5);
}

TEST(Ease, NamesRoundTripAndBadNamesAreRefused) {
    // Getting the same number back also proves that no two eases share a name.
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = parseEase(easeName(Ease(i)));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(int(*e), i);
    }
    // Case and surrounding spaces are ignored, and a plain decimal number selects the ease with
    // that value.
    EXPECT_EQ(parseEase("outquad"), Ease::OutQuad);
    EXPECT_EQ(parseEase(" InOutSine "), Ease::InOutSine);
    EXPECT_EQ(parseEase("18"), Ease::OutExpo);
    // Pins the numbering, since inserting a value in the middle of the enum would change what
    // numeric strings such as "18" mean.
    EXPECT_EQ(int(Ease::InOutFlash), 35);
    EXPECT_EQ(int(Ease::INTERNAL_Custom), 37);
    // Inner spaces, trailing letters, signs and exponents are refused. "38" is one past
    // INTERNAL_Custom, the last valid number.
    for (const char* bad : {"", "OutQuadx", "Out Quad", "38", "-1", "1e3", "\xff\xfe"})
        EXPECT_FALSE(parseEase(bad).has_value()) << bad;
    EXPECT_EQ(easeName(Ease(99)), "");
}

TEST(Ease, CustomFunctionAndCurve) {
    EaseFunction sq = [](float t) { return t * t; };
    EXPECT_FLOAT_EQ(evaluateEase(Ease::INTERNAL_Custom, 0.5f, NAN, NAN, &sq), 0.25f);
    // With no function supplied, the time comes back unchanged.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::INTERNAL_Custom, 0.5f), 0.5f);

    Curve lin = Curve::linear();
    EXPECT_NEAR(lin(0.3f), 0.3f, 1e-6);
    // Keys out of order are sorted; flat tangents give a smoothstep between keys.
    Curve c({{1, 2, 0, 0}, {0, 0, 0, 0}});
    // The keys hold time, value and two tangents, here running from 0 at time 0 to 2 at time 1. At
    // 0.25 the smoothstep gives 0.15625, doubled to 0.3125. Outside the keys the nearest end value
    // holds, and a curve without keys gives 0.
    EXPECT_FLOAT_EQ(c(0.5f), 1.0f);
    EXPECT_NEAR(c(0.25f), 2 * (3 * 0.0625 - 2 * 0.015625), 1e-6);
    EXPECT_FLOAT_EQ(c(-5), 0);
    EXPECT_FLOAT_EQ(c(5), 2);
    EXPECT_FLOAT_EQ(Curve()(0.5f), 0);
}

}  // namespace
