/*
 * Brings the track's tiles into view ahead of the planet and takes them away behind it. Preparing
 * a floor attaches an appear and a disappear effect and works out their start times from the
 * floors' entry times, so those must be set first. An appear effect leads from a hidden pose to
 * the tile's resting position, rotation, scale or opacity; a disappear effect leads away from the
 * tile as it stands. Scrubbing plays no animation: it marks due effects as triggered and puts
 * tiles that should be gone straight into their end state.
 */
#include "effects/ffx_change_track.h"

#include <algorithm>

#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "effects/track_tweens.h"
#include "foundation/persistence.h"

namespace zt {

using namespace platform;
using track::Keep;

namespace {

scrFloor* floorAtIndex(int i) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    return lm ? lm->floorAt(i) : nullptr;
}

// Prefers the linked floor and falls back to the one numbered seqID + 1. Callers still have to
// check for null.
scrFloor* nextOf(const scrFloor& f) {
    if (scrFloor* n = f.nextfloor.get()) return n;
    return floorAtIndex(f.seqID + 1);
}

// When the level maker has floors, their count decides, whatever the link says: of 10 floors,
// seqID 9 is the last. Otherwise a missing link marks the end.
bool isLastFloor(const scrFloor& f) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (lm && lm->floorCount() > 0) return f.seqID >= lm->floorCount() - 1;
    return !f.nextfloor;
}

float bpmNow() {
    scrConductor* c = scrConductor::instance();
    return c ? c->bpm : 100.0f;
}

// Half a beat at the floor's speed in real seconds, at most half a second.
float halfBeat(const scrFloor& f, float bpm) {
    // A beat of 0.6 s at pitch 1 gives 0.3 s; a beat of 2 s would give 1 s and is cut to 0.5 s.
    return std::min(track::SecondsPerBeat(f, bpm) / track::CurrentPitch() * 0.5f, 0.5f);
}

// Collects the effects of type E, subclasses included, in list order. Dead handles drop out
// because casting null gives null, and without a timeline the result is empty.
template <class E>
std::vector<E*> timelineOf(const Handle<scrVfxPlus>& vfx) {
    std::vector<E*> out;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    if (!v) return out;
    for (auto& h : v->effects)
        if (auto* e = dynamic_cast<E*>(h.get())) out.push_back(e);
    return out;
}

}  // namespace

void ffxChangeTrack::PrepFloor() {
    scrFloor* f = floor.get();
    if (!f) return;
    // Dividing by the pitch turns song time into real time: a 2 s colour cycle lasts 1 s at pitch
    // 2.
    f->ColorFloor(colorType, color1, color2, colorAnimDuration / track::CurrentPitch(), pulseType, float(pulseLength),
                  -1);
    const float bpm = bpmNow();
    if (animationType != TrackAnimationType::None) {
        auto* fx = gameObject()->addComponent<ffxFloorAppearPlus>();
        if (f->seqID != 0) fx->prevFloor = floorAtIndex(f->seqID - 1);
        // tilesAhead and animType must be assigned before SetStartTime, which derives the start
        // and the duration from them.
        fx->tilesAhead = tilesAhead;
        fx->animType = animationType;
        fx->SetStartTime(bpm, 0);
        f->plusEffects.push_back(fx);
    }
    if (animationType2 != TrackAnimationType2::None) {
        auto* fx = gameObject()->addComponent<ffxFloorDisappearPlus>();
        fx->tilesBehind = tilesBehind;
        fx->animType = animationType2;
        fx->SetStartTime(bpm, 0);
        f->plusEffects.push_back(fx);
    }
}

// --- appear

void ffxFloorAppearPlus::SetStartTime(float bpm, float) {
    scrFloor* f = floor.get();
    if (!f) return;
    const bool dropOrRise = animType == TrackAnimationType::Drop || animType == TrackAnimationType::Rise;
    const float spb = track::SecondsPerBeat(*f, bpm);
    // Drop and Rise get twice the lead because their travel itself takes tilesAhead beats. With
    // 0.5 s beats, 3 tiles ahead and an entry at 10 s, Drop starts at 7 s and, at pitch 1, travels
    // 1.5 s to arrive at 8.5 s, the moment at which Assemble would start. A start before zero is
    // moved to 0.
    const float lead = dropOrRise ? 2 * tilesAhead : tilesAhead;
    startTime = std::max(float(f->entryTime) - spb * lead, 0.0f);
    duration = dropOrRise ? spb / track::CurrentPitch() * tilesAhead : halfBeat(*f, bpm);
}

// Has to stay in step with StartEffect: whatever a style displaces, turns, shrinks or makes
// transparent here is what its tweens bring back there.
void ffxFloorAppearPlus::FloorSetup() {
    scrFloor* f = floor.get();
    if (!f) return;
    auto scatter = [&](float range) {
        f->transform().setPosition(f->startPos +
                                   Vec3{track::RandRange(-range, range), track::RandRange(-range, range), 0});
        // tweenRot is written together with the transform's angles, so the two agree when the
        // rotation tween begins.
        f->tweenRot = f->startRot + Vec3{0, 0, track::RandRange(-75, 75)};
        f->transform().setEulerAngles(f->tweenRot);
        f->KeepIconUpright();
    };
    switch (animType) {
        case TrackAnimationType::Assemble: scatter(4); break;
        case TrackAnimationType::Assemble_Far: scatter(8); break;
        case TrackAnimationType::Extend:
        case TrackAnimationType::Grow: track::SetScaleXY(*f, 0); break;
        case TrackAnimationType::Grow_Spin:
            track::SetScaleXY(*f, 0);
            // Half a turn short of rest, which StartEffect's rotation tween makes up while the
            // tile grows.
            f->tweenRot = f->startRot - Vec3{0, 0, 180};
            f->transform().setEulerAngles(f->tweenRot);
            f->KeepIconUpright();
            break;
        case TrackAnimationType::Fade:
            track::SetTileAlpha(*f, 0);
            track::SetChildSpritesAlpha(*f, 0);
            break;
        case TrackAnimationType::Drop:
            f->transform().setPosition(f->startPos + Vec3{0, 8, 0});
            track::SetScaleXY(*f, 0);
            break;
        case TrackAnimationType::Rise:
            f->transform().setPosition(f->startPos - Vec3{0, 8, 0});
            track::SetScaleXY(*f, 0);
            break;
        case TrackAnimationType::None: break;
    }
}

void ffxFloorAppearPlus::StartEffect() {
    scrFloor* f = floor.get();
    if (!f) return;
    track::KillMoveTweens(*f);
    const float d = duration;
    switch (animType) {
        case TrackAnimationType::Assemble:
        case TrackAnimationType::Assemble_Far: Keep(*f, track::RotZTo(*f, f->startRot.z, d, Ease::OutSine)); break;
        case TrackAnimationType::Extend:
            // The tile slides out of the previous one: it jumps there at half size and resting
            // rotation, and the move at the end of this method carries it to its own place.
            // Without a previous floor it starts from where it stands.
            if (scrFloor* p = prevFloor.get()) f->transform().setPosition(p->transform().position());
            f->tweenRot = f->startRot;
            f->transform().setEulerAngles(f->tweenRot);
            f->KeepIconUpright();
            track::SetScaleXY(*f, 0.5f);
            Keep(*f, track::ScaleTo(*f, {1, 1, 1}, d, Ease::OutSine));
            break;
        case TrackAnimationType::Grow: Keep(*f, track::ScaleTo(*f, {1, 1, 1}, d, Ease::OutQuad)); break;
        case TrackAnimationType::Grow_Spin:
            Keep(*f, track::ScaleTo(*f, {1, 1, 1}, d, Ease::OutQuad));
            Keep(*f, track::RotZTo(*f, f->startRot.z, d, Ease::OutSine));
            break;
        case TrackAnimationType::Fade:
            for (Tween& t : f->TweenOpacity(1, d, Ease::Linear)) Keep(*f, t);
            break;
        case TrackAnimationType::Drop:
        // Full size is reached in an eighth of the travel, about 0.19 s of a 1.5 s fall, so the
        // tile is seen for nearly the whole way.
        case TrackAnimationType::Rise: Keep(*f, track::ScaleTo(*f, {1, 1, 1}, d / 8, Ease::OutQuad)); break;
        case TrackAnimationType::None: break;
    }
    const bool dropOrRise = animType == TrackAnimationType::Drop || animType == TrackAnimationType::Rise;
    // Runs for each style, so a tile that is away from startPos also returns when its style only
    // scales or fades.
    eventTween = Keep(*f, track::MoveTo(*f, f->startPos, d, dropOrRise ? Ease::Linear : Ease::OutSine));
}

void ffxFloorAppearPlus::ScrubToTime(double t) {
    // A time equal to startTime already counts as due. Before that, the triggered flag is left as
    // it is.
    if (t < startTime) {
        FloorSetup();  // waits hidden until its start
        return;
    }
    // Every appear effect already due is spent; the tiles stay at rest. The
    // list may not be sorted yet when the builder scrubs, so later ones are
    // skipped rather than ending the walk.
    for (ffxFloorAppearPlus* e : timelineOf<ffxFloorAppearPlus>(vfx))
        if (e->startTime <= t) e->triggered = true;
    triggered = true;
}

// --- disappear

void ffxFloorDisappearPlus::SetStartTime(float bpm, float) {
    scrFloor* f = floor.get();
    if (!f) return;
    duration = halfBeat(*f, bpm);
    scrFloor* next = nextOf(*f);
    if (isLastFloor(*f) || !next) {
        // The last tile stays for good.
        startTime = 0;
        // Marked as spent so that ScrubToTime passes over it; with a start time of 0 it would
        // otherwise be due at once and be removed.
        triggered = true;
        return;
    }
    // Counted from the moment the planet reaches the next tile: entry there at 12 s, 0.5 s beats
    // and 4 tiles behind give 14 s.
    startTime = float(next->entryTime) + track::SecondsPerBeat(*f, bpm) * tilesBehind;
}

void ffxFloorDisappearPlus::StartEffect() {
    // Has to come before duration is copied into d, or the tweens would keep the unadjusted
    // length.
    AdjustDurationForHardbake();
    scrFloor* f = floor.get();
    if (!f) return;
    scrFloor* next = nextOf(*f);
    if (!next) return;
    track::KillMoveTweens(*f);
    const float d = duration;
    auto scatter = [&](float range) {
        f->MoveToBack();
        // Offsets from the current position, not startPos, so a tile that has been moved scatters
        // from where it is seen.
        const Vec3 to = f->transform().position() +
                        Vec3{track::RandRange(-range, range), track::RandRange(-range, range), 0};
        eventTween = Keep(*f, track::MoveTo(*f, to, d, Ease::OutSine));
        Keep(*f, track::RotZTo(*f, f->startRot.z + track::RandRange(-75, 75), d, Ease::OutSine));
    };
    switch (animType) {
        case TrackAnimationType2::Scatter: scatter(4); break;
        case TrackAnimationType2::Scatter_Far: scatter(8); break;
        case TrackAnimationType2::Retract:
            f->MoveBackBy(3);
            Keep(*f, track::ScaleTo(*f, {0, 0, 0}, d, Ease::OutSine));
            // The target is read once, at the start; the tile does not follow the next one if that
            // moves during the animation.
            eventTween = Keep(*f, track::MoveTo(*f, next->transform().position(), d, Ease::OutSine));
            break;
        case TrackAnimationType2::Shrink: Keep(*f, track::ScaleTo(*f, {0, 0, 0}, d, Ease::OutQuad)); break;
        case TrackAnimationType2::Shrink_Spin:
            Keep(*f, track::ScaleTo(*f, {0, 0, 0}, d, Ease::OutQuad));
            Keep(*f, track::RotZTo(*f, f->startRot.z - 180, d, Ease::OutSine));
            break;
        case TrackAnimationType2::Fade:
            for (Tween& t : f->TweenOpacity(0, d, Ease::Linear)) Keep(*f, t);
            break;
        case TrackAnimationType2::None: break;
    }
}

void ffxFloorDisappearPlus::FinishFloor() {
    scrFloor* f = floor.get();
    // A floor without a next one keeps its look, as in StartEffect.
    if (!f || !nextOf(*f)) return;
    f->MoveToBack();
    auto scatter = [&](float range) {
        // The offsets are drawn afresh, so a scrubbed tile lies within 4 or 8 units of startPos on
        // each axis, but at a different spot after each call.
        f->transform().setPosition(f->startPos +
                                   Vec3{track::RandRange(-range, range), track::RandRange(-range, range), 0});
        track::SetRotZ(*f, f->startRot.z + track::RandRange(-75, 75));
    };
    switch (animType) {
        case TrackAnimationType2::Scatter: scatter(4); break;
        case TrackAnimationType2::Scatter_Far: scatter(8); break;
        case TrackAnimationType2::Retract:
        case TrackAnimationType2::Shrink:
        // At size 0 neither place nor rotation shows, so the move of Retract and the turn of
        // Shrink_Spin are left out.
        case TrackAnimationType2::Shrink_Spin: track::SetScaleXY(*f, 0); break;
        case TrackAnimationType2::Fade:
            track::SetTileAlpha(*f, 0);
            track::SetChildSpritesAlpha(*f, 0);
            f->dontChangeMySprite = true;
            break;
        case TrackAnimationType2::None: break;
    }
}

void ffxFloorDisappearPlus::ScrubToTime(double t) {
    if (t < startTime) return;
    for (ffxFloorDisappearPlus* e : timelineOf<ffxFloorDisappearPlus>(vfx)) {
        // Skipping triggered effects keeps a repeated scrub from scattering tiles again and leaves
        // the last tile in place.
        if (e->triggered || e->startTime > t) continue;
        e->triggered = true;
        e->FinishFloor();
    }
    if (!triggered) {
        // Not in the timeline (a direct call): still leave the floor in its end state.
        triggered = true;
        FinishFloor();
    }
}

// --- low-quality trigger

void ffxFloorDisappear_ZeroBehind::doEffect() {
    ffxFloorDisappearPlus* p = parent.get();
    // Starts the animation directly, so the parent's startTime and triggered flag play no part.
    if (p && p->hifiEffect && Persistence::GetVisualQuality() == VisualQuality::Low) p->StartEffect();
}

}  // namespace zt
