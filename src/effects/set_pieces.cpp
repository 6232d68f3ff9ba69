/*
 * Runs the set pieces of levels: effects that start tweens when triggered and return at once,
 * leaving the tweens to do the rest. Spawned objects come from templates, so RegisterTemplates has
 * to run before an effect that makes one. Most lengths are worked out from the beat, the tile's
 * speed and the current pitch. Callbacks that run later hold handles rather than pointers and
 * check them again, since a tile, planet or scene object may be gone by then.
 */
#include "effects/set_pieces.h"

#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "effects/ambient_animators.h"
#include "effects/options_visuals.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// Falls back to 1 without a conductor, so callers can divide by it.
float pitchNow() {
    scrConductor* c = scrConductor::instance();
    return c ? c->pitch() : 1.0f;
}
// Maps a random number from 0 to 1 onto lo to hi: 0.25 between -4 and 4 gives -2.
float rnd(float lo, float hi) { return lo + (hi - lo) * ambient::Random01(); }

// Returns the running tween so that the caller can add an ease, a delay or a completion callback.
// The renderer is reached through a handle on each step, because it may be destroyed before the
// fade ends.
Tween fadeSprite(SpriteRenderer* r, float alpha, float seconds) {
    Handle<SpriteRenderer> h(r);
    return tween::fade([h] { return h ? h->color() : Color::clear(); },
                       [h](Color c) { if (SpriteRenderer* s = h.get()) s->setColor(c); }, alpha, seconds)
        .setTarget(r);
}

// The tile material's flash amount (what the tile shader adds toward white).
void setFlash(SpriteRenderer* r, float v) {
    if (r) r->material()->setFloat("_Flash", v);
}
// Starts from the flash amount the material holds, so a caller wanting a fade from full flash
// calls setFlash with 1 first.
Tween tweenFlash(SpriteRenderer* r, float to, float seconds) {
    Handle<SpriteRenderer> h(r);
    auto get = [h] { return h ? h->material()->getFloat("_Flash", 0) : 0.0f; };
    auto set = [h](float v) { if (SpriteRenderer* s = h.get()) s->material()->setFloat("_Flash", v); };
    return tween::to(get, set, to, seconds).setTarget(r);
}

GameObject* spriteTemplate(const char* name, const char* sprite, int order) {
    GameObject* go = GameObject::create(name);
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(sprite));
    r->setSortingOrder(order);
    return go;
}

// Gives nothing when the template is not registered, which includes an empty name, since
// RegisterTemplates skips those. Callers that go on to use the object must check it.
GameObject* make(const std::string& templateName, Vec3 at, Quat rot = Quat::identity()) {
    if (!Templates::has(templateName)) {
        Log::error("set piece: no template \"" + templateName + "\"");
        return nullptr;
    }
    GameObject* go = Templates::instantiate(templateName);
    go->transform().setPosition(at);
    go->transform().setRotation(rot);
    return go;
}

// Both ends are included and clipped to the level: -3 to 2 gives tiles 0, 1 and 2. Without a level
// maker the list is empty.
std::vector<scrFloor*> floorsFrom(int first, int last) {
    std::vector<scrFloor*> out;
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!lm) return out;
    for (int i = std::max(first, 0); i <= last && i < lm->floorCount(); ++i)
        if (scrFloor* f = lm->floorAt(i)) out.push_back(f);
    return out;
}

}  // namespace

namespace setpiece {

void RegisterTemplates() {
    const KvConstants& k = KvConstants::data();
    struct T { std::string name; const char* sprite; int order; };
    for (const T& t : {T{k.prefab_butterfly, "set_butterfly", 20}, T{k.prefab_PA_diamond, "set_diamond", 15},
                       T{k.prefab_PA_circle, "set_ring", 15}, T{k.prefab_PA_heart, "set_heart", 16},
                       T{k.prefab_options_shape, "sprite_options_circle", 18}}) {
        // Skipping names already registered makes a repeated call harmless.
        if (t.name.empty() || Templates::has(t.name)) continue;
        // The factory outlives this loop and its list, so it captures its own copies and not a
        // reference to t. The sprite pointer can be copied as it is because it points to a string
        // literal.
        const std::string name = t.name;
        const char* sprite = t.sprite;
        const int order = t.order;
        Templates::registerTemplate(name, [name, sprite, order](Transform* parent) {
            GameObject* go = spriteTemplate(name.c_str(), sprite, order);
            if (parent) go->transform().setParent(parent, false);
            return go;
        });
    }
}

// At 120 beats a minute, tile speed 2 and pitch 1 this is 60 / 240 = 0.25 seconds. Without a
// conductor the tempo is taken as 100, and without a tile the speed as 1.
float BeatSeconds(const scrFloor* floor) {
    scrConductor* c = scrConductor::instance();
    const float bpm = c ? c->bpm : 100.0f, speed = floor ? floor->speed : 1.0f;
    return 60.0f / (bpm * speed) / pitchNow();
}

}  // namespace setpiece

// --- goat ----------------------------------------------------------------------

void ffxActivateGoat::doEffect() {
    const float b = setpiece::BeatSeconds(floor.get());
    if (SpriteRenderer* eyes = goatEyes.get()) {
        // The turn is appended to the eyes' fade, so it begins half a beat in and ends at one and
        // a half beats. The light's fade is separate and runs alongside the eyes.
        Sequence s = tween::sequence();
        s.append(fadeSprite(eyes, 1, b / 2).setEase(Ease::Flash, 3));
        if (GameObject* g = goatTrans.get())
            s.append(tween::rotate(g->transform(), {0, 0, targetAngle}, b).setEase(Ease::OutCubic));
    }
    if (SpriteRenderer* light = goatLight.get()) fadeSprite(light, 0.3f, b / 2).setEase(Ease::Flash, 3);
}

// --- butterflies ---------------------------------------------------------------

void ffxButterflyCircle::BindReferences() {
    ffxBase::BindReferences();
    butterflyPrefab = KvConstants::data().prefab_butterfly;
}

void ffxButterflyCircle::doEffect() {
    // Returns before the step angle is worked out, so StepDegrees is not asked to divide a circle
    // among none.
    if (butterflyCount <= 0) return;
    const Vec3 p = transform().position();
    const float pitch = pitchNow(), step = float(StepDegrees(butterflyCount));
    for (int k = 0; k < butterflyCount; ++k) {
        Color c = butterflyColor;
        // Random colours win over planet colours when both are set. Planet colours alternate, with
        // even butterflies taking the player colour for true.
        if (randomColor)
            c = Color::fromHSV(ambient::Random01(), 1, 1);
        else if (planetColors)
            c = Persistence::GetPlayerColor(k % 2 == 0);
        GameObject* fly = make(butterflyPrefab, p);
        // The butterflies share one template, so if it is missing for one the rest would fail too.
        if (!fly) return;
        if (auto* r = fly->getComponent<SpriteRenderer>()) r->setColor(c);
        // Spreads the butterflies on a circle of radius 3 around the start: with a step of 90
        // degrees, the second one flies to 3 units straight above it.
        const Vec3 d = p + Quat::euler(0, 0, float(k) * step) * Vec3{3, 0, 0};
        Handle<GameObject> h(fly);
        Sequence s = tween::sequence();
        s.append(tween::move(fly->transform(), d, 0.75f / pitch).setEase(Ease::OutExpo));
        s.append(tween::move(fly->transform(), {d.x, p.y + d.y + 50, d.z}, 3 / pitch).setEase(Ease::InSine));
        // Runs once both moves are over, 3.75 seconds after the start at pitch 1.
        s.appendCallback([h] { if (GameObject* g = h.get()) GameObject::destroy(g); });
        s.setTarget(fly);
    }
}

void scrButterfliesOnFail::update() {
    scrController* ctl = scrController::instance();
    // Polls until the controller reaches Fail2, then acts once: the component removes itself below
    // even when there was no planet or tile to burst from.
    if (!ctl || ctl->GetState() != States::Fail2) return;
    scrPlanet* p = ctl->chosenplanet.get();
    scrFloor* f = p ? p->currfloor.get() : nullptr;
    if (f) {
        auto* b = f->gameObject()->addComponent<ffxButterflyCircle>();
        b->planetColors = true;
        b->doEffect();
    }
    GameObject::destroy(this);
}

// --- rat -----------------------------------------------------------------------

Handle<SpriteRenderer>& ffxDamageRat::ratObj() {
    // One handle serves all instances of the effect. start looks the rat up by name only while the
    // handle is empty, so later instances reuse the first find.
    static Handle<SpriteRenderer> h;
    return h;
}

void ffxDamageRat::start() {
    if (ratObj()) return;
    if (GameObject* r = GameObject::find("ratking1")) ratObj() = r->getComponent<SpriteRenderer>();
}

void ffxDamageRat::doEffect() {
    SpriteRenderer* rat = ratObj().get();
    GameObject* into = target.get();
    if (!rat || !into || !floor) return;
    scrConductor* c = scrConductor::instance();
    if (!c) {
        Log::info("cond: null");
        return;
    }
    // Four beats with a crotchet of 0.6 seconds, speed 2 and pitch 1 last 1.2 seconds.
    const float d = durationBeats * float(c->crotchetAtStart) / (floor->speed * pitchNow());
    // Takes the tiles just before this one, floorCount + 1 of them: from tile 10 with a floorCount
    // of 3, tiles 6 to 9. Those before the level's start are left out.
    for (scrFloor* f : floorsFrom(floor->seqID - 1 - floorCount, floor->seqID - 1)) {
        targetFloors.emplace_back(f);
        // The tile keeps its place in the world when it gets its new parent. The move to local
        // zero then draws it into the target, even if the target moves meanwhile.
        f->transform().setParent(&into->transform(), true);
        tween::moveLocal(f->transform(), {0, 0, 0}, d).setEase(Ease::InCubic);
        tween::rotateLocal(f->transform(), {0, 0, float(int(rnd(-180, 180)))}, d).setEase(Ease::InCubic);
        f->MoveToBack();
    }
    Handle<ffxDamageRat> self(this);
    const float quarter = float(c->crotchet) / 4;
    // The delay equals the length of the tile tweens, so the tiles vanish and the rat flashes just
    // as they arrive. Scaling them to zero hides them without destroying level tiles.
    tween::delayedCall(d, [self, quarter] {
        ffxDamageRat* me = self.get();
        if (!me) return;
        for (auto& h : me->targetFloors)
            if (scrFloor* f = h.get()) f->transform().setLocalScale({0, 0, 0});
        if (SpriteRenderer* r = ratObj().get()) {
            setFlash(r, 1);
            tweenFlash(r, 0, quarter).setUpdate(true);
        }
        if (GameObject* t = me->target.get())
            tween::shakePosition(t->transform(), quarter, {1, 1, 1}, 100, 90, true);
    }).setTarget(this);
}

// --- light bridge --------------------------------------------------------------

void ffxLightBridge::BindReferences() {
    ffxBase::BindReferences();
    if (!floor) return;
    // Emptied first so that binding again does not list the tiles twice.
    floors.clear();
    // From tile 10 with tilesAhead 2 and tileRange 3 this covers tiles 12 to 15, both ends
    // included.
    for (scrFloor* f : floorsFrom(floor->seqID + tilesAhead, floor->seqID + tilesAhead + tileRange)) {
        floors.emplace_back(f);
        SpriteRenderer* r = f->floorsprite.get();
        setFlash(r, brightness);
        // A bridge that will light up starts transparent here; doEffect keeps that alpha and fades
        // it to 1.
        if (!turnOff && r) {
            Color c = r->color();
            c.a = 0;
            r->setColor(c);
        }
    }
}

void ffxLightBridge::doEffect() {
    scrConductor* c = scrConductor::instance();
    const float b = 60.0f / ((c ? c->bpm : 100.0f) * (floor ? floor->speed : 1.0f));
    for (auto& h : floors) {
        scrFloor* f = h.get();
        if (!f) continue;
        SpriteRenderer* r = f->floorsprite.get();
        if (!r) continue;
        Color col = color;
        // Takes over only the new hue and keeps the current alpha, so the tile does not jump
        // before its fade starts.
        col.a = r->color().a;
        r->setColor(col);
        fadeSprite(r, turnOff ? 0.0f : 1.0f, b).setEase(Ease::Flash, 5);
        if (turnOff) {
            for (SpriteRenderer* g : {f->topglow.get(), f->bottomglow.get()})
                if (g) fadeSprite(g, 0, b).setEase(Ease::Flash, 5);
            f->dontChangeMySprite = true;
        }
    }
}

// --- menu speed floor ------------------------------------------------------------

void ffxMenuPlanetSpeedChange::BindReferences() {
    ffxBase::BindReferences();
    scrFloor* f = floor.get();
    if (!f) return;
    f->dontChangeMySprite = true;
    for (SpriteRenderer* g : {f->topglow.get(), f->bottomglow.get()})
        if (g) g->setColor(Color::clear());
    // The icon tells what the next landing will do. The floor begins with the rabbit, matching a
    // normal speed of 1.
    f->floorIcon = FloorIcon::Rabbit;
    f->UpdateIconSprite();
}

void ffxMenuPlanetSpeedChange::doEffect() {
    scrController* ctl = scrController::instance();
    scrFloor* f = floor.get();
    if (!ctl || !f) return;
    scrConductor* c = scrConductor::instance();
    AudioSource* song2 = c ? c->song2.get() : nullptr;
    // Works as a toggle on the controller's speed: 1 becomes 2, and anything else goes back to 1.
    // The exact comparison holds because 1 and 2 are stored without rounding.
    const bool slowDown = ctl->speed != 1.0;
    ctl->speed = slowDown ? 1.0 : 2.0;
    f->floorIcon = slowDown ? FloorIcon::Rabbit : FloorIcon::Snail;
    // The second song fades in to 0.7 with the double speed and out with the normal one. Without
    // that source the speed and icon still change.
    if (song2) {
        Handle<AudioSource> h(song2);
        tween::to([h] { return h ? h->volume() : 0.0f; }, [h](float v) { if (AudioSource* s = h.get()) s->setVolume(v); },
                  slowDown ? 0.0f : 0.7f, 0.2f)
            .setTarget(song2);
    }
    f->UpdateIconSprite();
}

// --- diamonds --------------------------------------------------------------------

void ffxPADiamond::BindReferences() {
    ffxBase::BindReferences();
    const KvConstants& k = KvConstants::data();
    diamondPrefab = k.prefab_PA_diamond;
    circlePrefab = k.prefab_PA_circle;
    heartPrefab = k.prefab_PA_heart;
}

void ffxPADiamond::doEffect() {
    const float u = 1 / pitchNow();
    const Vec3 p = transform().position();
    // Grows a shape from nothing while a delayed fade hides it before the growth is done. For the
    // plain diamond at pitch 1, growth takes 3 seconds but the fade runs from second 1 to second
    // 2. Capturing by reference is fine because the lambda is only called before doEffect returns.
    auto burst = [&](const std::string& tpl, Quat rot, float size, float scaleTime, float fadeTime, float fadeDelay) {
        GameObject* go = make(tpl, p, rot);
        if (!go) return;
        go->transform().setLocalScale({0, 0, 1});
        tween::scale(go->transform(), Vec3{size, size, 1}, scaleTime).setEase(Ease::OutExpo);
        if (auto* r = go->getComponent<SpriteRenderer>()) fadeSprite(r, 0, fadeTime).setDelay(fadeDelay);
    };
    if (!hideDiamond) burst(diamondPrefab, transform().rotation(), 1, 3 * u, u, u);
    if (doubleDiamond) burst(diamondPrefab, transform().rotation(), 1.5f, 2.5f * u, u, 0.75f * u);
    if (circle) burst(circlePrefab, Quat::identity(), 1, 10 * u, 2 * u, u);
    if (heart) make(heartPrefab, p + Vec3{0, 0.5f, 0});
}

void ffxRatPhase::doEffect() {
    SpriteRenderer* t = target.get();
    if (!t) return;
    if (newSprite) t->setSprite(newSprite);
    // The search also returns the target's own renderer, which is skipped so that only its
    // children take the eye colour.
    for (SpriteRenderer* r : t->gameObject()->getComponentsInChildren<SpriteRenderer>())
        if (r != t) r->setColor(newEyeColor);
}

// --- tractor beam ----------------------------------------------------------------

void ffxTractorbeamFloors::doEffect() {
    if (!floor) return;
    // Only the origin spreads the effect, to the next tileRange tiles: from tile 5 with a range of
    // 3, tiles 6, 7 and 8. The copies are marked as not the origin, or each would seed further
    // tiles when triggered.
    if (origin)
        for (scrFloor* f : floorsFrom(floor->seqID + 1, floor->seqID + tileRange)) {
            auto* copy = f->gameObject()->addComponent<ffxTractorbeamFloors>();
            copy->origin = false;
            copy->tractorbeamSource = tractorbeamSource;
        }
    abduct();
}

// Needs a floor, which doEffect has checked.
void ffxTractorbeamFloors::abduct() {
    scrConductor* c = scrConductor::instance();
    const float b = float(c ? c->crotchetAtStart : 0.6) / (floor->speed * pitchNow());
    // Drawn once per tile, so neighbours come loose at different moments. With a beat of 0.6
    // seconds the wait is 1.2 to 3.6, the shake 0.6 to 1.2 and the pull 0.3 to 1.2 seconds.
    const float delay = rnd(2 * b, 6 * b), shakeTime = rnd(b, 2 * b), dur = rnd(0.5f * b, 2 * b);
    Handle<ffxTractorbeamFloors> self(this);
    tween::delayedCall(delay, [self, shakeTime, dur] {
        ffxTractorbeamFloors* me = self.get();
        scrFloor* f = me ? me->floor.get() : nullptr;
        if (!f) return;
        Handle<scrFloor> fh(f);
        tween::shakeRotation(f->transform(), shakeTime, {0, 0, 45}, 50, 90, false).onComplete([self, fh, dur] {
            // Time has passed since the shake began, so both the effect and the tile are looked up
            // again.
            ffxTractorbeamFloors* me = self.get();
            scrFloor* f = fh.get();
            if (!me || !f) return;
            GameObject* src = me->tractorbeamSource.get();
            // The flight into the beam needs high quality and a living source; otherwise the tile
            // shrinks to nothing where it is. The turn after this branch applies to both.
            if (Persistence::GetVisualQuality() == VisualQuality::High && src) {
                f->transform().setParent(&src->transform(), true);
                tween::moveLocal(f->transform(), {0, 0, 0}, dur);
                scrController* ctl = scrController::instance();
                if (ctl && ctl->currFloor() == f && ctl->GetState() == States::Fail2) {
                    // When the failed player's own tile is taken, the source leaves too. Its
                    // running tweens are stopped first so they don't fight the exit, which waits
                    // until the tile has arrived and then carries it along as a child.
                    Tweens::kill(&src->transform());
                    Handle<GameObject> sh(src);
                    tween::delayedCall(dur, [sh] {
                        if (GameObject* s = sh.get()) {
                            const Vec3 lp = s->transform().localPosition();
                            tween::moveLocal(s->transform(), {lp.x, 20, lp.z}, 1).setEase(Ease::InBack);
                        }
                    });
                }
            } else {
                tween::scale(f->transform(), Vec3{0, 0, 0}, dur).setEase(Ease::InExpo);
            }
            tween::rotateLocal(f->transform(), {0, 0, rnd(-75, 75)}, dur);
        });
    }).setTarget(this);
}

// --- options level -----------------------------------------------------------------

namespace {
bool lowQuality() { return Persistence::GetVisualQuality() == VisualQuality::Low; }
}  // namespace

void ffxSetOptionsIcons::BindReferences() {
    ffxPlusBase::BindReferences();
    hifiEffect = true;
    if (!lowQuality()) opWinRef = scrOptionsWindows::opWinRef();
}

void ffxSetOptionsIcons::StartEffect() {
    if (lowQuality()) return;
    // Looked up again because binding skips this at low quality, which may have changed since, or
    // may have found no windows.
    if (!opWinRef) opWinRef = scrOptionsWindows::opWinRef();
    if (scrOptionsWindows* w = opWinRef.get()) w->SetIcons(shape, false);
}

void ffxOptionsShapeBlink::BindReferences() {
    ffxPlusBase::BindReferences();
    hifiEffect = true;
    if (!lowQuality()) opWinRef = scrOptionsWindows::opWinRef();
}

void ffxOptionsShapeBlink::StartEffect() {
    if (lowQuality()) return;
    if (!opWinRef) opWinRef = scrOptionsWindows::opWinRef();
    scrOptionsWindows* w = opWinRef.get();
    if (!w) return;
    w->SetIcons(OptionsShape::Cross, true);
    Handle<scrOptionsWindows> h(w);
    Sequence s = tween::sequence();
    // The cross is set once at the start above, then again every half second in a loop without
    // end. If the windows go away the callback does nothing.
    s.appendInterval(0.5f).appendCallback([h] { if (scrOptionsWindows* o = h.get()) o->SetIcons(OptionsShape::Cross, true); });
    s.setLoops(-1).setUpdate(true).setTarget(w);
}

// Rounds to a whole degree: 1.0472 radians is about 60.0001 and becomes 60.
float ffxSetOptionsText::AngleDegrees(double radians) { return float(std::nearbyint(radians * 57.29578)); }

void ffxSetOptionsText::BindReferences() {
    ffxPlusBase::BindReferences();
    hifiEffect = true;
}

void ffxSetOptionsText::StartEffect() {
    if (lowQuality()) return;
    scrController* ctl = scrController::instance();
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrFloor* cur = ctl ? ctl->currFloor() : nullptr;
    scrOptionsExperiencingText* t = experiencingText.get();
    // The last tile has no successor to show an angle for: with 10 tiles, tile 8 passes and tile 9
    // returns.
    if (!cur || !lm || !t || cur->seqID > lm->floorCount() - 2) return;
    if (scrFloor* next = lm->floorAt(cur->seqID + 1)) t->SetAngleText(AngleDegrees(next->angleLength));
}

void ffxSpawnOptionsShape::BindReferences() {
    ffxPlusBase::BindReferences();
    hifiEffect = true;
    const KvConstants& k = KvConstants::data();
    shapePrefab = k.prefab_options_shape;
    // An unnamed sprite stays empty, and StartEffect then leaves the template's own sprite on the
    // shape.
    auto load = [](const std::string& n) { return n.empty() ? nullptr : Resources::load<Sprite>(n); };
    circleSprite = load(k.sprite_options_circle);
    squareSprite = load(k.sprite_options_square);
    crossSprite = load(k.sprite_options_cross);
    plusSprite = load(k.sprite_options_plus);
}

void ffxSpawnOptionsShape::StartEffect() {
    if (lowQuality()) return;
    scrController* ctl = scrController::instance();
    scrPlanet* planet = ctl ? ctl->chosenplanet.get() : nullptr;
    if (!planet) return;
    GameObject* go = make(shapePrefab, planet->transform().position());
    if (!go) return;
    // Scatters the shape up to 4 units from the planet along each axis.
    go->transform().setPosition(go->transform().position() + Vec3{rnd(-4, 4), rnd(-4, 4), 0});
    const float s = rnd(2, 4);
    go->transform().setLocalScale({s, s, s});
    auto* r = go->getComponent<SpriteRenderer>();
    if (!r) return;
    // Indexed by the value of targetShape, so this order must match the order of the OptionsShape
    // values.
    const std::shared_ptr<Sprite> sprites[] = {circleSprite, squareSprite, crossSprite, plusSprite};
    const int i = int(targetShape);
    if (i >= 0 && i < 4 && sprites[i]) r->setSprite(sprites[i]);
    r->setColor(ambient::Random01() < 0.5f ? Color{1, 0, 0, 1} : Color{0, 1, 1, 1});
    float f = 1;
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrFloor* cur = ctl->currFloor();
    // The shape lasts twice the time between the next two tiles: entry times of 10 and 10.5 at
    // pitch 1 give 1 second. The check above makes sure both tiles exist; nearer the level's end
    // the fade takes 1 second.
    if (cur && lm && cur->seqID <= lm->floorCount() - 3)
        f = float(2 * (lm->floorAt(cur->seqID + 2)->entryTime - lm->floorAt(cur->seqID + 1)->entryTime)) / pitchNow();
    Handle<GameObject> h(go);
    fadeSprite(r, 0, f).onComplete([h] { if (GameObject* g = h.get()) GameObject::destroy(g); });
}

}  // namespace zt
