/*
 * Applies a background colour and then either an image from the level's cache or the plain
 * background. Playing and scrubbing share StartEffect, which rewrites the scene's one custom
 * background object, so the effect that runs last decides what is seen.
 */
#include "effects/ffx_custom_background_plus.h"

#include "core/scr_camera.h"
#include "effects/custom_background.h"
#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"

namespace zt {

using namespace platform;

void ffxCustomBackgroundPlus::SetBackgroundColour(Color c) {
    GameObject* camObj = scrParallax::GameCameraObject();
    if (Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr) cam->setBackgroundColor(c);
    // The follow camera lerps its colour every frame: make it rest on this one.
    scrCamera* fc = camObj ? camObj->getComponent<scrCamera>() : nullptr;
    // The follow camera may not sit on the game camera's object, so the global instance is the
    // second choice.
    if (!fc) fc = scrCamera::instance();
    if (fc) {
        fc->schemeBg = c;
        fc->fromcol = fc->tocol = fc->col = c;
    }
}

void ffxCustomBackgroundPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    if (!custBG) custBG = scrCustomBackgroundSprite::instance();
    if (!imgHolder)
        if (scrCustomBackgroundSprite* bg = custBG.get()) imgHolder = bg->imgHolder;
}

void ffxCustomBackgroundPlus::StartEffect() {
    // The colour comes before the lookups, so it is applied even when there is no custom
    // background object.
    SetBackgroundColour(color);
    printes("looking for background: " + filePath);
    // Tried again here because the object may not have existed when the references were bound.
    if (!custBG) custBG = scrCustomBackgroundSprite::instance();
    scrCustomBackgroundSprite* bg = custBG.get();
    if (!bg) return;
    if (!imgHolder) imgHolder = bg->imgHolder;
    if (!filePath.empty()) {
        // The player loaded every background image under its name before play;
        // an entry without sprite leaves only the colour.
        auto sprite = imgHolder ? imgHolder->GetSprite(filePath) : nullptr;
        bg->SetCustomBG(sprite, imageColor, tiled, looping, fitScreen, unscaledSize, lockRot);
        if (scrParallax* p = bg->parallax.get()) {
            p->multiplier_x = parallax.x;
            p->multiplier_y = parallax.y;
        }
        if (GameObject* e = bg->editorBG.get()) e->setActive(false);
    } else {
        bg->SetPlainBG();
        GameObject* video = bg->videoBG.get();
        // The editor background returns only while no video is showing; a missing video object
        // counts as not showing.
        if (GameObject* e = bg->editorBG.get()) e->setActive(!(video && video->activeSelf()));
    }
}

void ffxCustomBackgroundPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    scrVfxPlus* v = vfx ? vfx.get() : scrVfxPlus::instance();
    if (!v) return;
    // Marks each due effect but starts only the latest. With events at 2, 5 and 9 s, a scrub to 6
    // s marks the first two and runs the one at 5 s.
    ffxCustomBackgroundPlus* last = nullptr;
    for (auto& h : v->effects) {
        ffxPlusBase* e = h.get();
        if (!e || typeid(*e) != typeid(ffxCustomBackgroundPlus)) continue;
        // Stopping here relies on the list being sorted by start time; a due effect after a later
        // one would be missed.
        if (e->startTime > t) break;
        e->triggered = true;
        last = static_cast<ffxCustomBackgroundPlus*>(e);
    }
    if (last) last->StartEffect();
}

}  // namespace zt
