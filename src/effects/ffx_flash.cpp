/*
 * Flashes the screen, either through the shared overlay when a planet lands or as a timed fade on
 * a plane in front of or behind the track. The timed flashes share one plane and one material, so
 * starting one ends the fade before it and only the latest is seen. A scrub therefore looks for
 * the latest due flash and shows it part-way or finished.
 */
#include "effects/ffx_flash.h"

#include <cmath>
#include <typeinfo>

#include "core/scr_controller.h"
#include "core/scr_flash.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

void ffxFlash::BindReferences() {
    ffxBase::BindReferences();
    disableIfMinFx = true;
}

void ffxFlash::doEffect() {
    // An offset beyond a millionth either way hands over to the delayed path, and the return keeps
    // the flash from also firing now.
    if (std::abs(timeoffset) > 1e-6f) {
        doEffectDelay();
        return;
    }
    switch (flashstyle) {
        case ffxFlashStyle::Flash: scrFlash::Flash(color, -1); break;
        case ffxFlashStyle::Reverse: scrFlash::FlashReverse(color, timeInCrotchets); break;
        case ffxFlashStyle::StayBlack: scrFlash::FlashBlackStay(); break;
        case ffxFlashStyle::Kill: scrFlash::FlashKill(); break;
        case ffxFlashStyle::FlashEx: {
            scrConductor* c = cond.get() ? cond.get() : scrConductor::instance();
            const double bpm = c ? c->bpm : 100.0, pitch = c ? c->pitch() : 1.0;
            scrController* ctrl = scrController::instance();
            const double speed = ctrl ? ctrl->speed : 1.0;
            // 2 crotchets at 120 bpm, with pitch and speed 1, last 1 s. A zero divisor gives
            // infinity or NaN, which the next line turns into a duration of 0.
            const double seconds = double(timeInCrotchets) * 60.0 / (bpm * pitch * speed);
            scrFlash::FlashEx(color, secondaryColor, std::isfinite(seconds) ? float(seconds) : 0.0f);
            break;
        }
    }
}

void ffxFlashPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    GameObject* go = FindOrMakeFlashPlusObject(vfx.get());
    flash = go;
    Renderer* r = go->getComponent<Renderer>();
    flashRenderer = r;
    if (r) {
        // One material for every flash of the scene: fades replace each other.
        if (!r->sharedMaterial()) r->setSharedMaterial(Material::create("Unlit/Color"));
        material = r->sharedMaterial();
    }
}

void ffxFlashPlus::setPlane(bool foreground) {
    if (GameObject* go = flash.get()) go->setLayer(foreground ? kForegroundLayer : kBackgroundLayer);
    if (Renderer* r = flashRenderer.get()) {
        r->setSortingLayerName(foreground ? kForegroundSorting : kBackgroundSorting);
        // Behind the floors on "Default", over everything on "FgFlash".
        r->setSortingOrder(foreground ? 32000 : -32000);
    }
}

void ffxFlashPlus::setColor(Color c) {
    if (material) material->setColor("_Color", c);
}

Color ffxFlashPlus::color() const { return material ? material->getColor("_Color", Color::clear()) : Color::clear(); }

Tween ffxFlashPlus::makeFade(Color to, float seconds) {
    // Weak, so a running fade does not keep the material alive; once it is gone, reads give a
    // clear colour and writes do nothing.
    std::weak_ptr<Material> weak = material;
    auto get = [weak] {
        auto m = weak.lock();
        return m ? m->getColor("_Color", Color::clear()) : Color::clear();
    };
    auto set = [weak](Color c) {
        if (auto m = weak.lock()) m->setColor("_Color", c);
    };
    // The event's ease is not used: the fades take the tween engine's default.
    Tween t = tween::to(get, set, to, seconds).setTarget(static_cast<const void*>(material.get()));
    if (GameObject* go = flash.get()) t.setLink(go);
    // Writes the exact end colour, whatever value the last step of the tween left.
    t.onComplete([weak, to] {
        if (auto m = weak.lock()) m->setColor("_Color", to);
    });
    return t;
}

void ffxFlashPlus::StartEffect() {
    if (Persistence::GetVisualEffects() == VisualEffects::Minimum) return;
    // Binds late if the effect starts before its references were bound; without a renderer there
    // is still no material and nothing to fade.
    if (!material) BindReferences();
    if (!material) return;
    AdjustDurationForHardbake();
    setPlane(FG);
    // The order matters: a fade still running would overwrite the start colour, and the new fade
    // reads its starting point from the material, so the colour must be set before it is made.
    Tweens::kill(static_cast<const void*>(material.get()), false);
    setColor(startColor);
    eventTween = makeFade(endColor, duration);
}

void ffxFlashPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    scrVfxPlus* v = vfx ? vfx.get() : scrVfxPlus::instance();
    ffxFlashPlus* current = nullptr;
    if (v) {
        for (auto& h : v->effects) {
            ffxPlusBase* e = h.get();
            if (!e || typeid(*e) != typeid(ffxFlashPlus)) continue;
            // Needs the timeline sorted by start time, so that the last effect reached is the
            // latest due one.
            if (e->startTime > t) break;
            e->triggered = true;
            current = static_cast<ffxFlashPlus*>(e);
        }
    }
    // Outside a timeline the effect stands for itself.
    if (!v) {
        triggered = true;
        current = this;
    }
    if (!current) return;
    if (!material) BindReferences();
    if (!material) return;
    setPlane(current->FG);
    // The material is the tween target for all timed flashes, so this also stops a fade begun by
    // another effect.
    Tweens::kill(static_cast<const void*>(material.get()), false);
    // For a flash at 10 s lasting 2 s, a scrub to 12 s sets the end colour outright, while one to
    // 11 s builds the fade and moves it 1 s in.
    if (current->startTime + double(current->duration) <= t) {
        setColor(current->endColor);
        return;
    }
    setColor(current->startColor);
    // The tween is kept by the effect being scrubbed, even when the colours and duration come from
    // another one.
    eventTween = makeFade(current->endColor, current->duration);
    eventTween.goTo(float(t - current->startTime), true);
}

}  // namespace zt
