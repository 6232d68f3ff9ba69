/*
 * Moves, turns and zooms the follow camera for timed camera events, either by playing them or by
 * rebuilding the camera's state at a given time. Playing one finishes the previous move, switches
 * between following and free mode where needed, and starts three tweens for position, angle and
 * zoom. Scrubbing folds the finished moves into one state, applies it, and restarts a move still
 * under way from there. Position is tweened on the camera's parent, the angle in scrVfxPlus and
 * the zoom on the camera, so all three objects have to exist.
 */
#include "effects/ffx_camera_plus.h"

#include <algorithm>
#include <vector>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "effects/camera_effects.h"
#include "foundation/persistence.h"

namespace zt {

using namespace platform;

namespace {

scrPlanet* chosenPlanet() {
    scrController* ctl = scrController::instance();
    return ctl ? ctl->chosenplanet.get() : nullptr;
}

// LastPosition is not a free mode here: it keeps whichever mode the moves before it left.
bool isFreeMode(CamMovementType m) { return m == CamMovementType::Tile || m == CamMovementType::Global; }

}  // namespace

void ffxCameraPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    disableIfMinFx = !dontDisable;
    // The level player hands its own camera parent over after creation; the
    // follow camera's parent is the same object in every scene that has one.
    if (scrCamera* cam = scrCamera::instance())
        if (Transform* p = cam->transform().parent()) camParent = p->gameObject();
    // Tile targets are measured from this stored position, so a floor that moves later does not
    // shift them.
    floorPos = transform().position();
}

// Computes where a finished move leaves the camera, without touching the scene. Zoom is absolute
// for each type, while LastPosition adds its position and angle and leaves lastMode alone. A
// Global move to (2, 3) at 10 degrees, then LastPosition with (1, 0) and 5, gives (3, 3) at 15,
// still Global.
void ffxCameraPlus::FoldInto(Folded& s) const {
    s.zoom = targetZoom;
    switch (movementType) {
        case CamMovementType::Player:
        case CamMovementType::Global:
            s.pos = {targetX, targetY};
            s.rot = targetRot;
            s.lastMode = movementType;
            break;
        case CamMovementType::Tile:
            s.pos = {targetX + floorPos.x, targetY + floorPos.y};
            s.rot = targetRot;
            s.lastMode = movementType;
            break;
        case CamMovementType::LastPosition:
            s.pos = s.pos + Vec2{targetX, targetY};
            s.rot += targetRot;
            break;
    }
}

void ffxCameraPlus::StartEffect() {
    AdjustDurationForHardbake();
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    // The earlier move is completed first, because LastPosition below reads the parent's position
    // and camAngle as its starting point.
    if (CameraEffectsState* st = CameraEffectsState::of(v)) st->CompleteCamTweens();

    scrCamera* cam = scrCamera::instance();
    GameObject* parent = camParent.get();
    if (!cam || !parent) return;

    Vec2 final{targetX, targetY};
    float extraRot = 0;
    switch (movementType) {
        case CamMovementType::Player:
            // The switch runs only when the mode really changes; a camera that already follows
            // just gets new tween targets.
            if (!cam->followMode) camfx::FollowFromHere(*parent, *cam, chosenPlanet());
            break;
        case CamMovementType::Tile:
            if (cam->followMode) camfx::FreeFromHere(*parent, *cam);
            final = {targetX + floorPos.x, targetY + floorPos.y};
            break;
        case CamMovementType::Global:
            if (cam->followMode) camfx::FreeFromHere(*parent, *cam);
            break;
        case CamMovementType::LastPosition: {
            extraRot = v ? v->camAngle : 0.0f;
            const Vec3 p = parent->transform().position();
            final = {p.x + targetX, p.y + targetY};
            break;
        }
    }
    StartTweens(final, extraRot);
    // A move with no length is in its end state at once.
    if (!(duration > 0)) {
        eventTween.complete(true);
        rotationTween.complete(true);
        zoomTween.complete(true);
    }
}

// The caller resolves the target: final is a finished position, while extraRot is added to
// targetRot. A LastPosition turn of 15 from a camAngle of 30 therefore ends at 45.
void ffxCameraPlus::StartTweens(Vec2 final, float extraRot) {
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    scrCamera* cam = scrCamera::instance();
    GameObject* parent = camParent.get();
    if (!v || !cam || !parent) return;

    const float angle = targetRot + extraRot;
    const Vec3 end{final.x, final.y, 0};
    Handle<GameObject> hp(parent);
    Handle<scrCamera> hc(cam);
    Handle<scrVfxPlus> hv(v);

    eventTween = tween::to([hp] { return hp ? hp->transform().position() : Vec3{}; },
                           [hp](Vec3 p) {
                               if (hp) hp->transform().setPosition(p);
                           },
                           end, duration)
                     .setEase(ease)
                     .setLink(parent);
    // These two tweens write straight into fields, so each is linked to the object that owns its
    // field.
    rotationTween = tween::to(&v->camAngle, angle, duration).setEase(ease).setLink(v);
    zoomTween = tween::to(&cam->zoomSize, targetZoom, duration).setEase(ease).setLink(cam);

    v->controllingCam = true;
    rotationTween.onComplete([hv] {
        if (hv) hv->controllingCam = false;
    });
    const float zoom = targetZoom;
    // Writes the exact end values of all three parts. The values are captured as copies and the
    // objects as handles, so the callback does not need this effect and tolerates objects that are
    // gone.
    eventTween.onComplete([hp, hc, hv, end, angle, zoom] {
        if (hv) {
            hv->camAngle = angle;
            hv->controllingCam = false;
        }
        if (hp) hp->transform().setPosition(end);
        if (hc) {
            camfx::SetCameraRoll(*hc, angle);
            hc->zoomSize = zoom;
        }
    });
    // Registered last, so that the next move or scrub can complete or kill this set.
    if (CameraEffectsState* st = CameraEffectsState::of(v)) st->camTweens = {eventTween, rotationTween, zoomTween};
}

void ffxCameraPlus::ScrubToTime(double t) {
    if (!dontDisable && Persistence::GetVisualEffects() != VisualEffects::Full) return;
    if (startTime > t) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    if (!v) return;

    // Every camera move in the timeline, by start time (the list's own order
    // when it is sorted, as it is during play).
    std::vector<ffxCameraPlus*> moves;
    for (auto& h : v->effects)
        if (auto* m = dynamic_cast<ffxCameraPlus*>(h.get())) moves.push_back(m);
    // A stable sort keeps moves with equal start times in list order, so the later entry wins.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const ffxCameraPlus* a, const ffxCameraPlus* b) { return a->startTime < b->startTime; });

    Folded s;
    ffxCameraPlus* current = nullptr;
    for (ffxCameraPlus* m : moves) {
        if (m->startTime > t) break;
        m->triggered = true;
        // Only finished moves are folded; the last one started becomes current. With moves at 0
        // lasting 2 and at 5 lasting 4, t = 6 folds the first and leaves the second running.
        if (m->startTime + double(m->duration) <= t) m->FoldInto(s);
        current = m;
    }
    if (!current) return;

    CameraEffectsState* st = CameraEffectsState::of(v);
    // Old tweens have to be stopped before the state is written, or they would overwrite it on
    // their next step.
    if (st) st->KillCamTweens();
    scrCamera* cam = scrCamera::instance();
    GameObject* parent = camParent.get();
    if (!cam || !parent) return;

    parent->transform().setPosition({s.pos.x, s.pos.y, 0});
    // The camera is placed from its parent's new position, so the parent has to be moved first.
    cam->transform().setPosition(parent->transform().position() + Vec3{0, 0, scrCamera::CameraZ});
    camfx::SetCameraRoll(*cam, s.rot);
    v->camAngle = s.rot;
    cam->zoomSize = s.zoom;

    scrPlanet* planet = chosenPlanet();
    // If the current move has ended too, the folded state is already final and only the camera
    // mode remains to be set.
    if (current->startTime + double(current->duration) <= t) {
        if (isFreeMode(s.lastMode))
            cam->SetToFreeMode();
        else if (s.lastMode == CamMovementType::Player)
            camfx::ViewPlanetNow(*cam, planet);
        return;
    }

    // The move still running at t starts again from the folded state.
    Vec2 final{current->targetX, current->targetY};
    float extraRot = 0;
    switch (current->movementType) {
        case CamMovementType::Player:
            if (s.lastMode != CamMovementType::Player)
                camfx::FollowFromHere(*parent, *cam, planet);
            else
                camfx::ViewPlanetNow(*cam, planet);
            cam->followMode = true;
            break;
        case CamMovementType::Tile:
            cam->SetToFreeMode();
            final = {current->targetX + current->floorPos.x, current->targetY + current->floorPos.y};
            break;
        case CamMovementType::Global: cam->SetToFreeMode(); break;
        case CamMovementType::LastPosition:
            if (isFreeMode(s.lastMode))
                cam->SetToFreeMode();
            else
                camfx::ViewPlanetNow(*cam, planet);
            extraRot = s.rot;
            // The same sum as in FoldInto, so a scrubbed move ends where a folded one would.
            final = s.pos + Vec2{current->targetX, current->targetY};
            break;
    }
    // The running move's own targets, duration and ease, driven from here.
    if (!current->camParent) current->camParent = camParent;
    current->StartTweens(final, extraRot);
    // Subtracted in double before narrowing, which keeps precision late in a long level. A start
    // of 5 and t = 6 puts the tweens one second in.
    const float elapsed = float(t - current->startTime);
    current->eventTween.goTo(elapsed, true);
    current->rotationTween.goTo(elapsed, true);
    current->zoomTween.goTo(elapsed, true);
    // This effect takes over the tweens as well, so its own members refer to the move that is
    // running.
    eventTween = current->eventTween;
    rotationTween = current->rotationTween;
    zoomTween = current->zoomTween;
}

}  // namespace zt
