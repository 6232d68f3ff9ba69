// One press on the pivot: in time, it grades, fires one judgement list and
// lands the partner on the next floor; otherwise it counts a miss.
#include <cmath>

#include "core/background_bars_link.h"
#include "core/ffx_base.h"
#include "core/hit_feedback.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/vx_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace zt {

using namespace platform;

namespace {

// 35 and 85 degrees in radians, then a turn in radians small enough to count as none.
constexpr double kT35 = 0.6108652551968893, kT85 = 1.4835299054781597, kTiny = 0.01;
constexpr double kAutoLead = 0.1745329201221466;

double turnOn(const scrFloor* f) { return scrMisc::GetAngleMoved(f->entryangle, f->exitangle, !f->isCCW); }

void fire(const std::vector<Handle<ffxPlusBase>>& list) {
    // Copied: an effect may change the controller's lists while it starts.
    auto copy = list;
    for (auto& h : copy)
        if (ffxPlusBase* e = h.get()) e->StartEffect();
}

bool isPerfectGrade(HitMargin m) {
    return m == HitMargin::EarlyPerfect || m == HitMargin::Perfect || m == HitMargin::LatePerfect;
}

}  // namespace

// Rounds to the nearest quarter turn: 1.7 / 1.5708 is about 1.08, so the result is 1.5708. Under
// the default rounding mode a tie goes to the even quarter, 45 degrees to 0 and 135 to 180.
double scrPlanet::SnapAngleCardinal(double a) {
    return std::nearbyint(a / kHalfPi) * double(float(kHalfPi));
}

// Finds the angle nearest to a that equals exitAngle plus whole turns: with a = 10 and exitAngle =
// 3.14, 1.09 turns round to 1 and give 9.42.
double scrPlanet::SnapAngle360(double a, double exitAngle) {
    return exitAngle + std::nearbyint((a - exitAngle) / k2Pi) * k2Pi;
}

Vec3 scrPlanet::RoundCoord(Vec3 c) { return {std::nearbyint(c.x), std::nearbyint(c.y), 0}; }

Vec3 scrPlanet::SnappedCardinalDirection(double snapped) const {
    // Quarter turns run clockwise from up; the modulus keeps the index in the table, so 3 pi is
    // step 6, index 2, down.
    const int k = scrMisc::ModInt(int(std::nearbyint(snapped / kHalfPi)), 4);
    static const Vec3 dirs[4] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    return transform().position() + dirs[k];
}

void scrPlanet::MoveOneUnitInDirection(double snapped) {
    scrPlanet* partner = other.get();
    if (!partner) return;
    double a = snapped;
    scrController* ctl = controller.get();
    // A floor that has turned since its start carries the planet with it, so that rotation, in
    // degrees, is taken off the angle. This reads currfloor, which must be set before the call.
    if (ctl && ctl->stickToFloor)
        if (scrFloor* f = currfloor.get()) a -= (f->transform().eulerAngles().z - f->startRot.z) * zt::kPi / 180.0;
    const Vec3 p = partner->transform().position();
    const float r = radius();
    if (is3D)
        transform().setPosition({p.x + float(std::sin(a)) * r, p.y, p.z + float(std::cos(a)) * r});
    else
        transform().setPosition({p.x + float(std::sin(a)) * r, p.y + float(std::cos(a)) * r, p.z});
}

bool scrPlanet::AutoShouldHitNow() const {
    scrController* ctl = controller.get();
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!ctl || !lm || !ctl->gameworld || ctl->currentSeqID >= lm->floorCount() - 1) return false;
    // True from 10 degrees short of the target, on whichever side the swing comes from.
    return ctl->isCW ? angle > targetExitAngle - kAutoLead : angle < targetExitAngle + kAutoLead;
}

void scrPlanet::DoFFX(ffxBase* item) {
    if (!item || !item->enabled()) return;
    scrController* ctl = controller.get();
    if (GCS::lofiVersion && ctl && ctl->gameworld) return;
    if (!hifi && item->hifiEffect) return;
    if (Persistence::GetVisualEffects() == VisualEffects::Minimum && item->disableIfMinFx) return;
    if (item->usedByFfxPlus) return;
    item->doEffect();
}

// Returns the planet to use afterwards: the partner when the press lands, this one on a miss,
// during a debounce or with a reference gone.
scrPlanet* scrPlanet::SwitchChosen() {
    scrController* ctl = controller.get();
    scrConductor* cond = conductor.get();
    scrPlanet* partner = other.get();
    if (!ctl || !cond || !partner) return this;
    const bool world = ctl->gameworld;
    const float bpmSpeed = float(ctl->speed * double(cond->bpm));
    const float pitch = cond->pitch();

    const double counted = GCS::perfectOnlyMode ? 45.0 : double(GCS::HITMARGIN_COUNTED);
    const double boundary = scrMisc::GetAdjustedAngleBoundaryInDeg(
        GCS::perfectOnlyMode ? HitMarginGeneral::Perfect : HitMarginGeneral::Counted, bpmSpeed, pitch);
    // The wider limit wins, so the fixed angle is a lower bound for the tempo-dependent one: a
    // boundary of 30 degrees with 45 counted gives 45 degrees, 0.785 radians.
    const double margin = std::max(boundary * 0.01745329238474369, double(float(counted * 0.017453292)));

    scrFloor* target = nullptr;
    double exitAngle = 0;
    if (world) {
        const bool inTime = std::abs(angle - targetExitAngle) < margin || ctl->midspinInfiniteMargin ||
                            (KvC::debug() && Input::getKey(Key::Tab));
        if (inTime) BackgroundBarsFlash::Flash(BarStatus::hit);
        if (inTime)
            if (scrFloor* f = currfloor.get()) {
                // The last floor has no next one, so target stays null and even an in-time press
                // goes on to the miss path.
                target = f->nextfloor.get();
                exitAngle = targetExitAngle;
            }
    } else {
        // Menu scenes: the landable floor a quarter-turn step away.
        const double s = SnapAngleCardinal(angle);
        const Vec3 probe = SnappedCardinalDirection(s);
        for (scrFloor* f : GameObject::findObjectsOfType<scrFloor>()) {
            const Vec3 d = f->transform().position() - probe;
            // The match ignores z, and if several floors fit, the last one found is taken.
            if (std::abs(d.x) < 0.25f && std::abs(d.y) < 0.25f && f->isLandable) target = f;
        }
        exitAngle = s;
    }

    const bool lands = target && !(ctl->multipressHasPressedFirstPress && ctl->multipressPenalty);
    if (lands) {
        if (GCS::d_drumcontroller && world) ctl->boothModeDebounceCounter = ctl->boothModeDebounceCooldownTime;
        HitMargin g = HitMargin::Perfect;
        if (world) {
            g = scrMisc::GetHitMargin(float(angle), float(targetExitAngle), ctl->isCW, bpmSpeed, pitch);
            if (ctl->midspinInfiniteMargin) g = HitMargin::Perfect;
            if (scrMistakesManager* m = ctl->mistakesManager.get()) m->AddHit(g);
            ctl->ClearMisses();
            // The lists are swapped before fire, so the target's own effects already answer the
            // press that lands on it.
            if (target->hasConditionalChange) {
                ctl->perfectEffects = target->perfectEffects;
                ctl->hitEffects = target->hitEffects;
                ctl->barelyEffects = target->barelyEffects;
                ctl->missEffects = target->missEffects;
                ctl->lossEffects = target->lossEffects;
            }
            switch (g) {
                case HitMargin::Perfect: fire(ctl->perfectEffects); break;
                case HitMargin::EarlyPerfect:
                case HitMargin::LatePerfect: fire(ctl->hitEffects); break;
                case HitMargin::VeryEarly:
                case HitMargin::VeryLate: fire(ctl->barelyEffects); break;
                default: break;
            }
        }
        MoveToNextFloor(target, float(exitAngle), g);
        // Comes after the move, so the word stands above where the partner landed. The two angles
        // are this planet's and still describe the press.
        if (world && !KvC::noHud())
            ctl->ShowHitText(g, partner->transform().position() + Vec3{0, 1, 0}, float(targetExitAngle - angle));
        return partner;
    }

    if (GCS::d_drumcontroller) {
        if (ctl->boothModeDebounceCounter > 0) {
            Log::dev("debounce!");
            return this;
        }
        if (world) ctl->boothModeDebounceCounter = ctl->boothModeDebounceCooldownTime;
    }
    ctl->OnDamage();
    if (!world) return this;
    HitMargin g = scrMisc::GetHitMargin(float(angle), float(targetExitAngle), ctl->isCW, bpmSpeed, pitch);
    // Spends the penalty: with both flags cleared, they no longer keep the next press from
    // landing.
    if (ctl->multipressHasPressedFirstPress && ctl->multipressPenalty) {
        ctl->multipressHasPressedFirstPress = ctl->multipressPenalty = false;
        g = HitMargin::TooEarly;
    }
    if (ctl->midspinInfiniteMargin) g = HitMargin::Perfect;
    // A press that did not land must never count as a perfect in the accuracy
    // (on the last floor an in-time press grades inside the windows): a
    // perfect grade is recorded by its side of the target instead. A barely
    // grade stays, as in perfects-only mode, where the margin is the perfect
    // window and a press just outside it is a miss graded VeryEarly or VeryLate.
    if (isPerfectGrade(g)) {
        // Positive means past the target in the swing's direction: clockwise at 3.0 with a target
        // of 3.14 gives -0.14, TooEarly. Exactly on target counts as TooLate.
        const double late = (angle - targetExitAngle) * (ctl->isCW ? 1.0 : -1.0);
        g = late < 0 ? HitMargin::TooEarly : HitMargin::TooLate;
    }
    if (scrMistakesManager* m = ctl->mistakesManager.get()) m->AddHit(g);
    ctl->ShowHitText(g, transform().position() + Vec3{0, 1, 0}, float(targetExitAngle - angle));
    fire(ctl->missEffects);
    return this;
}

// Hands the pivot to the partner: q gets the floor and its angles, the controller gets the floor's
// direction and easing. The lookahead at the end then sets the multipress flags for the next
// press. With a reference missing nothing changes.
void scrPlanet::MoveToNextFloor(scrFloor* floor, float exitAngle, HitMargin hitMargin) {
    scrPlanet* q = other.get();
    scrController* ctl = controller.get();
    scrConductor* cond = conductor.get();
    if (!q || !ctl || !cond || !floor) return;

    q->currfloor = floor;
    floor->LightUp(hitMargin);
    floor->SetToRandomColor();
    if (GCS::vx)
        if (VxManager* v = VxManager::instance()) v->LightUpFloor(floor->seqID);
    ctl->currentSeqID += 1;

    // Seen from the new pivot, this planet lies opposite the exit direction, hence the half turn.
    // An exit angle of pi/2 gives 3 pi/2, and an angleLength of pi then puts the target at 5 pi/2
    // clockwise or pi/2 counter-clockwise.
    q->snappedLastAngle = scrMisc::mod(double(exitAngle + float(zt::kPi)), k2Pi);
    q->targetExitAngle = q->snappedLastAngle + floor->angleLength * (floor->isCCW ? -1.0 : 1.0);
    if (GCS::d_stationary) q->angle = q->snappedLastAngle;

    // The next swing is timed from when the partner reached the exit angle,
    // whatever the press's error.
    cond->actuallasthit = cond->songposition_minusi();
    const double dir = ctl->isCW ? 1.0 : -1.0;
    // Must run before speed and isCW take the new floor's values, since it times the swing just
    // finished. A half turn at crotchet 0.5 adds 0.5 seconds at speed 1 and 0.25 at speed 2.
    cond->lastHit += (double(exitAngle) - snappedLastAngle) * dir / zt::kPi * cond->crotchet / ctl->speed;

    if (floor->isportal) ctl->OnLandOnPortal(floor->levelnumber, floor->arguments);
    if (ctl->gameworld) ctl->speed = floor->speed;
    if (scrCamera* cam = camy.get()) cam->RotateSmooth(floor->rotatecamera);
    ctl->isCW = !floor->isCCW;
    ctl->rotationEase = floor->planetEase;
    ctl->rotationEaseParts = floor->planetEaseParts;
    if (floor->isspecial)
        if (scrCamera* cam = camy.get()) cam->FlashBg(Color{0, 1, 0, 1});
    if (floor->sfxnum != -1 && ctl->speedsounds) cond->PlaySfx(floor->sfxnum, 0.5f);
    q->MoveOneUnitInDirection(exitAngle);
    for (ffxBase* e : floor->gameObject()->getComponents<ffxBase>()) DoFFX(e);

    scrFloor* n1 = floor->nextfloor.get();
    scrFloor* n2 = n1 ? n1->nextfloor.get() : nullptr;
    // With fewer than two floors ahead, or in menus, the multipress flags keep their earlier
    // values.
    if (!n1 || !n2 || !ctl->gameworld) return;
    scrFloor* n3 = n2->nextfloor.get();
    const double a1 = turnOn(n1), a2 = turnOn(n2), a0 = turnOn(floor);
    const double a3 = n3 ? turnOn(n3) : 0.0;
    // The rules run in order and the last that matches wins. Turns of 30 then 90 degrees set the
    // flag, 30 then 30 or 60 then 60 clear it, and 90 then 90 after a 30 degree turn match none,
    // so the old value stays.
    if (a1 <= kT35 && a2 > kT35) ctl->pseudoMultipress = true;
    if (a1 <= kT35 && a2 < kTiny && n3 && a3 > kT35) ctl->pseudoMultipress = true;
    if (a1 > kT35 && a1 <= kT85 && a2 > kTiny && a2 <= kT85) ctl->pseudoMultipress = false;
    if (a1 <= kT35 && a2 > kTiny && a2 <= kT35) ctl->pseudoMultipress = false;
    // Two wide turns in a row, this floor's and the next one's, arm the penalty.
    if (a1 > kT85 && a0 > kT85) {
        ctl->pseudoMultipress = true;
        ctl->multipressPenalty = true;
    } else {
        ctl->multipressPenalty = false;
    }
    // With the penalty armed and keys still buffered, the next SwitchChosen refuses to land and
    // takes the miss path.
    ctl->multipressHasPressedFirstPress = ctl->keyBufferCount != 0;
}

}  // namespace zt
