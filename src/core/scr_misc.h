// scrMisc: the shared maths of the rhythm core (angles, positive modulo, angle
// and time conversions, timing windows, press grades, eased orbit angle) and a
// few small transform helpers.
//
// Angles are radians clockwise from screen-up: angle a at radius r is the point
// (sin a, cos a) * r. Every multiple of pi is the single-precision value widened
// to double, so that floors built here and floors recomputed elsewhere join
// exactly.
#pragma once
#include <array>
#include <string>

#include "foundation/kv_enum.h"
#include "platform/core/gameobject.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace zt::platform::ui { class RectTransform; }

namespace zt {

enum class HitMargin { TooEarly = 0, VeryEarly = 1, EarlyPerfect = 2, Perfect = 3, LatePerfect = 4, VeryLate = 5, TooLate = 6 };
template <> struct EnumTraits<HitMargin> {
    using T = HitMargin;
    static constexpr std::string_view typeName = "HitMargin";
    static constexpr std::array<EnumMember<T>, 7> members{{{"TooEarly", T::TooEarly},
                                                           {"VeryEarly", T::VeryEarly},
                                                           {"EarlyPerfect", T::EarlyPerfect},
                                                           {"Perfect", T::Perfect},
                                                           {"LatePerfect", T::LatePerfect},
                                                           {"VeryLate", T::VeryLate},
                                                           {"TooLate", T::TooLate}}};
};

enum class HitMarginGeneral { Counted = 0, Perfect = 1, Pure = 2 };
enum class DifficultyUIMode { DontShow = 0, ShowLenientAndNormal = 1, ShowNormalAndStrict = 2, ShowAll = 3 };

// Single-precision constants widened to double (see the header comment).
inline constexpr double kPi = double(3.14159265358979323846f);      // 3.1415927410125732
inline constexpr double k2Pi = double(6.28318530717958647692f);     // 6.2831854820251465
inline constexpr double kHalfPi = double(1.57079632679489661923f);  // 1.5707963705062866
inline constexpr float kRad2DegF = 57.29578f;
inline constexpr float kDeg2RadF = 0.017453292f;
inline constexpr double kRad2Deg = double(kRad2DegF);  // 57.295780181884766
inline constexpr double kDeg2Rad = double(kDeg2RadF);  // 0.01745329238474369

// The time windows in seconds (single precision, as the judgement uses them).
struct HitWindows {
    static constexpr float MINIMUM_SECONDS_HARD = 0.04f;
    static constexpr float MINIMUM_SECONDS_NORMAL = 0.065f;
    static constexpr float MINIMUM_SECONDS_EASY = 0.0091f;
    static constexpr float PERFECT_MINIMUM_SECONDS = 0.03f;
    static constexpr float PURE_MINIMUM_SECONDS = 0.02f;
    static constexpr float MINIMUM_SECONDS_MOBILE = 0.09f;
    static constexpr float PERFECT_MINIMUM_SECONDS_MOBILE = 0.07f;
    static constexpr float PURE_MINIMUM_SECONDS_MOBILE = 0.05f;
    static constexpr float ABSOLUTE_MINIMUM_SECONDS = 0.025f;
};

class scrMisc {
public:
    // Angles.
    static double mod(double x, double m);
    static int ModInt(int x, int m);
    static double GetAngleMoved(double entryAngle, double exitAngle, bool isCW);
    static double GetAngleMovedNoMod(double entryAngle, double exitAngle, bool isCW);
    static double incrementAngle(double startangle, double increment);
    static double getAcuteAngle(float x, float y);
    static bool isAcuteDiffInMargin(float x, float y, float margin);
    static bool isDiffInMargin(double x, double y, double margin);
    static bool IsFirstAngleOnLeft(float x, float y);
    static platform::Vec3 getVectorFromAngle(double angle, double radius);
    static float getXFromAngleAndRadius(float angle, float radius);
    static float getYFromAngleAndRadius(float angle, float radius);

    // Time and tempo.
    static double bpm2crotchet(double bpm);
    static double GetTimeBetweenAngles(double entryAngle, double exitAngle, double speed, double bpm, bool isCW);
    static double AngleToTime(double angle, double bpmOverSpeed);
    static double TimeToAngleInRad(double timeinAbsoluteSpace, double bpmTimesSpeed, double conductorPitch,
                                   bool shrinkMarginsForHigherPitch);
    static double GetAnglePerBeatMultiplanet(int planets);
    static double GetInverseAnglePerBeatMultiplanet(int planets);

    // Judgement. The phone windows apply (QorBase::isMobile); `mobile` false
    // gives the desktop windows, which follow the difficulty and speed trial.
    static double GetAdjustedAngleBoundaryInDeg(HitMarginGeneral marginType, double bpmTimesSpeed,
                                                double conductorPitch);
    static double GetAdjustedAngleBoundaryInDeg(HitMarginGeneral marginType, double bpmTimesSpeed,
                                                double conductorPitch, bool mobile);
    static HitMargin GetHitMargin(float hitangle, float refangle, bool isCW, float bpmTimesSpeed,
                                  float conductorPitch);
    static HitMargin GetHitMargin(float hitangle, float refangle, bool isCW, float bpmTimesSpeed,
                                  float conductorPitch, bool mobile);
    static float GetHitMarginIncrease(float highestBpm);
    static DifficultyUIMode DetermineDifficultyUIMode(float highestBPM);
    static DifficultyUIMode DetermineDifficultyUIMode(float highestBPM, bool mobile, bool inEditor);
    // The orbit angle along the ease curve, `easeParts` times per turn. The gate
    // on the current floor's entry time is the caller's (`beforeEntry`): the
    // planets know their floor, this maths does not.
    static float EasedAngle(float entryAngle, float exitAngle, float angle, platform::Ease ease, int easeParts,
                            bool isCW, bool beforeEntry = false);

    // Transforms.
    static void Rotate2D(platform::Transform& trans, float rotation);
    static void Rotate2DCW(platform::Transform& trans, float rotation);
    static void RotateWorld2DCW(platform::Transform& trans, float rotation);
    static void ScaleSymmetric2D(platform::Transform& trans, float scale);
    static platform::Vec3 setX(platform::Vec3 pos, float v) { pos.x = v; return pos; }
    static platform::Vec3 setY(platform::Vec3 pos, float v) { pos.y = v; return pos; }
    static platform::Vec3 setZ(platform::Vec3 pos, float v) { pos.z = v; return pos; }
    static void PositionX(platform::Transform& t, float v);
    static void PositionY(platform::Transform& t, float v);

    // Other small helpers.
    // Small scene operations (scr_misc_scene.cpp). The increment helpers and
    // setInt write their result to the status line (the caption, in debug mode).
    static platform::Vec3 incrementX(platform::Vec3 ori, float amount);
    static platform::Vec3 incrementY(platform::Vec3 ori, float amount);
    static platform::Vec3 incrementZ(platform::Vec3 ori, float amount);
    static float incrementFloat(float ori, float amount);
    static int setInt(int v);
    static void WriteFloatToStatus(float num);
    static void WriteStringToStatus(const std::string& s);
    static void AnchorPosX(platform::ui::RectTransform& rt, float v);
    static void AnchorPosY(platform::ui::RectTransform& rt, float v);
    static void SizeDeltaX(platform::ui::RectTransform& rt, float v);
    static void SizeDeltaY(platform::ui::RectTransform& rt, float v);
    static void Disappear(platform::GameObject& go);
    static void Appear(platform::GameObject& go);
    static void FadeIn(platform::GameObject& go, float delay, float duration, float startalpha, bool shouldscale);
    static void FadeOut(platform::GameObject& go, float delay, float duration, bool shouldscale);
    static bool IsFloorHere(float x, float y);
    static void Vibrate(int ms);
    static bool InputNoArrows();

    // Headless runs seed the stream fixed, so their frames repeat run to run.
    static void SeedRandom(uint32_t seed);
    static int GetRandInt(int max);
    static int GetNewRandInt(int max, int current);
    // A float in [lo, hi], both ends included, from the same stream.
    static float RandRange(float lo, float hi);
    // A float in [0, 1), from the same stream.
    static float Random01();
    static bool ApproximatelyFloor(float a, float b) { return std::abs(a - b) < 0.001f; }
    static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
        return toMin + (from - fromMin) / (fromMax - fromMin) * (toMax - toMin);
    }
};

}  // namespace zt
