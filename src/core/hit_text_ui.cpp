/*
 * Shows one reusable word for a hit grade on an interface canvas and takes it away again. Init
 * fixes the word and looks up the canvas, camera and border settings; Show then places the canvas,
 * restarts the fade and the pop, and clears dead. While dead is false, update counts the timer and
 * may hold the canvas inside the camera's view, until hide stops the tweens and switches the
 * canvas off for the next Show.
 */
#include "core/hit_text_ui.h"

#include <algorithm>
#include <cmath>

#include "core/hit_feedback.h"
#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

Color scrHitText::shownColour() const {
    if (!QorBase::vx()) return HitMarginColour(hitMargin);
    // Presentation mode: two colours only, hits and misses.
    const bool perfect = hitMargin == HitMargin::EarlyPerfect || hitMargin == HitMargin::Perfect ||
                         hitMargin == HitMargin::LatePerfect;
    return HitMarginColour(perfect ? HitMargin::Perfect : HitMargin::TooLate);
}

void scrHitText::Init(HitMargin m) {
    hitMargin = m;
    if (!text) text = getComponent<ui::Text>();
    if (Transform* parent = transform().parent()) canvas = parent->gameObject();
    if (GameObject* c = canvas.get()) c->setActive(false);
    dead = true;
    if (ui::Text* t = text.get()) {
        SetLocalizedFont(*t);
        if (QorBase::vx()) t->setFontSize(int(std::lround(float(t->fontSize()) * 0.65f)));
        t->setText(HitMarginText(m));
        t->setColor(shownColour());
    }
    if (scrController* c = scrController::instance()) {
        if (c->camy) gameCam = c->camy->getComponent<Camera>();
        forceOnScreen = c->forceHitTextOnScreen;
        minBorderDistance = c->hitTextMinBorderDistance;
    }
}

void scrHitText::Show(Vec3 position, float angle) {
    timer = 0;
    frameShown = Time::frameCount();
    GameObject* c = canvas.get();
    Transform& place = c ? c->transform() : transform();
    place.setLocalPosition(position);
    if (c) c->setActive(true);
    if (c && QorBase::vx()) {
        place.setLocalPosition({position.x, 1, position.z});
        place.setEulerAngles({90, 0, 25});
    }
    dead = false;

    // A word shown again before its last fade ended would otherwise have two tweens writing its
    // alpha.
    fade_.kill();
    // The tween's callbacks hold this handle and look the text up on each call, so a destroyed
    // text is skipped.
    Handle<ui::Text> t = text;
    if (ui::Text* tx = t.get()) {
        Color col = shownColour();
        col.a = 1;
        tx->setColor(col);
        const bool vx = QorBase::vx();
        fade_ = tween::fade([t] { return t ? t->color() : Color::clear(); },
                            [t](Color k) { if (ui::Text* x = t.get()) x->setColor(k); }, 0.0f, vx ? 0.8f : 0.7f)
                    .setDelay(vx ? 0.25f : 0.5f)
                    .setEase(Ease::OutQuad)
                    .setTarget(static_cast<const Object*>(this));
    }
    pop.play(*this, gameCam.get(), hitMargin, angle, punch_, turn_);
    textPos = position;
}

void scrHitText::hide() {
    dead = true;
    fade_.kill();
    punch_.kill();
    turn_.kill();
    if (GameObject* c = canvas.get()) c->setActive(false);
}

void scrHitText::update() {
    if (dead) return;
    if (forceOnScreen)
        if (Camera* cam = gameCam.get())
            if (GameObject* c = canvas.get()) {
                // orthographicSize is half the view's height, so w is half its width. With size 5,
                // aspect 16:9 and a border of 1, the word may lie up to 7.89 sideways and 4 up or
                // down from the camera. The max with 0 keeps the clamp range valid when the border
                // exceeds the view.
                const float h = cam->orthographicSize();
                const float w = h * (cam->aspect() > 0 ? cam->aspect() : 16.0f / 9.0f);
                const Vec3 cp = cam->transform().position();
                const float mx = std::max(w - minBorderDistance, 0.0f), my = std::max(h - minBorderDistance, 0.0f);
                c->transform().setPosition({cp.x + std::clamp(textPos.x - cp.x, -mx, mx),
                                            cp.y + std::clamp(textPos.y - cp.y, -my, my), textPos.z});
            }
    timer += Time::deltaTime();
    // The fade ends at 0.5 + 0.7 = 1.2 seconds, or 1.05 in presentation mode, before the canvas
    // goes off at 1.25.
    if (timer > kLifetime) hide();
}

}  // namespace zt
