// Angle lengths and entry times: the chain's geometry as musical time.
#include <algorithm>
#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "platform/core/log.h"

namespace zt {

namespace {

constexpr double kPiDouble = 3.141592653589793;       // the countdown of floor 0
constexpr double k3HalfPiDouble = 4.71238898038469;   // floor 0's entry angle
constexpr double kZeroTurn = double(1e-6f);           // 9.999999974752427e-7
constexpr double kFullTurn = 6.28318452835083;

// The swept angle from entry to exit in the floor's own direction: 0 to pi/2 gives pi/2 when isCCW
// is false, and so does pi/2 to 0 when it is true.
double turnOf(const scrFloor& f) {
    return scrMisc::mod((f.exitangle - f.entryangle) * (f.isCCW ? -1.0 : 1.0), k2Pi);
}

}  // namespace

double scrFloor::turn() const { return turnOf(*this); }

// Floor 0 gets its turn plus the countdown; in a chain of two or more, the last floor's
// angleLength is left untouched.
void scrLevelMaker::CalculateFloorAngleLengths() {
    const int n = int(listFloors.size());
    if (n == 0) return;
    scrConductor* cond = scrConductor::instance();
    const int ticks = cond ? cond->countdownTicks : 4;

    scrFloor& f0 = *listFloors[0];
    f0.entryangle = k3HalfPiDouble;
    // In double: a tick count from a file can be the most negative integer.
    f0.angleLength = turnOf(f0) + (double(ticks) - 1.0) * kPiDouble;

    for (int k = 1; k < n - 1; ++k) {
        scrFloor& f = *listFloors[size_t(k)];
        double a = turnOf(f);
        // A turn near 0 and one near a full turn are the same direction, so both become exactly 0
        // on a midspin floor and a full turn on any other.
        if (std::abs(a) <= kZeroTurn || std::abs(a) >= kFullTurn) a = f.midSpin ? 0.0 : k2Pi;
        if (f.holdLength >= 1) a += double(float(2 * f.holdLength) * float(kPi));
        f.angleLength = a;
    }
}

// Walks the chain adding up seconds, with half a turn lasting one beat at the floor's speed.
// highestBPM is cleared first, so an early return leaves it at 0.
void scrLevelMaker::CalculateFloorEntryTimes() {
    highestBPM = 0;
    const int n = int(listFloors.size());
    if (n <= 1) return;
    scrConductor* cond = scrConductor::instance();
    if (!cond) {
        platform::Log::error("Entry times need the scene's song clock; there is none");
        return;
    }
    const double bpm = cond->bpm;
    // Written as a negation so that a NaN tempo is refused as well.
    if (!(bpm > 0)) {
        platform::Log::error("Entry times need a tempo above zero; the song clock has " + std::to_string(bpm));
        return;
    }
    const double pitch = cond->pitch();
    const double crotchet = cond->crotchet > 0 ? cond->crotchet : double(60.0f / cond->bpm);
    const double crotchetAtStart = cond->crotchetAtStart > 0 ? cond->crotchetAtStart : crotchet;

    scrFloor& f0 = *listFloors[0];
    f0.entryTime = 0;
    // At 120 bpm, speed 1, a half turn and 4 countdown ticks this is 0.5 + 0.5 * 3 = 2 seconds.
    double t = 60.0 / bpm / f0.speed * (turnOf(f0) / kPi) + crotchet * (double(cond->countdownTicks) - 1.0);
    scrFloor& f1 = *listFloors[1];
    f1.entryTime = t;
    f1.entryTimePitchAdj = t / pitch;

    for (int k = 1; k < n - 1; ++k) {
        scrFloor& f = *listFloors[size_t(k)];
        scrFloor& g = *listFloors[size_t(k + 1)];
        double e = 60.0 / bpm / f.speed * (turnOf(f) / kPi);
        const double twoBeats = double(float(crotchetAtStart * 2.0 / f.speed - 1e-6));
        // The zero-or-full-turn rule of the angle lengths, applied in seconds: at 120 bpm and
        // speed 1, a duration of 0 becomes 1 second unless the floor is a midspin.
        if (e <= kZeroTurn || e >= twoBeats) e = f.midSpin ? 0.0 : 60.0 / bpm / f.speed * 2.0;
        t += e;
        if (f.holdLength > 0) t += crotchet * (2 * f.holdLength);
        g.entryTime = t;
        g.entryTimePitchAdj = t / pitch;
        if (platform::SpriteRenderer* icon = f.iconsprite.get(); icon && !icon->sprite())
            if (scrIconOrient* orient = f.iconOrient()) orient->setEnabled(false);
        highestBPM = std::max(highestBPM, float(f.speed * float(bpm)));
    }
}

}  // namespace zt
