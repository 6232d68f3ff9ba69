#include "core/scr_flash.h"

#include <algorithm>
#include <cmath>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "foundation/gcs.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/material.h"

namespace zt {

using namespace platform;

namespace {
constexpr int kFgFlashOrder = 32000;      // over every other thing on "FgFlash"
constexpr int kBgFlashOrder = -32000;     // behind the floors on "Default"

std::shared_ptr<Material> makeFlashMaterial() {
    auto m = Material::create("Unlit/Color");
    if (!m) m = Material::create(Material::defaultSprite()->shader());
    m->setName("Flash");
    m->setColor("_Color", Color::clear());
    return m;
}
}  // namespace

FlashQuad::FlashQuad() {
    setSharedMaterial(makeFlashMaterial());
    for (auto& v : corners_) v.color = Color::white();
    corners_[0].uv = {0, 0};
    corners_[1].uv = {1, 0};
    corners_[2].uv = {1, 1};
    corners_[3].uv = {0, 1};
}

Color FlashQuad::color() const { return drawMaterial()->getColor("_Color", Color::clear()); }

void FlashQuad::setColor(Color c) {
    if (sharedMaterial()) sharedMaterial()->setColor("_Color", c);
}

void FlashQuad::emit(DrawList& out, const RenderView& view) {
    if (color().a <= 0) return;  // a clear overlay costs nothing
    Vec3 mn, mx;
    if (view.worldBounds.valid) {
        // A margin so a turning or shaking camera never shows an edge.
        const Vec3 c = view.worldBounds.center(), h = view.worldBounds.size() * 0.6f;
        mn = {c.x - h.x, c.y - h.y, 0};
        mx = {c.x + h.x, c.y + h.y, 0};
    } else {
        mn = {0, 0, 0};
        mx = {float(view.pixelWidth), float(view.pixelHeight), 0};
    }
    corners_[0].position = {mn.x, mn.y, 0};
    corners_[1].position = {mx.x, mn.y, 0};
    corners_[2].position = {mx.x, mx.y, 0};
    corners_[3].position = {mn.x, mx.y, 0};
    out.addQuad(corners_, nullptr, drawMaterial(), Mat4::identity(), propertyBlock());
}

void scrFlash::Flash(Color _colorStart, float duration) {
    if (!GCS::d_flash) return;
    EnsureInScene();
    if (duration == -1.0f) duration = defaultcolorduration;
    colorStart = _colorStart;
    colorEnd = Color::clear();
    colortimer = 0;
    colorduration = duration;
    applyNow();
}

void scrFlash::FlashReverse(Color _colorEnd, float timeincrotchets) {
    EnsureInScene();
    colorStart = colorEnd;
    colorEnd = _colorEnd;
    colortimer = 0;
    scrConductor* c = scrConductor::instance();
    const double crotchet = c ? c->crotchet : 0.5;
    colorduration = float(crotchet * double(timeincrotchets));
    applyNow();
}

void scrFlash::FlashKill() {
    colortimer = 0;
    colorStart = colorEnd = Color::clear();
    colorduration = defaultcolorduration;
}

void scrFlash::FlashBlackStay() {
    EnsureInScene();
    colorStart = colorEnd = Color::black();
    applyNow();
}

void scrFlash::FlashEx(Color _colorStart, Color _colorEnd, float duration) {
    EnsureInScene();
    if (duration == -1.0f) duration = defaultcolorduration;
    colorStart = _colorStart;
    colorEnd = _colorEnd;
    colortimer = 0;
    colorduration = duration;
    applyNow();
}

void scrFlash::OnDamage() {
    EnsureInScene();
    colortimer = colorduration * 0.5f;
    colorStart = Color{1, 0, 0, 0.5f};
    applyNow();
}

void scrFlash::OffDamage() { Flash(Color{0, 1, 0, 1}, -1); }

Color scrFlash::CurrentColor() {
    // A zero or negative length is a fade already over.
    float t = colorduration > 0 ? colortimer / colorduration : 1.0f;
    if (!std::isfinite(t)) t = 1.0f;
    return lerp(colorStart, colorEnd, std::clamp(t, 0.0f, 1.0f));
}

scrFlash* scrFlash::EnsureInScene() {
    // Registered when it wakes, so a flash never searches the scene.
    if (auto* f = Registered<scrFlash>::get(); f && !f->gameObject()->isDestroying()) return f;
    GameObject* go = GameObject::create("Flash");
    // The fade asked for is set after this returns: awake's reset comes first.
    const Color s = colorStart, e = colorEnd;
    const float t = colortimer, d = colorduration;
    auto* f = go->addComponent<scrFlash>();
    colorStart = s;
    colorEnd = e;
    colortimer = t;
    colorduration = d;
    return f;
}

void scrFlash::awake() {
    Registered<scrFlash>::set(this);
    auto* quad = gameObject()->getComponent<FlashQuad>();
    if (!quad) quad = gameObject()->addComponent<FlashQuad>();
    quad->setSortingLayerName("FgFlash");
    quad->setSortingOrder(kFgFlashOrder);
    colorStart = Color::white();
    colorEnd = Color::clear();
    colortimer = 0;
    colorduration = 0.4f;
    quad->setColor(Color::clear());
    // Starts at the end of its fade: clear.
    colortimer = colorduration;
}

void scrFlash::update() {
    colortimer += Time::deltaTime();
    apply();
}

// A flash asked for after this frame's update (a tween's end, a landing) shows
// in the very frame drawn next, not one frame late.
void scrFlash::applyNow() {
    // The registered flash: a search of the scene would cost a walk of every object on a long level.
    if (auto* f = Registered<scrFlash>::get(); f && !f->gameObject()->isDestroying()) f->apply();
}

void scrFlash::apply() {
    if (auto* quad = gameObject()->getComponent<FlashQuad>()) quad->setColor(CurrentColor());
}

GameObject* FindOrMakeFlashPlusObject(scrVfxPlus* timeline) {
    auto make = [] {
        GameObject* go = GameObject::create("FlashPlus");
        auto* quad = go->addComponent<FlashQuad>();
        quad->setSortingOrder(kBgFlashOrder);
        go->setLayer(10);
        return go;
    };
    GameObject* go = timeline ? timeline->SceneObject("FlashPlus", make) : GameObject::find("FlashPlus");
    if (!go) return make();
    if (!go->getComponent<Renderer>()) go->addComponent<FlashQuad>();
    return go;
}

}  // namespace zt
