/*
 * Gathers the arithmetic that links angles, tempo and time, and the grading of key presses built
 * on it. Angles are in radians clockwise from screen-up unless a name or comment says degrees, and
 * in the time conversions half a turn lasts one beat. Hit grading turns time windows into degrees
 * for the current tempo, then places the press among them, reading difficulty and run speed from
 * global settings. Small transform setters and random helpers complete it; the random helpers
 * share one generator.
 */
#include "core/scr_misc.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/gcs.h"
#include "foundation/qor_base.h"
#include "platform/core/log.h"

namespace zt {

using platform::Vec3;

// fmod keeps the sign of its input, so m is added and the remainder taken again. For positive m
// the result lies in [0, m): mod(-1, 5) goes through -1 and 4 to 4.
double scrMisc::mod(double x, double m) { return std::fmod(std::fmod(x, m) + m, m); }

int scrMisc::ModInt(int x, int m) { return ((x % m) + m) % m; }

// Measures the turn in the direction of travel, within [0, 2pi). From 270 degrees to 0 it is 90
// clockwise and 270 counter-clockwise; a full turn comes out as 0.
double scrMisc::GetAngleMoved(double entryAngle, double exitAngle, bool isCW) {
    return mod((exitAngle - entryAngle) * (isCW ? 1.0 : -1.0), k2Pi);
}

// Keeps the sign and whole turns that GetAngleMoved removes, so the result can be negative.
double scrMisc::GetAngleMovedNoMod(double entryAngle, double exitAngle, bool isCW) {
    return (exitAngle - entryAngle) * (isCW ? 1.0 : -1.0);
}

double scrMisc::incrementAngle(double startangle, double increment) { return mod(startangle + increment, k2Pi); }

// Takes the shorter way round, so 10 and 350 degrees are 20 apart. Expects angles at most one turn
// apart.
double scrMisc::getAcuteAngle(float x, float y) {
    float d = std::abs(x - y);
    return mod(std::min(double(d), k2Pi - d), k2Pi);
}

bool scrMisc::isAcuteDiffInMargin(float x, float y, float margin) {
    float d = std::abs(x - y);
    return std::min(double(d), k2Pi - d) < margin;
}

// Compares plain values without wrapping, so 1 and 359 degrees count as far apart.
bool scrMisc::isDiffInMargin(double x, double y, double margin) { return std::abs(x - y) < margin; }

// True when y lies less than half a turn clockwise of x. Equal angles count as true.
bool scrMisc::IsFirstAngleOnLeft(float x, float y) { return mod(double(y) - double(x), k2Pi) < kPi; }

// Sine gives x and cosine gives y because angles start at screen-up: 0 points to (0, radius) and
// pi/2 to (radius, 0).
Vec3 scrMisc::getVectorFromAngle(double angle, double radius) {
    return Vec3{float(std::sin(angle) * radius), float(std::cos(angle) * radius), 0};
}

float scrMisc::getXFromAngleAndRadius(float angle, float radius) { return std::sin(angle) * radius; }
float scrMisc::getYFromAngleAndRadius(float angle, float radius) { return std::cos(angle) * radius; }

double scrMisc::bpm2crotchet(double bpm) { return 60.0 / bpm; }

// At 120 bpm and speed 2 a beat lasts 0.25 s, so a quarter turn takes 0.125 s. A full turn wraps
// to zero time.
double scrMisc::GetTimeBetweenAngles(double entryAngle, double exitAngle, double speed, double bpm, bool isCW) {
    return 60.0 / bpm / speed * GetAngleMoved(entryAngle, exitAngle, isCW) / kPi;
}

double scrMisc::AngleToTime(double angle, double bpmOverSpeed) { return 60.0 / bpmOverSpeed * mod(angle, k2Pi) / kPi; }

// Inverse of AngleToTime, but without wrapping: 0.25 s at 120 bpm and pitch 1 gives pi/2. With
// shrink set, the pitch is left out.
double scrMisc::TimeToAngleInRad(double t, double bpmTimesSpeed, double conductorPitch, bool shrink) {
    return (shrink ? t : t * conductorPitch) * kPi / (60.0 / bpmTimesSpeed);
}

// Works out to 2pi / planets: about pi for two planets and 2pi/3 for three. The inverse below is
// what remains of pi, so it is 0 for two.
double scrMisc::GetAnglePerBeatMultiplanet(int planets) {
    return 3.1415926 - (planets - 2) * 3.1415926 / planets;
}

double scrMisc::GetInverseAnglePerBeatMultiplanet(int planets) { return (planets - 2) * 3.1415926 / planets; }

double scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral marginType, double bpmTimesSpeed, double pitch) {
    return GetAdjustedAngleBoundaryInDeg(marginType, bpmTimesSpeed, pitch, QorBase::isMobile());
}

// Each boundary is the larger of a fixed angle and a time window turned into degrees. A window of
// 0.05 s at 120 bpm and pitch 1 covers 18 degrees, and doubling the tempo doubles that, so the
// time window takes over at high tempo.
double scrMisc::GetAdjustedAngleBoundaryInDeg(HitMarginGeneral marginType, double bpmTimesSpeed, double pitch,
                                              bool mobile) {
    float counted, perfect, pure;
    if (mobile) {
        counted = HitWindows::MINIMUM_SECONDS_MOBILE;
        perfect = HitWindows::PERFECT_MINIMUM_SECONDS_MOBILE;
        pure = HitWindows::PURE_MINIMUM_SECONDS_MOBILE;
    } else {
        // Difficulty changes only the counted window. All three are divided by the run speed here,
        // while the mobile windows are used as they stand.
        switch (GCS::difficulty) {
            case Difficulty::Strict: counted = HitWindows::MINIMUM_SECONDS_HARD; break;
            case Difficulty::Lenient: counted = HitWindows::MINIMUM_SECONDS_EASY; break;
            default: counted = HitWindows::MINIMUM_SECONDS_NORMAL; break;
        }
        perfect = HitWindows::PERFECT_MINIMUM_SECONDS;
        pure = HitWindows::PURE_MINIMUM_SECONDS;
        counted /= GCS::currentSpeedRun;
        perfect /= GCS::currentSpeedRun;
        pure /= GCS::currentSpeedRun;
    }
    auto toDeg = [&](float t) {
        // Applied after the division by run speed, so a fast run cannot shrink a window below this
        // time.
        t = std::max(t, HitWindows::ABSOLUTE_MINIMUM_SECONDS);
        return double(t) * pitch * kPi / (60.0 / bpmTimesSpeed) * kRad2Deg;
    };
    double c = std::max(double(GCS::HITMARGIN_COUNTED), toDeg(counted));
    double p = std::max(double(GCS::HITMARGIN_PERFECT), toDeg(perfect));
    double u = std::max(double(GCS::HITMARGIN_PURE), toDeg(pure));
    switch (marginType) {
        case HitMarginGeneral::Perfect: return p;
        case HitMarginGeneral::Pure: return u;
        default: return c;
    }
}

HitMargin scrMisc::GetHitMargin(float hitangle, float refangle, bool isCW, float bpmTimesSpeed, float pitch) {
    return GetHitMargin(hitangle, refangle, isCW, bpmTimesSpeed, pitch, QorBase::isMobile());
}

HitMargin scrMisc::GetHitMargin(float hitangle, float refangle, bool isCW, float bpmTimesSpeed, float pitch,
                                bool mobile) {
    // Signed lateness in degrees, in single precision as the press angles are.
    float diff = (hitangle - refangle) * (isCW ? 1.0f : -1.0f) * kRad2DegF;
    // The difference is not wrapped, so both angles have to be counted on the same turn. Positive
    // means late in either direction of rotation.
    double a = diff;
    double c = GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Counted, bpmTimesSpeed, pitch, mobile);
    double p = GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Perfect, bpmTimesSpeed, pitch, mobile);
    double u = GetAdjustedAngleBoundaryInDeg(HitMarginGeneral::Pure, bpmTimesSpeed, pitch, mobile);
    // Each passed test overwrites the one before, so the order matters and relies on u <= p <= c.
    // With 30, 45 and 60, a value of 50 climbs to VeryLate and -50 stops at VeryEarly. A value
    // exactly on -c is still TooEarly, while exactly c is VeryLate.
    HitMargin m = HitMargin::TooEarly;
    if (a > -c) m = HitMargin::VeryEarly;
    if (a > -p) m = HitMargin::EarlyPerfect;
    if (a > -u) m = HitMargin::Perfect;
    if (a > u) m = HitMargin::LatePerfect;
    if (a > p) m = HitMargin::VeryLate;
    if (a > c) m = HitMargin::TooLate;
    return m;
}

// Twice the gap between a third of a beat and the minimum window. It turns negative once the tempo
// makes a third of a beat shorter than that window.
float scrMisc::GetHitMarginIncrease(float highestBpm) {
    float base;
    switch (GCS::difficulty) {
        case Difficulty::Strict: base = HitWindows::MINIMUM_SECONDS_HARD; break;
        case Difficulty::Lenient: base = HitWindows::MINIMUM_SECONDS_EASY; break;
        default: base = HitWindows::MINIMUM_SECONDS_NORMAL; break;
    }
    return 2.0f * (60.0f / highestBpm * (1.0f / 3.0f) - base);
}

DifficultyUIMode scrMisc::DetermineDifficultyUIMode(float highestBPM) {
    return DetermineDifficultyUIMode(highestBPM, QorBase::isMobile(), QorBase::isLevelEditor());
}

// Mobile is tested first and overrides the tempo. In the editor the strict threshold comes before
// the lenient one, so a tempo meeting both shows all options.
DifficultyUIMode scrMisc::DetermineDifficultyUIMode(float highestBPM, bool mobile, bool inEditor) {
    if (mobile) return DifficultyUIMode::DontShow;
    if (inEditor) {
        if (highestBPM >= GCS::StrictOptionMinimumBPM_Custom) return DifficultyUIMode::ShowAll;
        if (highestBPM >= GCS::LenientOptionMinimumBPM_Custom) return DifficultyUIMode::ShowLenientAndNormal;
        return DifficultyUIMode::DontShow;
    }
    if (highestBPM >= GCS::LenientOptionMinimumBPM_Official) return DifficultyUIMode::ShowNormalAndStrict;
    return DifficultyUIMode::DontShow;
}

// Splits the travel into equal parts and eases within each, running the curve backwards in odd
// parts so that they join smoothly. Over 180 degrees in two parts, 135 gives f = 1.5: part 1,
// halfway. A curve worth 0.25 at its middle then gives 90 + 90 - 22.5 = 157.5.
float scrMisc::EasedAngle(float entryAngle, float exitAngle, float angle, platform::Ease ease, int easeParts,
                          bool isCW, bool beforeEntry) {
    if (easeParts < 1 || beforeEntry) return angle;
    float d = isCW ? 1.0f : -1.0f;
    float span = (exitAngle - entryAngle) * d;
    // Equal entry and exit angles mean a full turn, which also keeps the division below from
    // hitting zero.
    if (std::abs(span) <= 1e-6f) span = float(k2Pi);
    float f = std::abs(((angle - entryAngle) * d) / span) * float(easeParts);
    float k = std::floor(f);
    float part = span / float(easeParts);
    float u = f - k;
    float v = (int64_t(k) % 2 == 0) ? part * platform::evaluateEase(ease, u)
                                    : part - part * platform::evaluateEase(ease, 1.0f - u);
    return entryAngle + (v + part * k) * d;
}

// Sets the local z rotation rather than adding to it, and keeps x and y.
void scrMisc::Rotate2D(platform::Transform& trans, float rotation) {
    Vec3 e = trans.localEulerAngles();
    trans.setLocalEulerAngles({e.x, e.y, rotation});
}

// Negated because positive z rotation runs counter-clockwise.
void scrMisc::Rotate2DCW(platform::Transform& trans, float rotation) {
    Vec3 e = trans.localEulerAngles();
    trans.setLocalEulerAngles({e.x, e.y, -rotation});
}

void scrMisc::RotateWorld2DCW(platform::Transform& trans, float rotation) {
    Vec3 e = trans.eulerAngles();
    trans.setEulerAngles({e.x, e.y, -rotation});
}

void scrMisc::ScaleSymmetric2D(platform::Transform& trans, float scale) {
    trans.setLocalScale({scale, scale, trans.localScale().z});
}

void scrMisc::PositionX(platform::Transform& t, float v) {
    Vec3 p = t.position();
    p.x = v;
    t.setPosition(p);
}

void scrMisc::PositionY(platform::Transform& t, float v) {
    Vec3 p = t.position();
    p.y = v;
    t.setPosition(p);
}

namespace {
// Created on first use and seeded from the system; SeedRandom restarts this same generator, which
// makes the draws after it repeatable.
std::mt19937& rng() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}
}  // namespace

void scrMisc::SeedRandom(uint32_t seed) { rng().seed(seed); }

// The upper end is included, so 3 gives 0 to 3, four values.
int scrMisc::GetRandInt(int max) {
    if (max <= 0) return 0;
    return std::uniform_int_distribution<int>(0, max)(rng());
}

// The standard distribution leaves out its upper end, so the end is moved up by one float step to
// let hi itself come up.
float scrMisc::RandRange(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(rng());
}

float scrMisc::Random01() { return std::uniform_real_distribution<float>(0, 1)(rng()); }

int scrMisc::GetNewRandInt(int max, int current) {
    if (max <= 0) {
        platform::Log::info("tried to get a different int when max was zero :/");
        return 0;
    }
    int v;
    // Redraws until the value differs. It can finish because max is at least 1 here, which leaves
    // at least one value other than current.
    do v = GetRandInt(max);
    while (v == current);
    return v;
}

}  // namespace zt
