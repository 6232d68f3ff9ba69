/*
 * Changes the follow camera and the background cameras when a landing effect fires. Most effects
 * fetch the camera or controller at that moment and do nothing if it is absent, so they can sit in
 * scenes without them. Changes that last beyond the call run as tweens, a delayed call or a
 * routine; the tween and delayed callbacks hold handles and check them, because the camera may be
 * gone by then. The blur and greyscale passes are all switched through one helper that creates
 * them when first needed.
 */
#include "effects/ffx_camera_landing.h"

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_misc.h"
#include "core/scr_planet.h"
#include "effects/camera_filters.h"
#include "effects/scene_look.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace zt {

using namespace platform;

// Blurs in two steps: shader pass 0 writes into a temporary texture of the source's size and
// format, and pass 1 reads that into dst. The temporary can be released only after the second blit
// has used it. The material is created on the first picture and then reused.
bool BackgroundBlur::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (!src) return true;
    if (!material_) material_ = Material::create(scrBlur::TileBlurShader());
    material_->setFloat("_BlurSize", blurSize);
    RenderTexture* across = RenderTexture::getTemporary(src->width(), src->height(), 0, src->format());
    Graphics::blit(src, across, material_.get(), 0);
    Graphics::blit(across, dst, material_.get(), 1);
    RenderTexture::releaseTemporary(across);
    return true;
}

namespace bgcams {

namespace {
template <class T>
void setPass(GameObject* go, bool on) {
    if (!go) return;
    T* c = go->getComponent<T>();
    // A missing pass is added only to switch it on; switching off never creates one.
    if (!c && on) c = go->addComponent<T>();
    if (c) c->setEnabled(on);
}
}  // namespace

void SetImageEffects(bool bgBlur, bool bgGrey, bool staticGrey) {
    GameObject* bg = GameObject::find("BGcam");
    setPass<BackgroundBlur>(bg, bgBlur);
    setPass<GrayscaleFilter>(bg, bgGrey);
    setPass<GrayscaleFilter>(GameObject::find("Bgcamstatic"), staticGrey);
}

Camera* StaticCamera() {
    GameObject* go = GameObject::find("Bgcamstatic");
    return go ? go->getComponent<Camera>() : nullptr;
}

}  // namespace bgcams

void ffxBgColor::doEffect() {
    Camera* c = bgcams::StaticCamera();
    if (!c) return;
    // Zero sets the colour at once; other values fade from the colour the camera has when the
    // tween reads it.
    if (fadeTime == 0) {
        c->setBackgroundColor(color);
        return;
    }
    Handle<Camera> h(c);
    tween::to([h] { return h ? h->backgroundColor() : Color::clear(); },
              [h](Color v) { if (Camera* cam = h.get()) cam->setBackgroundColor(v); }, color, fadeTime)
        .setTarget(c);
}

void ffxCamInst::doEffect() {
    scrCamera* cam = scrCamera::instance();
    scrController* ctl = scrController::instance();
    if (cam && ctl && ctl->chosenplanet) cam->ViewObjectInstant(ctl->chosenplanet->transform(), false);
}

void ffxCamMove::doEffect() {
    if (scrCamera* cam = scrCamera::instance()) cam->isMoveTweening = follow;
}

// The stored rotation values are cleared along with the camera's actual roll, so they agree with
// it. The background passes are switched off even when there is no follow camera.
void ffxCamRestore::doEffect() {
    if (scrCamera* cam = scrCamera::instance()) {
        cam->isPulsingOnHit = cam->isMoveTweening = true;
        scrMisc::Rotate2DCW(cam->transform(), 0);
        cam->torot = cam->fromrot = 0;
    }
    bgcams::SetImageEffects(false, false, false);
}

void ffxCamSetParams::doEffect() {
    scrCamera* cam = scrCamera::instance();
    if (!cam) return;
    cam->isPulsingOnHit = isPulsing;
    cam->isMoveTweening = isMoving;
    if (tweenDuration != 0)
        cam->setCamSizeSmooth(size, tweenDuration);
    else
        cam->camsizenormal = size;
}

void ffxCamShake::doEffect() {
    scrCamera* cam = scrCamera::instance();
    if (!cam) return;
    // Stops this effect's previous shake first, otherwise two tweens would write cam->shake at the
    // same time.
    tween.kill(false);
    Handle<scrCamera> h(cam);
    // The view axis stays still: only x and y shake.
    tween = tween::shake([h] { return h ? h->shake : Vec3{}; },
                         [h](Vec3 v) { if (scrCamera* c = h.get()) c->shake = {v.x, v.y, 0}; }, duration,
                         Vec3{strength, strength, 0}, 10, 90, true)
                .setTarget(cam);
}

void ffxSetOffset::doEffect() {
    if (scrCamera* cam = scrCamera::instance()) {
        cam->SetYOffset(yoffset);
        cam->SetXOffset(xoffset);
    }
}

void ffxPulseMag::doEffect() {
    if (Persistence::GetVisualEffects() == VisualEffects::Minimum) return;
    scrCamera* cam = scrCamera::instance();
    if (!cam) return;
    cam->isPulsingOnHit = true;
    // The old magnitude has to be read before it is overwritten. The delayed call below gets its
    // own copy and so does not depend on this effect still existing.
    oldPulseMag = cam->pulsemagnitude;
    cam->pulsemagnitude = pulsemag;
    if (justOnce) {
        Handle<scrCamera> h(cam);
        const float back = oldPulseMag;
        tween::delayedCall(kJustOnceSeconds, [h, back] { if (scrCamera* c = h.get()) c->pulsemagnitude = back; }, true)
            .setTarget(cam);
    }
}

namespace {
// Bound in frame 120, the loop waits while the count is below 121 and switches the passes off in
// frame 121.
Routine warmUpOff(int64_t awakeFrame) {
    while (Time::frameCount() < awakeFrame + 1) co_await nextFrame();
    bgcams::SetImageEffects(false, false, false);
}
}  // namespace

void ffxJerkCam::BindReferences() {
    ffxBase::BindReferences();
    disableIfMinFx = true;
    // Switching on also adds the missing components, so the passes exist before the first landing.
    bgcams::SetImageEffects(true, true, true);
    awakeFrame = Time::frameCount();
    startRoutine(warmUpOff(awakeFrame));
}

void ffxJerkCam::doEffect() {
    scrController* ctl = scrController::instance();
    scrCamera* cam = scrCamera::instance();
    if (!ctl || !ctl->chosenplanet || !cam) return;
    // Pulsing and following are turned off before the size and view are set. With size 4 the
    // camera jumps to 4 and then moves towards 3.7.
    cam->isPulsingOnHit = cam->isMoveTweening = false;
    cam->setCamSizeInstant(size);
    cam->setCamSizeLerp(size, size - 0.3f, 1);
    cam->ViewObjectInstant(ctl->chosenplanet->transform(), false);
    if (shouldSkewAngle) cam->SetRotAngleLerp(2.5f, 5, 1);
    if (Persistence::GetVisualQuality() == VisualQuality::High)
        if (GameObject* bg = GameObject::find("BGcam")) bg->getOrAddComponent<GrayscaleFilter>()->setEnabled(true);
}

}  // namespace zt
