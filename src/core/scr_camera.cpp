/*
 * Drives the camera's position, rotation, background colour and size as lerps, each with its own
 * start, target, timer and duration. Most setters only record the ends of a lerp and reset its
 * timer; update() advances the timers every frame and writes the results to the transform and the
 * camera. The instant view methods also write the transform themselves. awake() has to run before
 * start(), because startSteps() uses the camera handle and the offset found there. The position
 * target is held without the offset, which update() adds.
 */
#include "core/scr_camera.h"

#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;

namespace {

// Share of a lerp done: a zero or negative duration is already over.
float progress(float timer, float duration) {
    // The negated test also catches a NaN duration, which would pass a plain "duration <= 0"
    // check.
    if (!(duration > 0)) return 1.0f;
    return clamp01(timer / duration);
}

}  // namespace

scrCamera* scrCamera::instance() { return Registered<scrCamera>::get(); }

void scrCamera::awake() {
    Registered<scrCamera>::set(this);
    camobj = getComponent<Camera>();
    if (is3D) {
        Vec3 p = transform().localPosition();
        offset.x = p.x;
        offset.y = p.y;
    }
}

void scrCamera::start() { startSteps(); }

void scrCamera::startSteps() {
    Vec3 p = transform().localPosition();
    // In 3D, awake() took the offset from this same position, so it is subtracted here to keep
    // topos free of it.
    topos = frompos = is3D ? p - offset : p;
    // Aiming the colour lerp at the camera's present background keeps update() from fading it to
    // something else.
    if (Camera* c = camobj.get(); c && (!GCS::lofiVersion || calibrationScreen)) tocol = c->backgroundColor();
    tosize = camsizenormal;
    if (GCS::lofiVersion && !calibrationScreen)
        if (Transform* bg = transform().find("BgController")) bg->gameObject()->setActive(true);
    // Stops update() from writing the rotation.
    if (isLevelEditor()) editorRotation = true;
    if (Camera* c = camobj.get()) c->setCullingMask(c->cullingMask() | (1u << 7));
}

void scrCamera::Rewind() {
    isPulsingOnHit = isSizeTweening = isMoveTweening = true;
    isZoomingOut = false;
    topos = pos = frompos = Vec3{};
    fromcol = tocol = col = Color::clear();
    coltimer = 0;
    coldur = 1;
    rotdur = 5;
    camsizenormal = 5;
    tosize = 0;
    fromsize = 5;
    timer = 0;
    pulsemagnitude = 0.1f;
    pulsedur = 1;
    camspeed = 0;
    calibrationScreen = false;
    transform().setLocalPosition({0, 0, CameraZ});
    // Must come last: it reads the position, camsizenormal and calibrationScreen reset above, and
    // replaces some of the values, such as the tosize of 0, which becomes 5.
    startSteps();
}

void scrCamera::ViewObjectInstant(Transform& trans, bool includeOffset) {
    Vec3 w = trans.position();
    ViewVectorInstant({w.x, w.y}, includeOffset);
}

void scrCamera::ViewVectorInstant(Vec2 vec, bool includeOffset) {
    topos = {vec.x, vec.y, CameraZ};
    Vec3 p = topos;
    if (includeOffset || is3D) {
        p.x += offset.x;
        p.y += offset.y;
    }
    // With the offset included, frompos matches topos + offset in x and y, so the view stays put
    // whatever the timer says.
    frompos = p;
    transform().setPosition(p);
}

void scrCamera::Refocus(Transform& thing) {
    // pos leaves out the shake that update() adds to the transform, so a new glide does not start
    // from a shaken position.
    frompos = pos;
    Vec3 w = thing.position();
    topos = {w.x, w.y, CameraZ};
    timer = 0;
}

void scrCamera::GlideTo(Vec3 pivot) {
    if (!followMode) return;
    frompos = transform().localPosition();
    topos = {pivot.x, pivot.y, transform().localPosition().z};
    timer = 0;
}

void scrCamera::SetToFreeMode() {
    topos = pos = frompos = {0, 0, CameraZ};
    transform().setLocalPosition({0, 0, CameraZ});
    // From here on GlideTo() returns without doing anything.
    followMode = false;
}

void scrCamera::Pulse() {
    if (Persistence::GetVisualEffects() != VisualEffects::Full) return;
    pulsetimer = 0;
    sizeTweenTime = pulsedur;
    tosize = camsizenormal;
    // The view jumps slightly closer and eases back: with the values from Rewind(), from 4.9 to 5
    // over one second.
    fromsize = camsizenormal - pulsemagnitude;
}

void scrCamera::ZoomOut() {
    if (GCS::DisableAllZooming) return;
    pulsetimer = 0;
    isZoomingOut = true;
    // fromsize is not set, so the zoom starts from the one the last size change left.
    tosize = 100;
    sizeTweenTime = 10;
}

void scrCamera::RotateSmooth(float angle) {
    rottimer = 0;
    fromrot = rot;
    // Adding to the target, not to the current angle, keeps turns exact when they overlap: a
    // second 90 asked for at 40 degrees runs from 40 to 180.
    torot += angle;
}

void scrCamera::SetRotAngleLerp(float from, float to, float duration) {
    torot = to;
    fromrot = from;
    rottimer = 0;
    rotdur = duration;
}

void scrCamera::FlashBg() { FlashBg(Color::white()); }

void scrCamera::FlashBg(Color from) {
    fromcol = from;
    tocol = schemeBg;
    coltimer = 0;
}

void scrCamera::SetBgColour() {
    tocol = schemeBg;
    // A timer already at its duration makes the next update() show the colour at once, with no
    // fade.
    coltimer = coldur;
}

// With equal ends the timer has no effect. camsizenormal is untouched, so a later Pulse() returns
// to the old normal size.
void scrCamera::setCamSizeInstant(float size) { tosize = fromsize = size; }

void scrCamera::setCamSizeSmooth(float size, float duration) {
    if (Camera* c = camobj.get()) fromsize = c->orthographicSize();
    camsizenormal = tosize = size;
    // -999 means keep the duration of the last size change.
    if (duration != -999) sizeTweenTime = duration;
    pulsetimer = 0;
}

void scrCamera::setCamSizeLerp(float from, float to, float dur) {
    tosize = to;
    fromsize = from;
    sizeTweenTime = dur;
    pulsetimer = 0;
}

void scrCamera::setNewCamSizeNormal(float size, bool smooth) {
    if (smooth)
        setCamSizeSmooth(size, -999);
    else
        tosize = fromsize = size;
    camsizenormal = size;
}

void scrCamera::update() {
    scrController* ctl = scrController::instance();
    scrConductor* cond = scrConductor::instance();
    const float dt = Time::deltaTime();
    Camera* cam = camobj.get();
    const bool editorHold = isLevelEditor() && ctl && ctl->paused && followMode;

    bool skipGlide = editorHold;
    if (!editorHold && KvC::debug()) {
        if (Input::getKey(Key::Tab) && ctl && ctl->chosenplanet)
            ViewObjectInstant(ctl->chosenplanet->transform(), false);
        if (Input::getKeyDown(Key::W)) GCS::d_freeroam = !GCS::d_freeroam;
        if (GCS::d_freeroam) {
            const float step = Input::shift() ? 0.4f : 0.1f;
            Vec3 p = transform().localPosition();
            if (Input::getKey(Key::LeftArrow)) p.x -= step;
            if (Input::getKey(Key::RightArrow)) p.x += step;
            if (Input::getKey(Key::UpArrow)) p.y += step;
            if (Input::getKey(Key::DownArrow)) p.y -= step;
            transform().setLocalPosition(p);
        }
        const bool minus = Input::getKey(Key::Minus), equals = Input::getKey(Key::Equals);
        if (cam && (minus || equals)) {
            float s = cam->orthographicSize() + (equals ? 0.3f : -0.3f);
            cam->setOrthographicSize(s);
            camsizenormal = s;
        }
        // Without this the glide below would write its own position over the one just set by the
        // keys.
        if (GCS::d_freeroam || minus || equals) skipGlide = true;
    }

    if (!skipGlide) {
        // Two beats of the glide at the current tempo.
        const double speedNow = ctl ? ctl->speed : 1.0;
        // At 120 bpm, speed 1 and pitch 1 this gives 1 s; speed 2 halves it. If none of the three
        // cases applies, camspeed keeps its value, and the 0 set by Rewind() makes a glide finish
        // at once.
        if (isLevelEditor() && cond) {
            camspeed = float(60.0f / (cond->bpm * float(speedNow) * cond->pitch()) * 2.0f);
        } else if (cond && speedAffectedByBPMChanges) {
            camspeed = float(cond->crotchet * 2.0 / speedNow);
        } else if (cond && !lockedSpeed) {
            camspeed = float(cond->crotchet * 2.0);
        }

        timer += dt;
        // These states rewrite topos every frame, so they override a target set by Refocus() or
        // GlideTo() on the axes they fix. An axis copied from topos stays free.
        switch (positionState) {
            case moveToOrigin: topos = {0, 0, CameraZ}; break;
            case moveToLevels: topos = {topos.x, -2, CameraZ}; break;
            case moveToDLC: topos = {topos.x, -12, CameraZ}; break;
            case moveToXtra: topos = {-9, 13, CameraZ}; break;
            case hopGem:
                // Once unlocked, the new state takes effect on the next frame, as this switch has
                // already been entered.
                if (Persistence::GetUnlockedXF())
                    positionState = moveToOrigin;
                else
                    topos = {0, 3, CameraZ};
                break;
            case gemToXtra: topos = {topos.x, topos.y, CameraZ}; break;
            case moveToChangingRoom: topos = {0, topos.y, CameraZ}; break;
            case xtraIsland: topos = {0, 11, CameraZ}; break;
            case moveCLS: topos = {-5.5f, topos.y, CameraZ}; break;
            case cheatIsland: topos = {0, 24.5f, CameraZ}; break;
            default: break;
        }
        if (isMoveTweening || (ctl && ctl->gameworld)) {
            pos = lerp(frompos, topos + offset, progress(timer, camspeed));
            // Shake goes to the transform only; stored in pos it would leak into the next
            // Refocus().
            transform().setLocalPosition(pos + shake);
        }
        if (!editorRotation) {
            rottimer += dt;
            rot = lerp(fromrot, torot, progress(rottimer, rotdur));
            Vec3 e = transform().localEulerAngles();
            transform().setLocalEulerAngles({e.x, e.y, rot});
        }
        coltimer += dt;
        col = lerp(fromcol, tocol, progress(coltimer, coldur));
        // Written on every gliding frame, so a background set directly on the camera does not
        // last.
        if (cam) cam->setBackgroundColor(col);
    }

    // Runs even when the glide is skipped. A pause freezes the timer, but the size is still
    // written, so changes to userSizeMultiplier and zoomSize show at once.
    if (isSizeTweening && ctl) {
        if (!ctl->paused) pulsetimer += dt;
        if (cam) cam->setOrthographicSize(lerp(fromsize, tosize, progress(pulsetimer, sizeTweenTime)) *
                                          userSizeMultiplier * zoomSize);
    }
}

}  // namespace zt
