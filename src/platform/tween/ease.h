// Easing curves: the named eases that level files and scenes refer to, and
// custom curves for the few animations that carry their own shape.
#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zt::platform {

// Values are stored in level files and scene data: keep the numbering.
enum class Ease : int {
    Unset = 0,
    Linear, InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
    INTERNAL_Zero, INTERNAL_Custom,
};
inline constexpr int kEaseCount = int(Ease::INTERNAL_Custom) + 1;

// A custom ease: maps progress 0..1 to an eased value (0 at 0, 1 at 1 by convention).
using EaseFunction = std::function<float(float)>;

// Shape parameters. NaN means "the ease's own default":
//   Back: a = overshoot (1.70158).
//   Elastic: a = amplitude (1, values below 1 count as 1), b = period as a share of
//     the duration (0.3; 0.45 for InOutElastic).
//   Flash family: a = number of flashes (2: to the end and back; rounded, at least 1),
//     b = power in -1..1 (0: every flash full; > 0 flashes fade toward the final value
//     as time goes on; < 0 they grow from the start value).
struct EaseParams {
    float a;
    float b;
};
EaseParams defaultEaseParams();  // both NaN

// The eased value of progress t (0..1). Unset evaluates as OutQuad (the tween
// default), INTERNAL_Zero is already at its end (1), INTERNAL_Custom without a
// function is linear.
float evaluateEase(Ease e, float t, float a, float b, const EaseFunction* custom = nullptr);
inline float evaluateEase(Ease e, float t) {
    EaseParams p = defaultEaseParams();
    return evaluateEase(e, t, p.a, p.b);
}

// Member name as written in level files ("OutQuad"); "" for values out of range.
std::string_view easeName(Ease e);
// Parses a member name (exact, else ignoring case) or its number; nothing when unknown.
std::optional<Ease> parseEase(std::string_view name);

// A keyed curve (Hermite segments), as scenes describe hand-made ease shapes.
struct CurveKey {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    // A straight line from (0, 0) to (1, 1).
    static Curve linear();
    // Flat before the first key and after the last; 0 with no keys.
    float evaluate(float t) const;
    float operator()(float t) const { return evaluate(t); }
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    std::vector<CurveKey> keys_;
};

}  // namespace zt::platform
