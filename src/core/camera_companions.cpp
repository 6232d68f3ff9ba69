/*
 * Copies position, turn, scale or size from the chosen planet or the follow camera to this object
 * every frame. A missing source is no error: the object keeps what it had.
 */
#include "core/camera_companions.h"

#include <algorithm>
#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    const float la = a.length(), lb = b.length();
    // A vector of almost no length has no direction, and normalizing it would divide by about
    // zero.
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    const Vec3 na = a / la, nb = b / lb;
    // Rounding can push the dot product just past 1, where acos returns nan.
    const float d = std::clamp(na.x * nb.x + na.y * nb.y + na.z * nb.z, -1.0f, 1.0f);
    const float theta = std::acos(d);
    if (theta < 1e-4f) return lerp(a, b, t);
    const float s = std::sin(theta);
    const Vec3 dir = na * (std::sin((1 - t) * theta) / s) + nb * (std::sin(t * theta) / s);
    return dir * (la + (lb - la) * t);
}

void scrCamera3D::update() {
    scrController* ctl = scrController::instance();
    scrPlanet* pivot = ctl ? ctl->chosenplanet.get() : nullptr;
    if (!pivot) return;
    transform().setPosition(Slerp(transform().position(), pivot->transform().position(), speed));
}

// The camera is looked up once here, while scrMatchCameraSize asks for it on every update.
void scrLockToCamera::awake() {
    if (scrCamera* c = scrCamera::instance()) mainCam = c->camobj;
}

void scrLockToCamera::lateUpdate() {
    Camera* cam = mainCam.get();
    if (!cam) return;
    const Vec3 cp = cam->transform().position();
    // The object keeps its own z, so following the camera does not change its depth.
    if (lockPos) transform().setPosition({cp.x + offset.x, cp.y + offset.y, transform().position().z});
    if (lockRot) transform().setEulerAngles({0, 0, cam->transform().eulerAngles().z});
    if (lockScale) {
        // An orthographic size of 12 gives scale 1, and 6 gives 0.5.
        const float s = cam->orthographicSize() * 0.5f / 6.0f;
        transform().setLocalScale({s, s, s});
    }
}

void scrMatchCameraSize::awake() {
    // A camera assigned beforehand is kept.
    if (!myCamera) myCamera = getComponent<Camera>();
}

void scrMatchCameraSize::update() {
    scrCamera* follow = scrCamera::instance();
    Camera* from = follow ? follow->camobj.get() : nullptr;
    if (Camera* mine = myCamera.get(); from && mine) mine->setOrthographicSize(from->orthographicSize());
}

}  // namespace zt
