/*
 * Moves ranges of floors, either live or by jumping to a point of the timeline. The live start
 * clears each floor's move tweens and makes new ones. A scrub serves all effects of this kind at
 * once: the first one called collects those not yet triggered, marks the due ones, puts floors
 * where the finished ones leave them and starts the running ones partway in. A later call for the
 * same time then finds nothing left to do.
 */
#include "effects/ffx_move_floor.h"

#include <algorithm>
#include <map>

#include "core/scr_level_maker.h"
#include "effects/track_tweens.h"

namespace zt {

using namespace platform;

void ffxMoveFloorPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    levelMaker = scrLevelMaker::instance();
}

void ffxMoveFloorPlus::startTweensOn(scrFloor& f) {
    // Targets count from the rest pose, so successive effects do not add up: startRot.z 90 with
    // targetRot 45 ends at 135 whatever the present angle.
    track::Keep(f, track::MoveTo(f, f.startPos + Vec3{targetX, targetY, 0}, duration, ease));
    track::Keep(f, track::RotZTo(f, f.startRot.z + targetRot, duration, ease));
    track::Keep(f, track::ScaleTo(f, {targetScale, targetScale, 1}, duration, ease));
    // The tile's alpha is its sprite's: the opacity tweens below carry it.
    for (Tween& t : f.TweenOpacity(targetOpacity, duration, ease)) track::Keep(f, t);
}

void ffxMoveFloorPlus::StartEffect() {
    AdjustDurationForHardbake();
    if (end < start) std::swap(start, end);
    scrLevelMaker* lm = levelMaker.get();
    if (!lm) return;
    for (int i = start; i <= end; ++i) {
        scrFloor* f = lm->floorAt(i);
        if (!f) continue;
        track::KillMoveTweens(*f);
        startTweensOn(*f);
    }
}

void ffxMoveFloorPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    std::vector<ffxMoveFloorPlus*> pending;
    if (v)
        for (auto& h : v->effects)
            if (auto* e = dynamic_cast<ffxMoveFloorPlus*>(h.get()); e && !e->triggered) pending.push_back(e);
    // Covers an effect that the timeline's list does not hold, or a scrub without a timeline.
    if (std::find(pending.begin(), pending.end(), this) == pending.end() && !triggered) pending.push_back(this);

    struct Rest {
        float x, y, rot, scale, opacity;
    };
    std::map<int, Rest> done;  // the last finished effect per floor wins
    std::vector<ffxMoveFloorPlus*> running;
    for (ffxMoveFloorPlus* e : pending) {
        if (e->startTime > t) continue;
        e->triggered = true;
        // At t = 5 an effect started at 4 is running if it lasts 2 and finished if it lasts 1: the
        // end itself counts as finished.
        if (t < e->startTime + e->duration) {
            running.push_back(e);
            continue;
        }
        // Only StartEffect swaps the bounds, so they may still be reversed here: 8 and 5 cover
        // floors 5 to 8.
        for (int i = std::min(e->start, e->end); i <= std::max(e->start, e->end); ++i)
            done[i] = Rest{e->targetX, e->targetY, e->targetRot, e->targetScale, e->targetOpacity};
    }
    scrLevelMaker* lm = levelMaker.get();
    if (!lm) return;
    for (const auto& [i, r] : done) {
        scrFloor* f = lm->floorAt(i);
        if (!f) continue;
        f->transform().setPosition(f->startPos + Vec3{r.x, r.y, 0});
        track::SetRotZ(*f, f->startRot.z + r.rot);
        track::SetScaleXY(*f, r.scale);
        // A zero-length tween completed on the spot sets the opacity without waiting for a frame.
        for (Tween& tw : f->TweenOpacity(r.opacity, 0, Ease::Linear)) tw.complete();
    }
    for (ffxMoveFloorPlus* e : running) {
        const float elapsed = float(t - e->startTime);
        for (int i = std::min(e->start, e->end); i <= std::max(e->start, e->end); ++i) {
            scrFloor* f = lm->floorAt(i);
            if (!f) continue;
            e->startTweensOn(*f);
            for (Tween& tw : f->moveTweens)
                if (tw.isActive()) tw.goTo(elapsed, true);
        }
    }
}

}  // namespace zt
