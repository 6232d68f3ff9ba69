/*
 * Maps progress from 0 to 1 onto an eased value, through a named formula, a caller's function or a
 * keyed Hermite curve. evaluateEase() cleans up the progress once and then picks the formula, so
 * the helpers above it can count on a t within 0..1. Optional shape parameters arrive as NaN when
 * unset, and each family that uses them puts in its own default. easeName() and parseEase() share
 * one name table indexed by the enum's value. Curve stands apart from the enum and sorts its keys
 * once, on construction, which its lookup relies on.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace zt::platform {
namespace {

constexpr float kPiF = 3.14159265358979f;
constexpr float kDefaultOvershoot = 1.70158f;

// Indexed by the numeric value of Ease, so the order must match the enum exactly.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",     "Linear",     "InSine",       "OutSine",    "InOutSine",  "InQuad",
    "OutQuad",   "InOutQuad",  "InCubic",      "OutCubic",   "InOutCubic", "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",      "OutQuint",   "InOutQuint", "InExpo",
    "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",  "InBounce",
    "OutBounce", "InOutBounce", "Flash",       "InFlash",    "OutFlash",   "InOutFlash",
    "INTERNAL_Zero", "INTERNAL_Custom",
};

float powIn(float t, int n) { return std::pow(t, float(n)); }
float powOut(float t, int n) { return 1 - std::pow(1 - t, float(n)); }
float powInOut(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, float(n - 1)) * std::pow(t, float(n))
                    : 1 - std::pow(-2 * t + 2, float(n)) / 2;
}

// Four parabolas with one curvature, each shifted to its own lowest point. The first climbs to 1
// at t = 1/2.75; the others dip to 0.75, 0.9375 and 0.984375 and return to 1. At t = 1 the last
// adds 7.5625 * (0.125/2.75)^2 = 0.015625, which lands on 1.
float outBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Elastic as a decaying sine; `s` puts the wave's zero crossing at the end point.
struct ElasticShape {
    float amp, period, shift;
};
// The shift makes amp * sin(-shift * 2 * pi / period) equal -1, which cancels the +1 in
// outElastic() at the start. Amplitude 1 needs a quarter period; amplitude 2 needs asin(0.5), a
// twelfth. An amplitude below 1 is raised to 1 because asin(1 / amp) has no real result there.
ElasticShape elasticShape(float a, float b, float defaultPeriod) {
    float p = std::isnan(b) || b <= 0 ? defaultPeriod : b;
    float amp = std::isnan(a) ? 1.0f : a;
    float s;
    if (amp < 1) { amp = 1; s = p / 4; }
    else s = p / (2 * kPiF) * std::asin(1 / amp);
    return {amp, p, s};
}
float inElastic(float t, const ElasticShape& e) {
    // At t = 0 the decay factor is still 2^-10, not zero, so the ends are returned exactly instead
    // of computed.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float u = t - 1;
    return -(e.amp * std::pow(2.0f, 10 * u) * std::sin((u - e.shift) * 2 * kPiF / e.period));
}
float outElastic(float t, const ElasticShape& e) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return e.amp * std::pow(2.0f, -10 * t) * std::sin((t - e.shift) * 2 * kPiF / e.period) + 1;
}
float inOutElastic(float t, const ElasticShape& e) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // u runs from -1 to 1. At u = 0 the wave w is -1, so both halves give 0.5 and join without a
    // jump.
    float u = 2 * t - 1;
    float w = e.amp * std::sin((u - e.shift) * 2 * kPiF / e.period);
    if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * w;
    return 0.5f * std::pow(2.0f, -10 * u) * w + 1;
}

// Only the overshoot is adjustable. With the default, InBack at t = 0.5 gives 0.25 * (1.35079 -
// 1.70158), about -0.088, so results leave 0..1 and callers must accept that.
float back(Ease e, float t, float a) {
    float s = std::isnan(a) ? kDefaultOvershoot : a;
    switch (e) {
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: { float u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
    default: {
        float s2 = s * 1.525f;
        float u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
        u -= 2;
        return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    }
}

// A flash runs back and forth between the start (0) and the end (1) `count` times,
// so it ends on 1 after an odd count and back on 0 after an even one. The In/Out
// variants shape each stroke like the quad eases; the power fades the strokes.
float flash(Ease e, float t, float a, float b) {
    int count = std::isnan(a) ? 2 : std::max(1, int(std::lround(a)));
    float power = std::isnan(b) ? 0.0f : std::clamp(b, -1.0f, 1.0f);
    if (t <= 0) return 0;
    float finalValue = (count % 2) ? 1.0f : 0.0f;
    if (t >= 1) return finalValue;
    float x = t * float(count);
    // t * count can round up to count itself for a t just below 1; the cap keeps that in the last
    // stroke.
    int stroke = std::min(int(x), count - 1);
    float s = x - float(stroke);
    switch (e) {
    case Ease::InFlash: s = s * s; break;
    case Ease::OutFlash: s = 1 - (1 - s) * (1 - s); break;
    case Ease::InOutFlash: s = powInOut(s, 2); break;
    default: break;
    }
    // Odd strokes run backward. With count 3 and t = 0.5, x is 1.5, so stroke 1 is half done and w
    // = 0.5.
    float w = (stroke % 2) ? 1 - s : s;
    // Positive power pulls strokes toward the final value as t grows: with count 2 and power 1,
    // the peak at t = 0.5 drops from 1 to 0.5. Negative power scales by an amount that reaches
    // full size at t = 1.
    if (power > 0) return finalValue + (w - finalValue) * (1 - power * t);
    if (power < 0) return w * (1 + power * (1 - t));
    return w;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

EaseParams defaultEaseParams() {
    float n = std::numeric_limits<float>::quiet_NaN();
    return {n, n};
}

float evaluateEase(Ease e, float t, float a, float b, const EaseFunction* custom) {
    // std::clamp would pass NaN through, so it is replaced first.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPiF / 2);
    case Ease::OutSine: return std::sin(t * kPiF / 2);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1) / 2;
    case Ease::InQuad: return powIn(t, 2);
    case Ease::Unset:
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return powInOut(t, 2);
    case Ease::InCubic: return powIn(t, 3);
    case Ease::OutCubic: return powOut(t, 3);
    case Ease::InOutCubic: return powInOut(t, 3);
    case Ease::InQuart: return powIn(t, 4);
    case Ease::OutQuart: return powOut(t, 4);
    case Ease::InOutQuart: return powInOut(t, 4);
    case Ease::InQuint: return powIn(t, 5);
    case Ease::OutQuint: return powOut(t, 5);
    case Ease::InOutQuint: return powInOut(t, 5);
    // 2^-10 is about 0.001, so the start is pinned to 0; OutExpo pins its end for the same reason.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InElastic: return inElastic(t, elasticShape(a, b, 0.3f));
    case Ease::OutElastic: return outElastic(t, elasticShape(a, b, 0.3f));
    case Ease::InOutElastic: return inOutElastic(t, elasticShape(a, b, 0.45f));
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack: return back(e, t, a);
    // The in form is the out form turned around in both time and value; InOutBounce squeezes one
    // of each into half the range.
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: return flash(e, t, a, b);
    case Ease::INTERNAL_Zero: return 1;
    // The pointer and the function it points to are both tested, since calling an empty
    // std::function throws. The result is not clamped.
    case Ease::INTERNAL_Custom: return custom && *custom ? (*custom)(t) : t;
    }
    // Reached by numbers outside the enum, such as a cast from stored data; they ease linearly.
    return t;
}

std::string_view easeName(Ease e) {
    int i = int(e);
    return i >= 0 && i < kEaseCount ? kNames[size_t(i)] : std::string_view{};
}

std::optional<Ease> parseEase(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[size_t(i)] == name) return Ease(i);
    for (int i = 0; i < kEaseCount; ++i)
        if (equalsIgnoreCase(kNames[size_t(i)], name)) return Ease(i);
    int v = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    // The whole text must be a number in range: "6" gives OutQuad, while "6x", "-1" and an
    // overflowing number give nothing.
    if (ec == std::errc() && end == name.data() + name.size() && v >= 0 && v < kEaseCount)
        return Ease(v);
    return std::nullopt;
}

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // A stable sort keeps keys with equal times in the order given, so two keys at one time form a
    // step from the first value to the last.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& x, const CurveKey& y) { return x.time < y.time; });
}

// Tangents of 1 at both ends reduce the Hermite sum to s itself; zero tangents would give a smooth
// S shape.
Curve Curve::linear() { return Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    // These two exits leave t strictly between the first and last times, so upper_bound() finds a
    // key that has another before it.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& k1 = *it;
    const CurveKey& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // An infinite tangent counts as flat; multiplied by a zero weight it would turn the result
    // into NaN.
    float m0 = std::isfinite(k0.outTangent) ? k0.outTangent : 0;
    float m1 = std::isfinite(k1.inTangent) ? k1.inTangent : 0;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Flat keys (0, 0) and
    // (2, 4) at t = 1 give s = 0.5, h01 = 0.5 and the value 2.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

}  // namespace zt::platform
