/*
 * Runs level effects, either on request or along the song. A floor effect fires when called or
 * after a wait in real seconds, while a timed one gets a start time from its floor and waits in
 * scrVfxPlus's list. update() walks that list with an index and stops at the first effect not yet
 * due, so the list must stay sorted by startTime. The triggered flag outlives a rewind of the
 * index, so walking again starts only effects that have not been handled.
 */
#include "core/ffx_base.h"

#include <algorithm>
#include <cmath>

#include "core/scr_controller.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/video/video_component.h"

namespace zt {

using namespace platform;

void ffxBase::BindReferences() {
    floor = getComponent<scrFloor>();
    cond = scrConductor::instance();
}

namespace {
// Holds a handle across the wait because the effect may be destroyed meanwhile; doEffect is then
// skipped.
Routine delayedCall(Handle<ffxBase> self, float seconds) {
    co_await waitRealSeconds(seconds);
    if (ffxBase* e = self.get()) e->doEffect();
}
}  // namespace

void ffxBase::doEffectDelay() {
    float t = timeoffset;
    // The offset is used up: a second call waits zero seconds unless timeoffset is set again.
    timeoffset = 0;
    startRoutine(delayedCall(Handle<ffxBase>(this), t));
}

void ffxBase::beginEffect() {
    if (!cond) cond = scrConductor::instance();
    // Uses the conductor's tempo without the floor's speed, or 100 without a conductor. A
    // beatDelay of 2 at 120 bpm waits one second.
    float bpm = cond ? cond->bpm : 100.0f;
    startRoutine(delayedCall(Handle<ffxBase>(this), beatDelay * 60.0f / bpm));
}

void ffxPlusBase::BindReferences() {
    cond = scrConductor::instance();
    vfx = scrVfxPlus::instance();
    floor = getComponent<scrFloor>();
}

void ffxPlusBase::SetStartTime(float bpm, float offset) {
    degreeOffset = offset;
    scrFloor* f = floor.get();
    const double entry = f ? f->entryTime : 0.0;
    const float speed = f ? f->speed : 1.0f;
    // Turns degrees into beats. With 90 degrees, 120 bpm and a floor speed of 2, part is 0.5 and a
    // beat lasts 0.25 seconds, so the effect starts 0.125 seconds after the floor's entry.
    const float part = offset * 0.01745329f / 3.1415927f;
    startTime = entry + double(part) * (60.0 / (double(speed) * double(bpm)));
}

// Divides in place, so it must run once per effect: at pitch 2 a duration of 3 becomes 1.5, and a
// second call would make it 0.75.
void ffxPlusBase::AdjustDurationForHardbake() {
    if (!hardbakedInScene) return;
    scrConductor* c = cond.get() ? cond.get() : scrConductor::instance();
    if (c) duration /= c->pitch();
}

float ffxPlusBase::timePos() const { return eventTween.isActive() ? eventTween.elapsed(true) : 0.0f; }

void ffxPlusBase::setTimePos(float t) {
    if (eventTween.isActive()) eventTween.goTo(t);
}

scrVfxPlus* scrVfxPlus::instance() { return Registered<scrVfxPlus>::get(); }

void scrVfxPlus::awake() { Registered<scrVfxPlus>::set(this); }

GameObject* scrVfxPlus::SceneObject(const std::string& name, const std::function<GameObject*()>& make) {
    auto kept = std::find_if(sceneObjects_.begin(), sceneObjects_.end(), [&](const auto& e) { return e.first == name; });
    if (kept != sceneObjects_.end()) {
        GameObject* go = kept->second.get();
        if (go && !go->isDestroying() && go->name() == name) return go;
    }
    // The whole scene is searched only when the kept handle is dead, being destroyed or renamed.
    // `make` must not call SceneObject itself, since growing the list would invalidate `kept`.
    GameObject* go = GameObject::find(name);
    if (!go && make) go = make();
    if (!go) return nullptr;
    // Refreshes the stale entry, so a name keeps one entry in the list.
    if (kept != sceneObjects_.end()) kept->second = go;
    else sceneObjects_.emplace_back(name, go);
    return go;
}

// lastPosition_ needs no reset, as it is not read while hasLastPosition_ is false. Scene objects
// stay cached.
void scrVfxPlus::Reset() {
    effects.clear();
    currentVfxIndex = 0;
    hasLastPosition_ = false;
    videoStarted_ = false;
}

double scrVfxPlus::BackgroundVideoTime(double pos, const VideoPlayerComponent& vp) const {
    scrConductor* c = scrConductor::instance();
    // Length of the separate count-in: 4 ticks of 0.5 seconds give 2. With vidOffset 0.5 the video
    // waits until position 1.5, and at position 3 it stands at 1.5.
    const double s = c && c->separateCountdownTime ? c->crotchetAtStart * c->countdownTicks : 0.0;
    if (pos < s - vidOffset) return -1;
    double t = pos - s + vidOffset;
    if (vp.isLooping() && vp.length() > 0) t = std::fmod(t, vp.length());
    return t;
}

void scrVfxPlus::StartBackgroundVideo(double pos) {
    // The early returns below leave this flag unset, so a video that is not prepared yet is tried
    // again on the next frame.
    if (videoStarted_) return;
    GameObject* v = videoBackground();
    if (!v || !v->activeInHierarchy()) return;
    auto* vp = v->getComponent<VideoPlayerComponent>();
    scrConductor* c = scrConductor::instance();
    // A held video has started already: whoever holds it lets it go on.
    if (!vp || !c || vp->isPlaying() || vp->player().isPaused() || !vp->isPrepared()) return;
    const double t = BackgroundVideoTime(pos, *vp);
    if (t < 0) return;
    vp->setPlaybackSpeed(c->pitch());
    vp->setTime(t);
    vp->play();
    videoStarted_ = true;
    if (GameObject* e = editorBackground()) e->setActive(false);
}

void scrVfxPlus::AddInOrder(ffxPlusBase* e) {
    // Finds the place after equal start times: a new 2 in 1, 2, 2, 3 goes just before the 3. The
    // effect's startTime must therefore be set before it is added.
    auto it = std::upper_bound(effects.begin(), effects.end(), e->startTime,
                               [](double t, const Handle<ffxPlusBase>& h) { return h && t < h->startTime; });
    effects.insert(it, Handle<ffxPlusBase>(e));
}

// Quality other than 20 blocks hifiEffect; effects 0 blocks disableIfMinFx, and effects 1 blocks
// disableIfMaxFx.
bool scrVfxPlus::Gates::allows(const ffxPlusBase& e) const {
    return (quality == 20 || !e.hifiEffect) && (effects != 0 || !e.disableIfMinFx) &&
           (effects != 1 || !e.disableIfMaxFx);
}

scrVfxPlus::Gates scrVfxPlus::CurrentGates() {
    Gates g;
    if (isLevelEditor()) {
        // In the editor the player's quality setting counts only in standalone mode; effects are
        // fixed at 1 in both cases.
        g.quality = GCS::standaloneLevelMode ? int(Persistence::GetVisualQuality()) : 20;
        g.effects = 1;
    } else {
        g.quality = int(Persistence::GetVisualQuality());
        g.effects = int(Persistence::GetVisualEffects());
    }
    return g;
}

void scrVfxPlus::update() {
    scrConductor* c = scrConductor::instance();
    if (!scrController::State().paused && c && c->hasSongStarted) {
        const double pos = c->songposition_minusi();
        // A jump back (a scrub) walks again from the start of what is left; the
        // small steps back of the clock snapping to the audio clock do not count.
        if (hasLastPosition_ && pos < lastPosition_ - kScrubBackSeconds) {
            currentVfxIndex = 0;
            videoStarted_ = false;
        }
        lastPosition_ = pos;
        hasLastPosition_ = true;

        const Gates g = CurrentGates();
        int steps = 0;
        while (currentVfxIndex < int(effects.size())) {
            if (++steps > kMaxStepsPerFrame) {
                Log::dev("this stuff went crazy, abort");
                break;
            }
            ffxPlusBase* e = effects[size_t(currentVfxIndex)].get();
            if (!e || e->triggered) {
                ++currentVfxIndex;
                continue;
            }
            if (e->startTime > pos) break;
            // An effect the gates refuse is marked triggered as well, so changing the settings
            // later does not start it late.
            if (g.allows(*e)) e->StartEffect();
            e->triggered = true;
            ++currentVfxIndex;
        }
        StartBackgroundVideo(pos);
    }
    // Camera roll driven by camera effects is applied by the follow camera,
    // which reads camAngle while controllingCam is set.
}

// Puts the waiting effects into their state at t and drops those that are triggered or gone.
// Effects the gates refuse are kept untouched, and update() passes over them when they fall due if
// the gates still refuse them.
void scrVfxPlus::ScrubToTime(double t) {
    const Gates g = CurrentGates();
    std::vector<Handle<ffxPlusBase>> kept;
    kept.reserve(effects.size());
    for (auto& h : effects) {
        ffxPlusBase* e = h.get();
        if (!e || e->triggered) continue;
        if (g.allows(*e)) {
            e->ScrubToTime(t);
            if (e->triggered) continue;
        }
        kept.push_back(h);
    }
    effects = std::move(kept);
    // Effects before the old index may have moved up: walk from the start so
    // none of them is skipped (triggered ones are gone, the rest wait).
    currentVfxIndex = 0;
    // Forgets the old position, so the next update does not take this jump for another scrub back.
    hasLastPosition_ = false;
}

}  // namespace zt
