/*
 * Shakes the camera by tweening its shake offset, which returns to zero on completion. The live
 * start and the scrub both build the tween in MakeShake, which also records it in the timeline's
 * camera state. That shared record is how one shake effect finds and ends the shake of another.
 */
#include "effects/ffx_shake_screen_plus.h"

#include <cfenv>
#include <cmath>

#include "core/scr_camera.h"
#include "effects/camera_effects.h"
#include "foundation/persistence.h"

namespace zt {

using namespace platform;

int ffxShakeScreenPlus::Vibrato(float intensity) {
    const int prev = std::fegetround();
    // nearbyint follows the thread's rounding mode, so the mode is set for this call and then
    // restored. Intensity 0.125 gives 2.5 and so 2; 0.375 gives 7.5 and so 8.
    std::fesetround(FE_TONEAREST);
    const float v = std::nearbyint(intensity * 20.0f);
    std::fesetround(prev);
    return int(v);
}

// The settings come from `from`, but the tween is stored in this object's eventTween; in a scrub
// the two can be different effects. Without a camera the result is an empty tween.
Tween ffxShakeScreenPlus::MakeShake(const ffxShakeScreenPlus& from) {
    scrCamera* cam = scrCamera::instance();
    if (!cam) return {};
    Handle<scrCamera> hc(cam);
    eventTween = tween::shake([hc] { return hc ? hc->shake : Vec3{}; },
                              [hc](Vec3 v) {
                                  if (hc) hc->shake = v;
                              },
                              from.duration, from.strength, Vibrato(from.intensity), 90, from.fadeOut)
                     .setLink(cam)
                     .onComplete([hc] {
                         if (hc) hc->shake = {0, 0, 0};
                     });
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    if (CameraEffectsState* st = CameraEffectsState::of(v)) st->shakeTween = eventTween;
    return eventTween;
}

void ffxShakeScreenPlus::StartEffect() {
    AdjustDurationForHardbake();
    if (Persistence::GetVisualEffects() == VisualEffects::Minimum || duration == 0) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    // The old shake must finish before the new one is made: its completion zeroes the offset,
    // which would otherwise cut into the new shake.
    if (CameraEffectsState* st = CameraEffectsState::of(v))
        if (st->shakeTween.isActive()) st->shakeTween.complete(true);
    MakeShake(*this);
}

void ffxShakeScreenPlus::ScrubToTime(double t) {
    if (startTime > t || duration == 0) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    if (!v) return;
    ffxShakeScreenPlus* current = nullptr;
    for (auto& h : v->effects) {
        auto* s = dynamic_cast<ffxShakeScreenPlus*>(h.get());
        if (!s) continue;
        // Stopping here relies on the list being in time order; the last shake begun by t is then
        // the current one.
        if (s->startTime > t) break;
        s->triggered = true;
        current = s;
    }
    if (!current || t >= current->startTime + double(current->duration)) return;
    // A scrub sets the shake anew: whatever shook before stops where it is
    // and the offset starts from rest.
    if (CameraEffectsState* st = CameraEffectsState::of(v)) st->shakeTween.kill(false);
    if (scrCamera* cam = scrCamera::instance()) cam->shake = {0, 0, 0};
    // For a shake that starts at 10 and lasts 2, t = 11.5 enters it at 1.5 seconds; from 12 on the
    // check above has already returned.
    MakeShake(*current).goTo(float(t - current->startTime), true);
}

}  // namespace zt
