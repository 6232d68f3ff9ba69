// The scene-touching helpers of scrMisc: status-line writers, interface
// rectangle setters, fades of an object's material, the floor probe and the
// arrow-key check.
#include <cmath>

#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_misc.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

// Six significant digits are kept: 0.5 is written as 0.5 and 1234567 as 1.23457e+06. The text
// always fits the 32 bytes.
std::string defaultText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
}

// Null means the object has no renderer or the renderer has no material. The fade and visibility
// helpers below then leave the object alone.
Material* materialOf(GameObject& go) {
    Renderer* r = go.getComponent<Renderer>();
    return r ? r->material() : nullptr;
}

}  // namespace

// Outside debug mode this is a no-op, so the increment helpers and setInt can be called at any
// time for their return value alone. A missing controller or text is skipped in the same way.
void scrMisc::WriteStringToStatus(const std::string& s) {
    if (!KvC::debug()) return;
    // The caption line is the interface's level-name text.
    if (scrUIController* ui = scrUIController::instance())
        if (ui::Text* t = ui->txtLevelName.get()) t->setText(s);
}

void scrMisc::WriteFloatToStatus(float num) { WriteStringToStatus(defaultText(num)); }

// The vector arrives by value, so the caller's own one stays as it was and the sum must be taken
// from the return value.
Vec3 scrMisc::incrementX(Vec3 o, float a) {
    o.x += a;
    WriteFloatToStatus(o.x);
    return o;
}

Vec3 scrMisc::incrementY(Vec3 o, float a) {
    o.y += a;
    WriteFloatToStatus(o.y);
    return o;
}

Vec3 scrMisc::incrementZ(Vec3 o, float a) {
    o.z += a;
    WriteFloatToStatus(o.z);
    return o;
}

float scrMisc::incrementFloat(float ori, float amount) {
    const float v = ori + amount;
    WriteFloatToStatus(v);
    return v;
}

int scrMisc::setInt(int v) {
    WriteStringToStatus(std::to_string(v));
    return v;
}

// The setters take both components at once, so each of these four reads the other axis back to
// keep it.
void scrMisc::AnchorPosX(ui::RectTransform& rt, float v) { rt.setAnchoredPosition({v, rt.anchoredPosition().y}); }
void scrMisc::AnchorPosY(ui::RectTransform& rt, float v) { rt.setAnchoredPosition({rt.anchoredPosition().x, v}); }
void scrMisc::SizeDeltaX(ui::RectTransform& rt, float v) { rt.setSizeDelta({v, rt.sizeDelta().y}); }
void scrMisc::SizeDeltaY(ui::RectTransform& rt, float v) { rt.setSizeDelta({rt.sizeDelta().x, v}); }

// Only alpha changes: the renderer stays enabled and the tint survives, which is why Appear can
// bring the object back by setting alpha to 1.
void scrMisc::Disappear(GameObject& go) {
    if (Material* m = materialOf(go)) {
        Color c = m->color();
        c.a = 0;
        m->setColor(c);
    }
}

void scrMisc::Appear(GameObject& go) {
    if (Material* m = materialOf(go)) {
        Color c = m->color();
        c.a = 1;
        m->setColor(c);
    }
}

void scrMisc::FadeIn(GameObject& go, float delay, float /*duration: always 0.5*/, float startalpha, bool shouldscale) {
    Material* m = materialOf(go);
    if (!m) return;
    // The target must be read before the colour is overwritten below, or the fade would end on
    // white. A material at (0.2, 0.4, 0.6, 0) starts white at startalpha and ends at (0.2, 0.4,
    // 0.6, 1).
    Color to = m->color();
    to.a = 1;
    m->setColor(Color{1, 1, 1, startalpha});
    Sequence seq = tween::sequence();
    if (shouldscale) {
        const Vec3 was = go.transform().localScale();
        go.transform().setLocalScale({0.055f, 0.055f, 1});
        // The scale step opens the sequence while the colour step is placed at `delay`. With a
        // delay of 0.3 the object grows from 0 to 0.5 s and its colour moves from 0.3 to 0.8 s.
        seq.append(tween::scale(go.transform(), was, 0.5f));
    }
    // The object may be destroyed while the tween runs, so the callbacks hold a handle and look
    // the material up each time. Once it is gone, reads give a clear colour and writes do nothing.
    Handle<GameObject> h(&go);
    seq.insert(delay, tween::to([h] { Material* x = h ? materialOf(*h.get()) : nullptr; return x ? x->color() : Color::clear(); },
                                [h](Color c) { if (Material* x = h ? materialOf(*h.get()) : nullptr) x->setColor(c); },
                                to, 0.5f)
                          .setEase(Ease::InOutQuad));
    seq.setTarget(static_cast<const Object*>(&go));
}

// The fade starts at once and lasts half a second, with the optional growth to scale 5 running
// alongside. The object stays active at alpha 0, so hiding or removing it is up to the caller.
void scrMisc::FadeOut(GameObject& go, float /*delay*/, float /*duration*/, bool shouldscale) {
    Material* m = materialOf(go);
    if (!m) return;
    Color to = m->color();
    to.a = 0;
    Sequence seq = tween::sequence();
    if (shouldscale) seq.append(tween::scale(go.transform(), Vec3{5, 5, 1}, 0.5f));
    Handle<GameObject> h(&go);
    seq.insert(0, tween::to([h] { Material* x = h ? materialOf(*h.get()) : nullptr; return x ? x->color() : Color::clear(); },
                            [h](Color c) { if (Material* x = h ? materialOf(*h.get()) : nullptr) x->setColor(c); },
                            to, 0.5f)
                      .setEase(Ease::InOutQuad));
    seq.setTarget(static_cast<const Object*>(&go));
}

bool scrMisc::IsFloorHere(float x, float y) {
    // Floors are a unit square around their position; the path's floors are
    // the ones a planet can stand on.
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!lm) return false;
    for (auto& h : lm->listFloors)
        if (scrFloor* f = h.get()) {
            const Vec3 p = f->transform().position();
            // Both edges count: a floor at x = 2 covers 1.5 to 2.5, and a point at 2.5 also
            // belongs to a neighbour at 3. Depth is ignored.
            if (std::abs(p.x - x) <= 0.5f && std::abs(p.y - y) <= 0.5f) return true;
        }
    return false;
}

void scrMisc::Vibrate(int ms) {
    // A desktop has nothing to shake: the request is noted for the record.
    if (GCS::d_vibrate) Log::dev("vibrate " + std::to_string(ms) + " ms");
}

bool scrMisc::InputNoArrows() {
    return !Input::getKeyDown(Key::LeftArrow) && !Input::getKeyDown(Key::RightArrow) &&
           !Input::getKeyDown(Key::UpArrow) && !Input::getKeyDown(Key::DownArrow);
}

}  // namespace zt
