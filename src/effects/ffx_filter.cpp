/*
 * Switches camera filters on and off at song times and sets their strength. Playing applies one
 * event to the filter components, whereas scrubbing first folds the due events into one value per
 * filter kind and then writes the result once. Filter effects also register themselves when
 * constructed, so the living ones can be listed without searching the scene.
 */
#include "effects/ffx_filter.h"

#include "foundation/persistence.h"

#include "core/scr_flash.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/gameobject.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// Handles, so a destroyed effect simply reads as gone; the dead are dropped
// whenever the list has doubled since the last sweep.
std::vector<Handle<ffxSetFilterPlus>>& madeFilterEffects() {
    static std::vector<Handle<ffxSetFilterPlus>> list;
    return list;
}
// The list length that triggers the next sweep. A sweep that leaves 100 living effects sets it to
// 264, so the cost of sweeping stays small against the number of effects made.
size_t sweepAt = 64;

void sweepFilterEffects() {
    auto& list = madeFilterEffects();
    std::erase_if(list, [](const Handle<ffxSetFilterPlus>& h) { return !h.get(); });
    sweepAt = 2 * list.size() + 64;
}

}  // namespace

ffxSetFilterPlus::ffxSetFilterPlus() {
    auto& list = madeFilterEffects();
    if (list.size() >= sweepAt) sweepFilterEffects();
    list.emplace_back(this);
}

std::vector<ffxSetFilterPlus*> ffxSetFilterPlus::living() {
    // Sweeping first means no null pointer gets into the result; erasing keeps the order of
    // creation. The pointers are plain ones, so use them before effects can be destroyed.
    sweepFilterEffects();
    std::vector<ffxSetFilterPlus*> out;
    out.reserve(madeFilterEffects().size());
    for (auto& h : madeFilterEffects()) out.push_back(h.get());
    return out;
}

void ffxSetFilterPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    hifiEffect = true;
    disableIfMinFx = !dontDisable;
}

void ffxSetFilterPlus::SetFilter(Filter f, bool fEnable, float fIntensity) {
    CameraFilter* c = filterToComp().get(f);
    if (!c) return;
    // On phones the motion blur stays as the scene set it.
    if (f == Filter::MotionBlur && QorBase::isMobile()) return;
    c->setEnabled(fEnable);
    if (!fEnable) return;
    // A kind for which no parameter comes back is still switched on and keeps the one it has.
    if (auto p = filterParamForIntensity(f, fIntensity)) {
        c->param = *p;
        if (CameraFilter::hasSharedValue(f)) CameraFilter::setSharedValue(f, *p);
    }
}

void ffxSetFilterPlus::StartEffect() {
    AdjustDurationForHardbake();
    SetFilter(filter, enableFilter, intensity);
    if (!disableOthers) return;
    const FilterTable& table = filterToComp();
    for (int i = 0; i < kFilterCount; ++i)
        if (Filter(i) != filter)
            if (CameraFilter* c = table.get(Filter(i))) c->setEnabled(false);
}

void ffxSetFilterPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    // One slot per filter kind, where -1 means off. An event at intensity 0.5 followed by one for
    // another kind with disableOthers leaves the first slot at -1 again.
    std::array<float, kFilterCount> value;
    value.fill(-1);
    bool walked = false;
    auto fold = [&](const ffxSetFilterPlus& e) {
        walked = true;
        value[size_t(e.filter)] = e.enableFilter ? e.intensity : -1.0f;
        if (e.disableOthers)
            for (int i = 0; i < kFilterCount; ++i)
                if (Filter(i) != e.filter) value[size_t(i)] = -1;
    };
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    if (v) {
        for (auto& h : v->effects) {
            ffxPlusBase* e = h.get();
            if (!e || typeid(*e) != typeid(ffxSetFilterPlus)) continue;
            // Relies on the timeline being sorted by start time, since later events must overwrite
            // earlier ones.
            if (e->startTime > t) break;
            e->triggered = true;
            fold(static_cast<const ffxSetFilterPlus&>(*e));
        }
    } else {
        triggered = true;
        fold(*this);
    }
    // A timeline without a due filter event leaves the filters as they are.
    if (!walked) return;
    const FilterTable& table = filterToComp();
    for (int i = 0; i < kFilterCount; ++i) {
        if (!table.get(Filter(i))) continue;
        // Intensity 0 still counts as on, since only values next to -1 mean off. Kinds that no
        // event switched on are switched off here too.
        const bool on = std::fabs(value[size_t(i)] + 1.0f) > 1e-5f;
        SetFilter(Filter(i), on, value[size_t(i)]);
    }
}

void ffxLowQualityBlizzard::doEffect() {
    if (Persistence::GetVisualQuality() == VisualQuality::Low) scrFlash::FlashReverse(color, crotchets);
}

void ffxGlitchFilter::doEffect() {
    if (CameraFilter* c = filterToComp().get(Filter::Glitch)) c->setEnabled(enable);
}

void ffxTweenBlizzardPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    if (scrConductor* c = cond.get()) SetStartTime(c->bpm, 0);
    // The cast is unchecked: the table's Blizzard entry has to be a BlizzardFilter.
    blizzFilter = static_cast<BlizzardFilter*>(filterToComp().get(Filter::Blizzard));
}

void ffxTweenBlizzardPlus::StartEffect() {
    AdjustDurationForHardbake();
    BlizzardFilter* b = blizzFilter.get();
    if (!b) return;
    b->snowFade = startOpacity;
    scrConductor* c = cond.get();
    const float speed = floor.get() ? floor->speed : 1.0f;
    const float pitch = c ? c->pitch() : 1.0f;
    const double crotchet = c ? c->crotchetAtStart : 0.6;
    // 4 beats with a crotchet of 0.6 s last 2.4 s at speed and pitch 1, and 1.2 s at speed 2.
    const float seconds = float(durationBeats * crotchet / (double(speed) * double(pitch)));
    eventTween = tween::to(&b->snowFade, endOpacity, seconds).setTarget(static_cast<const Object*>(b));
}

}  // namespace zt
