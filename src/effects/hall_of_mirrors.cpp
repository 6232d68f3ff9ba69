/*
 * Feeds a camera's previous output back into its next picture, so areas showing only the
 * background colour keep what was drawn there before. The timed effect switches that camera pass
 * on or off, and scrubbing marks every switch already due but applies only the last one.
 */
#include "effects/hall_of_mirrors.h"

#include <typeinfo>

#include "effects/camera_filters.h"
#include "effects/filter_shaders.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace zt {

using namespace platform;

// Dropping the history makes a later enable start from the current picture instead of from old
// trails.
void HallOfMirrors::onDisable() { history_.reset(); }

bool HallOfMirrors::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (!src) return true;
    if (!history_ || history_->width() != src->width() || history_->height() != src->height() ||
        history_->format() != src->format()) {
        // A new history is filled from src at once, so the first blend reads a real picture.
        history_ = std::make_unique<RenderTexture>(src->width(), src->height(), 0, src->format());
        Graphics::blit(src, history_.get());
    }
    if (!material_) material_ = Material::create(hallOfMirrorsShader());
    Camera* cam = getComponent<Camera>();
    material_->setColor("_BgColor", cam ? cam->backgroundColor() : Color::black());
    material_->setTexture("_History", static_cast<const Texture*>(history_.get()));
    Graphics::blit(src, dst, material_.get(), 0);
    // Stores the blended output rather than src, so trails carry over from frame to frame.
    Graphics::blit(dst, history_.get());
    return true;
}

void ffxHallOfMirrorsPlus::SetHallOfMirrors(bool on) {
    GameObject* cam = levelCameraObject();
    if (cam) {
        filterToComp();  // gives the camera its pass pack
        if (auto* hom = cam->getComponent<HallOfMirrors>()) hom->setEnabled(on);
    }
    if (GameObject* bg = GameObject::find("Bgcamstatic"))
        if (auto* c = bg->getComponent<Camera>()) c->setEnabled(!on);
}

void ffxHallOfMirrorsPlus::StartEffect() {
    AdjustDurationForHardbake();
    SetHallOfMirrors(enableHOM);
}

void ffxHallOfMirrorsPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    const ffxHallOfMirrorsPlus* last = nullptr;
    if (v) {
        for (auto& h : v->effects) {
            ffxPlusBase* e = h.get();
            if (!e || typeid(*e) != typeid(ffxHallOfMirrorsPlus)) continue;
            // Stopping here relies on the effects being ordered by startTime.
            if (e->startTime > t) break;
            e->triggered = true;
            last = static_cast<const ffxHallOfMirrorsPlus*>(e);
        }
    } else {
        triggered = true;
        last = this;
    }
    if (last) SetHallOfMirrors(last->enableHOM);
}

}  // namespace zt
