/*
 * Slides two panels in and out, lights floors, and plays a white flash that also swaps the lava
 * texture. Panel calls go through slidePanel, which compares the request with a stored flag and
 * starts a tween only on a change. LightUpFloor passes on to DoFancyEffect for one chosen index.
 * The tween callbacks hold handles, not raw pointers, so a tween copes with its object being
 * destroyed.
 */
#include "core/vx_manager.h"

#include "foundation/gcs.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace zt {

using namespace platform;
using namespace platform::ui;

VxManager* VxManager::instance() { return Registered<VxManager>::get(); }

void VxManager::awake() {
    Registered<VxManager>::set(this);
    GCS::vx = true;
}

void VxManager::start() { ShowLevelName(true); }

namespace {

// A panel's anchored x, tweened on unscaled time so a pause does not hold it.
Tween slideX(RectTransform* panel, float x) {
    Handle<RectTransform> h(panel);
    return tween::to([h] { return h ? h->anchoredPosition().x : 0.0f; },
                     [h](float v) {
                         if (RectTransform* r = h.get()) r->setAnchoredPosition({v, r->anchoredPosition().y});
                     },
                     x, 0.2f)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(panel));
}

}  // namespace

namespace {

// Moves a panel in (anchored x 4) or out (`outX`) once per change of `show`;
// gives the panel when it moved.
RectTransform* slidePanel(bool show, bool& showing, RectTransform* panel, Tween& slide, float outX) {
    if (show == showing) return nullptr;
    // The flag changes even when the panel is gone, so repeating the same request still does
    // nothing.
    showing = show;
    if (!panel) return nullptr;
    // Two live slides would both write x. A hide that interrupts a show at x 200 goes on from 200
    // to outX.
    slide.kill();
    slide = slideX(panel, show ? 4.0f : outX);
    return panel;
}

}  // namespace

void VxManager::ShowLevelName(bool show) {
    RectTransform* panel = slidePanel(show, levelNameShowing, levelNameBackground.get(), levelNameTween_, 450);
    if (!panel || show) return;
    // Leaving, the panel blinks grey and comes back to its own colour.
    if (Image* img = panel->gameObject()->getComponent<Image>()) {
        // Finishing a running blink first restores the panel's colour; otherwise `own` could be
        // read half grey and kept.
        levelNameGrey_.complete();
        const Color own = img->color();
        img->setColor(Color{0.5f, 0.5f, 0.5f, own.a});
        Handle<Image> h(img);
        levelNameGrey_ = tween::to([h] { return h ? h->color() : Color::white(); },
                                   [h](Color c) { if (Image* i = h.get()) i->setColor(c); }, own, 0.2f)
                             .setEase(Ease::OutQuad)
                             .setTarget(static_cast<const Object*>(img));
    }
}

void VxManager::ShowCountdown(bool show) {
    slidePanel(show, countdownShowing, countdownBackground.get(), countdownTween_, 350);
}

void VxManager::LightUpFloor(int index) {
    PathGenerator* path = pathGenerator.get();
    FloorMesh* mesh = path ? path->floorAt(index) : nullptr;
    if (mesh) {
        mesh->material = floorGlow;
        mesh->UpdateMaterial();
        Handle<FloorMesh> h(mesh);
        // Two yoyo loops stretch the tile for 0.05 s and bring it back in another 0.05 s.
        tween::to([h] { return h ? h->transform().localScale() : Vec3{1, 1, 1}; },
                  [h](Vec3 s) { if (FloorMesh* m = h.get()) m->transform().setLocalScale(s); },
                  Vec3{1, 1.6139f, 0.07f}, 0.05f)
            .setLoops(2, LoopType::Yoyo)
            .setTarget(&mesh->transform());
    }
    // Stands outside the mesh check, so this index plays the effect even when no tile was found.
    if (index == kFancyFloor) {
        Log::info("should make change");
        DoFancyEffect();
    }
}

void VxManager::DoFancyEffect() {
    if (Image* img = flash.get()) {
        flashTween_.kill();
        img->setColor(Color::white());
        Handle<Image> h(img);
        flashTween_ = tween::to([h] { return h ? h->color() : Color::clear(); },
                                [h](Color c) { if (Image* i = h.get()) i->setColor(c); },
                                Color{1, 1, 1, 0}, 0.3f)
                          .setTarget(static_cast<const Object*>(img));
    }
    // The flash fades out, but the lava keeps the new texture; calling again just sets it once
    // more.
    for (auto& h : lavaFloors)
        if (MeshRenderer* r = h.get()) r->material()->setTexture("_LavaTex", greenLava);
}

void VxManager::update() {
    if (Input::getKeyDown(Key::Alpha1)) DoFancyEffect();
}

}  // namespace zt
