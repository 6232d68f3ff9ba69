/*
 * Gives scenery one reaction per beat, such as a turn, a colour, another sprite or a pop in scale.
 * The gear adds itself to the conductor's beat list and picks its beats by number, while the
 * others act on each OnBeat they receive. Reactions that take time are tweens, and the previous
 * one is stopped before the next begins.
 */
#include "effects/beat_animators.h"

#include "core/scr_conductor.h"
#include "core/scr_misc.h"
#include "platform/core/gameobject.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace zt {

using namespace platform;

bool scrACGear::TurnsOn(int beatNumber, int beatInBar) {
    // With beatInBar 3 the gear turns on beats 2, 6 and 10. Adding 4 after the first remainder
    // keeps it from being negative: beat 0 gives -2, then 2.
    const int k = beatNumber - beatInBar + 1;
    return ((k % 4) + 4) % 4 == 0;
}

void scrACGear::onEnable() {
    if (registered_) return;
    registered_ = true;
    if (scrConductor* c = scrConductor::instance()) {
        // The list is taken, extended and set again as a whole, so entries already there are kept;
        // the flag stops a second enable from adding the gear twice.
        auto list = c->onBeats();
        list.emplace_back(this);
        c->setOnBeats(std::move(list));
        dur = rotAnim.duration * c->pitch();
    } else {
        dur = rotAnim.duration;
    }
    animCurve = rotAnim.curve;
    animEase = rotAnim.ease;
    targetRot = rotAnim.endValue;
}

void scrACGear::OnBeat() {
    scrConductor* c = scrConductor::instance();
    if (!c || !c->hasSongStarted || c->beatNumber < 0 || !TurnsOn(c->beatNumber, beatInBar)) return;
    currTween.kill(false);
    // From wherever the last turn was cut off, by the turn's angles.
    currTween = tween::rotateLocal(transform(), transform().localEulerAngles() + targetRot, dur,
                                   RotateMode::FastBeyond360);
    if (!animCurve.empty())
        currTween.setEase(animCurve);
    else
        currTween.setEase(animEase);
}

void scrColorChangeOnBeat::OnBeat() {
    if (arrcolors.empty()) return;
    // The draw runs over 0..max inclusive; one colour gives the log line and 0.
    currcolor = scrMisc::GetNewRandInt(int(arrcolors.size()) - 1, currcolor);
    if (currcolor < 0 || currcolor >= int(arrcolors.size())) currcolor = 0;
    if (auto* r = getComponent<SpriteRenderer>()) r->setColor(arrcolors[size_t(currcolor)]);
}

void scrFlipOnBeat::OnBeat() {
    if (sprites.empty()) return;
    // Counting comes before the lookup, so three sprites show in the order 1, 2, 0.
    ++counter;
    if (auto* r = getComponent<SpriteRenderer>()) r->setSprite(sprites[size_t(counter % int(sprites.size()))]);
}

void scrOnBeatColor::OnBeat() {
    ui::Image* img = image.get();
    if (!img) return;
    img->setColor(colorOn);
    // Without this, a fade still running from the last beat would pull against the new one.
    Tweens::kill(img);
    Handle<ui::Image> h(img);
    tween::to([h] { return h ? h->color() : Color::clear(); },
              [h](Color c) { if (ui::Image* i = h.get()) i->setColor(c); }, colorOff, transitionDuration)
        .setUpdate(true)
        .setTarget(img);
}

void scrOpacityChangeOnBeat::awake() { sr = getComponent<SpriteRenderer>(); }

void scrOpacityChangeOnBeat::OnBeat() {
    if (arrOpacity.empty()) return;
    ++counter;
    if (SpriteRenderer* r = sr.get()) {
        Color c = r->color();
        c.a = arrOpacity[size_t(counter % int(arrOpacity.size()))];
        r->setColor(c);
    }
}

void scrPulseOnBeat::onEnable() {
    if (scaleTaken_) return;
    // Taken once, since an enable during a pop would record the enlarged scale as the resting one.
    scaleTaken_ = true;
    startingscale = transform().localScale();
}

void scrPulseOnBeat::OnBeat() {
    Tweens::kill(&transform());
    // pulsewidth is the scale itself, not a factor on startingscale.
    transform().setLocalScale({pulsewidth, pulsewidth, pulsewidth});
    tween::scale(transform(), startingscale, time);
}

}  // namespace zt
