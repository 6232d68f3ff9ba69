/*
 * Building blocks for effects that move, scale, turn and fade a floor. The tween builders start a
 * tween but do not record it; passing it to Keep() is what lets KillMoveTweens() finish it later.
 * Rotation is read from and written to the floor's tweenRot, with the transform set from that.
 */
#include "effects/track_tweens.h"

#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_misc.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"

namespace zt::track {

using namespace platform;

void KillMoveTweens(scrFloor& f) {
    // Completing may run callbacks that add tweens: work on a copy.
    std::vector<Tween> running;
    // The floor's list is empty from here on, so a tween that a callback adds while these complete
    // is recorded afresh and keeps running.
    running.swap(f.moveTweens);
    for (Tween& t : running) {
        if (!t.isActive()) continue;
        t.complete();
        t.kill();
    }
}

Tween Keep(scrFloor& f, Tween t) {
    f.moveTweens.push_back(t);
    return t;
}

void SetTileAlpha(scrFloor& f, float a) {
    if (SpriteRenderer* r = f.floorsprite.get()) r->setColor(r->color().withAlpha(a));
}

void SetChildSpritesAlpha(scrFloor& f, float a) {
    SpriteRenderer* own = f.gameObject()->getComponent<SpriteRenderer>();
    for (SpriteRenderer* r : f.gameObject()->getComponentsInChildren<SpriteRenderer>(true))
        if (r != own) r->setColor(r->color().withAlpha(a));
}

void SetScaleXY(scrFloor& f, float xy) {
    Vec3 s = f.transform().localScale();
    f.transform().setLocalScale({xy, xy, s.z});
}

void SetRotZ(scrFloor& f, float z) {
    f.tweenRot.z = z;
    f.transform().setEulerAngles(f.tweenRot);
    f.KeepIconUpright();
}

Tween MoveTo(scrFloor& f, Vec3 to, float duration, Ease ease) {
    return tween::move(f.transform(), to, duration).setEase(ease);
}

Tween ScaleTo(scrFloor& f, Vec3 to, float duration, Ease ease) {
    return tween::scale(f.transform(), to, duration).setEase(ease);
}

Tween RotZTo(scrFloor& f, float z, float duration, Ease ease) {
    Handle<scrFloor> self(&f);
    // Interpolates the plain number, so going from 0 to 720 makes two full turns. The handle
    // guards against a floor that is gone.
    return tween::value(f.tweenRot.z, z, duration,
                        [self](float v) {
                            if (scrFloor* g = self.get()) SetRotZ(*g, v);
                        })
        .setEase(ease)
        .setTarget(static_cast<const Object*>(&f));
}

// The game's one random stream, so a headless run repeats its tile scatter.
float RandRange(float lo, float hi) { return scrMisc::RandRange(lo, hi); }

// Speed 2 at 120 bpm gives 60 / 240 = 0.25 s. Neither factor may be 0.
float SecondsPerBeat(const scrFloor& f, float bpm) { return 60.0f / (f.speed * bpm); }

float CurrentPitch() {
    scrConductor* c = scrConductor::instance();
    const float p = c ? c->pitch() : 1.0f;
    // A pitch of 0 or less counts as 1, so the result can be used as a divisor.
    return p > 0 ? p : 1.0f;
}

}  // namespace zt::track
