/*
 * Places an object each late update from the game camera's position. awake stores the object's
 * starting position and looks up the camera; SetTrans then computes the place afresh from those
 * stored values, so errors don't build up from frame to frame. In debug mode the tuning keys are
 * read first, so a change shows in the same frame.
 */
#include "effects/scr_parallax.h"

#include "platform/input/input.h"

#include "foundation/kv_constants.h"

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;

GameObject* scrParallax::GameCameraObject() {
    if (scrController* c = scrController::instance())
        if (scrCamera* cam = c->camy.get())
            if (Camera* obj = cam->camobj.get()) return obj->gameObject();
    if (scrCamera* cam = scrCamera::instance())
        if (Camera* obj = cam->camobj.get()) return obj->gameObject();
    if (Camera* m = Camera::main()) return m->gameObject();
    return nullptr;
}

void scrParallax::awake() {
    startpos = transform().position();
    cameraTransform = GameCameraObject();
}

void scrParallax::SetTrans() {
    Vec3 p = transform().position();
    p.z = startpos.z;
    // Retries while the handle is empty, for a camera that did not exist yet in awake.
    if (!cameraTransform) cameraTransform = GameCameraObject();
    GameObject* camObj = cameraTransform.get();
    // Pinning ignores the multipliers and the per-axis switches. A screenRelativePos of 0.5, 0.5
    // on a 1920 by 1080 view asks for the world point under pixel 960, 540.
    if (clampToScreen) {
        Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
        if (!cam) return;
        const Rect r = cam->pixelRect();
        Vec3 w = cam->screenToWorldPoint(
            {screenRelativePos.x * r.width, screenRelativePos.y * r.height, 0});
        transform().setPosition({w.x, w.y, transform().position().z});
        return;
    }
    const Vec3 c = camObj ? camObj->transform().position() : Vec3{};
    // With a start of 10, a camera origin of 2, a camera at 6 and a multiplier of 0.5, x is 10 + 4
    // * 0.5 = 12, or 14 with relativeToCamera.
    if (!dontalter_x) p.x = startpos.x + (c.x - posCamAtStart.x) * multiplier_x + (relativeToCamera ? posCamAtStart.x : 0);
    if (!dontalter_y) p.y = startpos.y + (c.y - posCamAtStart.y) * multiplier_y + (relativeToCamera ? posCamAtStart.y : 0);
    transform().setPosition(p);
}

void scrParallax::lateUpdate() {
    if (KvC::debug()) DebugTuning();
    SetTrans();
}

void scrParallax::DebugTuning() {
    if (d_id != d_currentArtID || !Input::getKey(Key::LeftShift)) return;
    if (Input::getKeyDown(Key::H)) posCamAtStart.x -= 1;
    if (Input::getKeyDown(Key::F)) posCamAtStart.x += 1;
    if (Input::getKeyDown(Key::T)) posCamAtStart.y -= 1;
    if (Input::getKeyDown(Key::G)) posCamAtStart.y += 1;
    if (Input::getKeyDown(Key::V)) multiplier_x += 0.1f;
    if (Input::getKeyDown(Key::B)) multiplier_x -= 0.1f;
}

}  // namespace zt
