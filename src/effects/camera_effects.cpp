/*
 * Keeps the follow camera and its parent consistent whenever a camera effect takes over.
 * CameraEffectsState is created on demand beside the effect timeline and holds the tweens of the
 * running move, which a caller can complete with callbacks or drop silently. The camfx helpers
 * write world positions and the camera's own motion fields together, so switching modes does not
 * make the view jump.
 */
#include "effects/camera_effects.h"

#include "core/scr_camera.h"
#include "core/scr_planet.h"
#include "platform/core/gameobject.h"

namespace zt {

using namespace platform;

CameraEffectsState* CameraEffectsState::of(scrVfxPlus* vfx) {
    if (!vfx) return nullptr;
    if (auto* s = vfx->getComponent<CameraEffectsState>()) return s;
    return vfx->gameObject()->addComponent<CameraEffectsState>();
}

void CameraEffectsState::CompleteCamTweens() {
    // Copies: a completion callback may replace the array.
    auto tweens = camTweens;
    for (Tween& t : tweens)
        if (t.isActive()) t.complete(true);
}

// No callbacks run here, and clearing the array means a later CompleteCamTweens finds nothing to
// finish.
void CameraEffectsState::KillCamTweens() {
    for (Tween& t : camTweens) t.kill(false);
    camTweens = {};
}

void CameraEffectsState::lateUpdate() {
    scrVfxPlus* vfx = getComponent<scrVfxPlus>();
    if (!vfx || !vfx->controllingCam) return;
    if (scrCamera* cam = scrCamera::instance()) camfx::SetCameraRoll(*cam, vfx->camAngle);
}

namespace camfx {

// With all three rotation fields equal, the camera has no turn left to make.
void SetCameraRoll(scrCamera& cam, float degrees) {
    cam.transform().setLocalRotation(Quat::euler(0, 0, degrees));
    cam.rot = cam.fromrot = cam.torot = degrees;
}

// The camera is placed after its parent, since moving the parent carries it along; frompos is read
// last, in the parent's new space. With the view at (5, 2) and the planet at (3, 1), the parent
// goes to (2, 1).
void FollowFromHere(GameObject& parent, scrCamera& cam, const scrPlanet* planet) {
    const Vec3 old = parent.transform().position();
    const Vec3 p = planet ? planet->transform().position() : Vec3{};
    parent.transform().setPosition({old.x - p.x, old.y - p.y, 0});
    cam.transform().setPosition(old + Vec3{0, 0, scrCamera::CameraZ});
    cam.frompos = cam.transform().localPosition();
    cam.topos = {p.x, p.y, scrCamera::CameraZ};
    cam.followMode = true;
}

// The camera's world position is read first, before moving the parent changes it.
void FreeFromHere(GameObject& parent, scrCamera& cam) {
    const Vec3 c = cam.transform().position();
    parent.transform().setPosition({c.x, c.y, 0});
    cam.SetToFreeMode();
}

void ViewPlanetNow(scrCamera& cam, scrPlanet* planet) {
    if (planet) cam.ViewObjectInstant(planet->transform(), false);
    cam.followMode = true;
}

}  // namespace camfx

}  // namespace zt
