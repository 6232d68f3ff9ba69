/*
 * Keeps background pictures fitted to the camera or screen. The strip and the zoom follower record
 * their starting values on the first enable and work out each frame from those, so errors do not
 * build up. The roll canceller reads its parent afresh each frame, and the painting is sized once
 * in awake.
 */
#include "effects/background_pieces.h"

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "effects/scr_parallax.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace zt {

using namespace platform;

float scrScroller::Advance(float offset, float step, float jump) {
    // The wrap goes to exactly 0 and drops the overshoot: with a jump of 10, an offset of -10.2
    // becomes 0, not -0.2.
    offset += step;
    return offset < -jump ? 0 : offset;
}

void scrScroller::onEnable() {
    if (started_) return;
    started_ = true;
    spr = getComponent<SpriteRenderer>();
    if (jumpOffset != 0)
        jumpamount = jumpOffset;
    else if (SpriteRenderer* r = spr.get(); r && r->sprite())
        jumpamount = r->sprite()->size().x * transform().lossyScale().x;
    startpos = transform().position();
    cameraTransform = scrParallax::GameCameraObject();
}

void scrScroller::update() {
    const Vec3 cam = cameraTransform ? cameraTransform->transform().position() : Vec3{};
    // The camera's position is added so the strip travels with it; z stays as placed. The offset
    // is advanced afterwards, so the first frame shows the starting place.
    transform().setPosition({startpos.x + cam.x + curroffset, startpos.y + cam.y, startpos.z});
    curroffset = Advance(curroffset, scrollspeed * Time::deltaTime() * d_speed(), jumpamount);
}

void scrBackgroundSizeFollowCamera::onEnable() {
    if (started_) return;
    started_ = true;
    scrController* ctl = scrController::instance();
    camscr = ctl && ctl->camy ? ctl->camy.get() : scrCamera::instance();
    if (scrCamera* c = camscr.get()) startCamScale = c->camsizenormal;
}

void scrBackgroundSizeFollowCamera::update() {
    scrCamera* c = camscr.get();
    Camera* cam = c ? c->camobj.get() : nullptr;
    if (!cam || startCamScale == 0) return;
    // Scale grows with the zoom: size 10 against a normal size of 5 turns 1.1 into 2.2.
    const float s = cam->orthographicSize() * startObjScale / startCamScale;
    transform().setLocalScale({s, s, 1});
}

void scrBGCamNoRotate::update() {
    Transform* parent = transform().parent();
    if (!parent) return;
    const Vec3 e = transform().localEulerAngles();
    // Negating the parent's world roll cancels it: a parent at 30 degrees gives a local z of -30.
    transform().setLocalEulerAngles({e.x, e.y, -parent->eulerAngles().z});
}

// A 16:9 screen and a 3:2 picture give 1.778 / 1.5 * 10, about 11.85. The 0 tells awake to leave
// the scale alone.
float PaintingStretch::StretchFor(float r, float q) { return r > q && q > 0 ? r / q * 10 : 0; }

void PaintingStretch::awake() {
    auto* r = getComponent<SpriteRenderer>();
    if (!r || !r->sprite() || !r->sprite()->texture()) return;
    const auto& tex = r->sprite()->texture();
    const float q = float(tex->width()) / float(std::max(1, tex->height()));
    const float r2 = float(Screen::width()) / float(std::max(1, Screen::height()));
    if (const float s = StretchFor(r2, q); s > 0) {
        const Vec3 sc = transform().localScale();
        transform().setLocalScale({s, s, sc.z});
    }
}

}  // namespace zt
