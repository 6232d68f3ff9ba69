/*
 * Animates scene objects with tweens, started by a landing or by the timeline. A landing effect
 * resolves its target handle, usually switches the object on and starts tweens that check their
 * own handles on each step. The timed fade and flash do no animation themselves: binding adds the
 * matching landing effect to their own object, and the start copies the settings over and runs it,
 * so it does nothing unless binding came first. The timed rotation drives its object directly.
 */
#include "effects/ffx_sprite_effects.h"

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace objfx {

namespace {
// An inactive object ends the descent, so its whole branch is left out, and an inactive root gives
// an empty list. Parents come before their children.
void collect(GameObject& go, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy()) return;
    out.push_back(&go);
    for (Transform* ch : go.transform().children()) collect(*ch->gameObject(), out);
}

template <class T>
Tween fadeOf(T* c, float alpha, float seconds) {
    // The tween holds a handle, not the pointer, because the component may be destroyed before the
    // tween ends; the setter then does nothing.
    Handle<T> h(c);
    return tween::fade([h] { return h ? h->color() : Color::clear(); },
                       [h](Color v) { if (T* t = h.get()) t->setColor(v); }, alpha, seconds)
        .setTarget(c);
}

// Unlike fadeOf, this drives all four channels, so the alpha of `to` is reached as well.
template <class T>
Tween colourOf(T* c, Color to, float seconds) {
    Handle<T> h(c);
    return tween::to([h] { return h ? h->color() : Color::clear(); },
                     [h](Color v) { if (T* t = h.get()) t->setColor(v); }, to, seconds)
        .setTarget(c);
}
}  // namespace

std::vector<GameObject*> Hierarchy(GameObject& root) {
    std::vector<GameObject*> out;
    collect(root, out);
    return out;
}

void FadeAlpha(GameObject& go, float alpha, float seconds) {
    if (auto* s = go.getComponent<SpriteRenderer>())
        fadeOf(s, alpha, seconds);
    else if (auto* t = go.getComponent<ui::Text>())
        fadeOf(t, alpha, seconds);
    else if (auto* i = go.getComponent<ui::Image>())
        fadeOf(i, alpha, seconds);
}

void ActivateChildren(GameObject& go) {
    for (Transform* ch : go.transform().children()) ch->gameObject()->setActive(true);
}

// At 120 bpm, speed 2 and pitch 1 a beat lasts 60 / 240 = 0.25 seconds; pitch 2 halves that.
// Without a conductor, 100 bpm and pitch 1 apply. A speed of zero has no usable beat length.
float BeatSeconds(float speed) {
    scrConductor* c = scrConductor::instance();
    const float bpm = c ? c->bpm : 100.0f, pitch = c ? c->pitch() : 1.0f;
    return 60.0f / (bpm * speed) / pitch;
}

}  // namespace objfx

namespace {
// Only the alpha jumps to 1 and fades to 0; the sprite keeps its own red, green and blue.
void flashWhiteToClear(SpriteRenderer& s, float seconds) {
    Color c = s.color();
    c.a = 1;
    s.setColor(c);
    objfx::FadeAlpha(*s.gameObject(), 0, seconds);
}
float floorSpeed(const ffxBase& e) { return e.floor ? e.floor->speed : 1.0f; }
}  // namespace

void ffxFadeIn::doEffect() {
    GameObject* go = objFade.get();
    if (!go) return;
    // The object must be on before Hierarchy runs, since that skips inactive objects.
    go->setActive(true);
    sprFade = go->getComponent<SpriteRenderer>();
    // This fade does not depend on the target list, which is empty while a parent of the object is
    // switched off.
    objfx::FadeAlpha(*go, value, time);
    // The targets are taken before the children are switched on, so children
    // that were off appear at once, unfaded.
    const std::vector<GameObject*> targets =
        includeChildren ? objfx::Hierarchy(*go) : std::vector<GameObject*>{go};
    for (GameObject* t : targets) {
        objfx::FadeAlpha(*t, value, time);
        t->setActive(true);
    }
    objfx::ActivateChildren(*go);
}

void ffxFlashSprite::doEffect() {
    GameObject* go = objFade.get();
    if (!go) {
        Log::info("ObjFade is null");
        return;
    }
    go->setActive(true);
    sprFade = go->getComponent<SpriteRenderer>();
    // An object without a sprite of its own still goes on to flash the sprites below it.
    if (SpriteRenderer* s = sprFade.get()) flashWhiteToClear(*s, time);
    for (SpriteRenderer* s : go->getComponentsInChildren<SpriteRenderer>()) {
        flashWhiteToClear(*s, time);
        s->gameObject()->setActive(true);
    }
    objfx::ActivateChildren(*go);
}

void ffxHueSpriteTween::doEffect() {
    GameObject* go = spriteObject.get();
    if (!go) return;
    go->setActive(true);
    sprite = go->getComponent<SpriteRenderer>();
    if (SpriteRenderer* s = sprite.get()) objfx::colourOf(s, color, time);
    if (tweenChildren)
        for (SpriteRenderer* s : go->getComponentsInChildren<SpriteRenderer>()) {
            objfx::colourOf(s, color, time);
            s->gameObject()->setActive(true);
        }
    // Direct children are switched on even when tweenChildren is false.
    objfx::ActivateChildren(*go);
}

void ffxSpriteMove::doEffect() {
    const float beat = objfx::BeatSeconds(floorSpeed(*this));
    Handle<GameObject> target = targetSprite;
    // The local z is tweened to 0 along with x and y.
    const Vec3 to{targetLocalPosition.x, targetLocalPosition.y, 0};
    const float seconds = durationBeats * beat;
    const Ease e = ease;
    // Everything is captured by value, so a delayed move uses the settings from the moment of
    // landing. The target is looked up only when the move starts, as it may be gone by then.
    auto move = [target, to, seconds, e] {
        if (GameObject* go = target.get()) tween::moveLocal(go->transform(), to, seconds).setEase(e);
    };
    // With a beat of 0.5 seconds, an offset of 2 and a duration of 4 wait 1 second and then move
    // for 2. A zero or negative offset moves at once.
    if (offsetBeats * beat <= 0)
        move();
    else
        tween::delayedCall(offsetBeats * beat, move, true).setTarget(this);
}

void ffxSpriteRotate::doEffect() {
    GameObject* go = spriteObject.get();
    if (!go || Persistence::GetVisualQuality() == VisualQuality::Low) return;
    // A time of -2 at 0.5 seconds a beat becomes 1. The result is stored as a positive time, so
    // later runs keep the tempo of the first one.
    if (time < 0) time = -time * objfx::BeatSeconds(floorSpeed(*this));
    go->setActive(true);
    tween::rotateLocal(go->transform(), angleDegrees, time, rotateMode);
}

void ffxSpriteScale::doEffect() {
    GameObject* go = spriteObject.get();
    if (!go) return;
    go->setActive(true);
    tween::scale(go->transform(), scale, time).setEase(ease);
}

void ffxScriptEnable::doEffect() {
    PathAnimation* p = path.get();
    if (!p) return;
    if (enable)
        p->play();
    else
        p->pause();
}

void ffxCallFunction::doEffect() {
    if (!enabled()) return;
    // A call may change the list (or this effect); run over a copy.
    const auto calls = ue;
    // Empty entries are skipped because calling an empty std::function throws.
    for (const auto& f : calls)
        if (f) f();
}

void ffxSetMenuPhase::doEffect() {
    if (scrController* c = scrController::instance()) c->menuPhase = phase;
}

void ffxFadeInPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    auto* f = gameObject()->addComponent<ffxFadeIn>();
    f->objFade = objFade;
    f->time = time;
    f->value = value;
    f->usedByFfxPlus = true;
    fadeComp = f;
}

void ffxFadeInPlus::StartEffect() {
    AdjustDurationForHardbake();
    ffxFadeIn* f = fadeComp.get();
    if (!f) return;
    // The scene may set the target after creation.
    f->objFade = objFade;
    f->value = value;
    // The timeline's duration takes precedence; at 0 the effect's own time is used.
    f->time = duration != 0 ? duration : time;
    f->doEffect();
}

void ffxFlashSpritePlus::BindReferences() {
    ffxPlusBase::BindReferences();
    auto* f = gameObject()->addComponent<ffxFlashSprite>();
    f->objFade = objFade;
    f->time = time;
    f->usedByFfxPlus = true;
    flashComp = f;
}

void ffxFlashSpritePlus::StartEffect() {
    ffxFlashSprite* f = flashComp.get();
    if (!f) return;
    f->objFade = objFade;
    // The length of the flash comes from time alone; duration plays no part.
    f->time = time;
    f->doEffect();
}

void ffxRotateObjPlus::StartEffect() {
    GameObject* go = objRot.get();
    if (!go) return;
    const float start = go->transform().localEulerAngles().z;
    Handle<GameObject> h(go);
    // Tweening a plain number instead of a rotation keeps full turns: 720 spins twice rather than
    // not at all. The angle is added to the z found at the start, so 30 with a target of 90 ends
    // at 120, and a second run turns on from there.
    eventTween = tween::value(0, targetAngle, duration,
                              [h, start](float v) {
                                  if (GameObject* o = h.get())
                                      o->transform().setLocalRotation(Quat::euler(0, 0, start + v));
                              })
                     .setEase(ease)
                     .setTarget(go);
}

}  // namespace zt
