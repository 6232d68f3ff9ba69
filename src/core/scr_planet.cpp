/*
 * Turns the song position into the angle at which one planet circles the other, and gives the
 * planets and their rings their looks. Two planets refer to each other through `other`; the one
 * the controller has chosen is the pivot, and on each update it works out the angle and places its
 * partner. That angle is measured from snappedLastAngle, which the first-floor setup and the scrub
 * set together with the current floor and the exit angle. startSteps must have fetched the
 * controller and conductor before the pivot can move anything. Colours come from the saved player
 * colour or from a colour floor and spread through the body, ring, core and tail setters, with
 * gold and rainbow as special looks.
 */
#include "core/scr_planet.h"

#include <cmath>

#include "core/ffx_base.h"
#include "core/hit_feedback.h"
#include "core/play_setup.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// The tolerance absorbs rounding in stored colours yet is far below one byte step (1/255, about
// 0.0039), so neighbouring byte colours remain distinct. Alpha must match too.
bool sameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

}  // namespace

// Without a controller the larger value is used, the same fallback startSteps gives
// cosmeticRadius. The orbit is drawn with cosmeticRadius, not with this.
float scrPlanet::radius() const {
    scrController* c = controller.get();
    return (!c || c->isbigtiles) ? 1.5f : 1.0f;
}

// False until startSteps has fetched the controller, so Update_RefreshAngles does nothing before
// then.
bool scrPlanet::isChosen() const {
    scrController* c = controller.get();
    return c && c->chosenplanet.get() == this;
}

double scrPlanet::visualAngle() const { return angle + scrConductor::calibration_v() - scrConductor::calibration_i(); }

void scrPlanet::awake() {
    Startup();
    // The object's name decides the identity: it selects the default colour and also which saved
    // player colour is read and written, so renaming the object can swap both.
    isRed = gameObject()->name().find("Red") != std::string::npos;
    redPlanet = isRed ? this : other.get();
    bluePlanet = isRed ? other.get() : this;
    if (!source) source = gameObject()->getOrAddComponent<AudioSource>();
    // The order is fixed by playClip's callers: PreDie plays index 0 and Die plays index 1. Clips
    // that are already assigned are kept.
    if (audioClips.empty())
        for (const char* name : {"Audio/sndPlanetFall", "Audio/sndPlanetBurst"})
            audioClips.push_back(Resources::load<AudioClip>(name));
}

void scrPlanet::playClip(size_t index) {
    AudioSource* s = source.get();
    if (!s || index >= audioClips.size() || !audioClips[index]) return;
    s->setClip(audioClips[index]);
    s->play();
}

void scrPlanet::start() { startSteps(); }

// Shared by the first start and by Rewind, so it has to stand being run again. The saved colour is
// not loaded in the level editor unless a custom level is open.
void scrPlanet::startSteps() {
    if (!isLevelEditor() || isCustomLevel()) LoadPlanetColor();
    controller = scrController::instance();
    conductor = scrConductor::instance();
    camy = scrCamera::instance();
    cosmeticRadius = controller ? controller->startRadius() : 1.5f;
    hifi = Persistence::GetVisualQuality() == VisualQuality::High;
}

void scrPlanet::Rewind() {
    Revive();
    // targetExitAngle keeps its old value here. The easing that reads it is skipped while
    // currfloor is null, and both floor setups write it again.
    angle = snappedLastAngle = 0;
    currfloor.reset();
    startSteps();
}

void scrPlanet::Revive() {
    dead = false;
    if (SpriteRenderer* s = sprite.get()) s->setEnabled(true);
    if (SpriteRenderer* r = ring.get()) r->setEnabled(true);
    if (SpriteRenderer* g = glow.get()) g->setEnabled(true);
    // The core is started on either planet here; the next update stops it again on the one that is
    // not the pivot.
    for (auto* ps : {tailParticles.get(), coreParticles.get(), sparks.get()})
        if (ps) ps->play();
    if (SpriteRenderer* d = deathExplosion.get()) d->gameObject()->setActive(false);
}

// Hides the planet without setting `dead` or removing the object, so Revive can show it again.
// Particle systems are gathered from the children, which also reaches those no field refers to.
void scrPlanet::Destroy() {
    if (SpriteRenderer* s = sprite.get()) s->setEnabled(false);
    if (SpriteRenderer* r = ring.get()) r->setEnabled(false);
    if (SpriteRenderer* g = glow.get()) g->setEnabled(false);
    for (ParticleSystem* ps : gameObject()->getComponentsInChildren<ParticleSystem>()) ps->stop(true);
    if (SpriteRenderer* d = deathExplosion.get()) {
        Tweens::kill(static_cast<const Object*>(d));
        d->gameObject()->setActive(false);
    }
}

void scrPlanet::update() {
    if (dummyPlanets) return;
    // The core glows around the pivot only.
    if (ParticleSystem* core = coreParticles.get(); core && !dead && core->isEmitting() != isChosen()) {
        // The test above lets this run only when emission and role disagree, so play and stop are
        // called on a change of pivot and not every frame. A dead planet is left out, or its core
        // would light up again after Die.
        if (isChosen()) core->play();
        else core->stop();
    }
    Vec3 s = transform().localScale();
    // Any other x or y scale is overwritten at the next update. scrRing reads this x when it sizes
    // itself.
    transform().setLocalScale({0.9f, 0.9f, s.z});
    Update_RefreshAngles();
    scrController* c = controller.get();
    // A floor that moves carries the pivot with it. The partner needs no such step, since its
    // place is derived from the pivot.
    if (c && c->stickToFloor && isChosen())
        if (scrFloor* f = currfloor.get()) transform().setPosition(f->transform().position());
}

// Works out the pivot's angle and places the partner on the orbit; the pivot's own transform is
// only read. A zero crotchet is turned away because the angle is divided by it.
void scrPlanet::Update_RefreshAngles() {
    if (!isChosen()) return;
    scrConductor* cond = conductor.get();
    scrController* ctl = controller.get();
    scrPlanet* partner = other.get();
    if (!cond || !ctl || !partner || cond->crotchet == 0) return;

    const double dir = ctl->isCW ? 1.0 : -1.0;
    if (GCS::d_stationary) {
        // In stationary mode the song is ignored and the arrow keys turn the orbit by 0.1 radians
        // per call.
        if (Input::getKey(Key::DownArrow)) angle += 0.1;
        if (Input::getKey(Key::UpArrow)) angle -= 0.1;
    } else {
        // One beat is half a turn. With a crotchet of 0.5 s, speed 1 and clockwise motion, 0.25 s
        // after the last hit adds half of pi. Computing from the last hit instead of adding per
        // frame keeps uneven frame times from building up an error.
        angle = snappedLastAngle + (cond->songposition_minusi() - cond->lastHit) / cond->crotchet * zt::kPi * ctl->speed * dir;
        shouldPrint = false;
    }

    // Easing and floor rotation act on this copy only. `angle` keeps the plain, linear value for
    // whoever reads it.
    float a = float(angle);
    if (scrFloor* f = currfloor.get()) {
        if (ctl->rotationEase != Ease::Linear) {
            // EasedAngle does not know the floor, so whether the song has yet to reach it is
            // decided here.
            const bool before = cond->songposition_minusi() < f->entryTime;
            float e = scrMisc::EasedAngle(float(snappedLastAngle), float(targetExitAngle), a, ctl->rotationEase,
                                          ctl->rotationEaseParts, ctl->isCW, before);
            // An infinite or NaN result would put the partner at an invalid position, so the
            // linear angle stands for that frame.
            if (std::isfinite(e)) a = e;
        }
        // Turns the orbit along with a floor that has rotated since the start. Angles grow
        // clockwise, so a floor turned by +90 degrees takes about 1.5708 off and swings the
        // partner counter-clockwise.
        if (ctl->stickToFloor) a -= (f->transform().eulerAngles().z - f->startRot.z) * float(zt::kPi) / 180.0f;
    }
    const Vec3 p = transform().position();
    // In 3D the orbit lies in the x-z plane, keeps the pivot's height and uses the plain angle. In
    // 2D the eased angle applies: 0 puts the partner straight above the pivot, half of pi to its
    // right.
    if (is3D)
        partner->transform().setPosition({p.x + float(std::sin(angle)) * cosmeticRadius, p.y,
                                          p.z + float(std::cos(angle)) * cosmeticRadius});
    else
        partner->transform().setPosition({p.x + std::sin(a) * cosmeticRadius, p.y + std::cos(a) * cosmeticRadius, p.z});
}

void scrPlanet::FirstFloorAngleSetup() {
    scrConductor* cond = conductor ? conductor.get() : scrConductor::instance();
    const int ticks = cond ? cond->countdownTicks : 4;
    // An odd countdown starts the partner on the left (3/2 pi), an even one on the right (1/2 pi).
    // The two are half a turn apart, which is the distance of one beat. Without a conductor four
    // ticks are assumed, giving the right side.
    snappedLastAngle = (ticks % 2 == 1) ? 4.71238899230957 : 1.5707963705062866;
    scrLevelMaker* lm = scrLevelMaker::instance();
    // On these early exits the start angle is already set, while the floor and exit angle keep
    // their former values.
    if (!lm || lm->floorCount() == 0) {
        Log::dev("some stuff is null");
        return;
    }
    scrFloor* f = lm->floorAt(0);
    if (!f) {
        Log::dev("scrPlanet.FixCurrFloor() didn't find a nearby scrFloor.");
        return;
    }
    currfloor = f;
    targetExitAngle = snappedLastAngle + f->angleLength;
}

// Puts the planet and the controller in the state they have on reaching the given floor. A
// windbackNum of -1 means no lead-in; otherwise the orbit is turned back so that play can begin
// from that earlier floor. With movePos false the planet stays where it is.
void scrPlanet::ScrubToFloorNumber(int floorNum, int windbackNum, bool movePos) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrController* ctl = controller ? controller.get() : scrController::instance();
    scrConductor* cond = conductor ? conductor.get() : scrConductor::instance();
    // Checked before anything is written, so a bad number leaves the planet and controller
    // untouched.
    if (!lm || floorNum < 0 || floorNum >= lm->floorCount()) {
        Log::error("Trying to scrub past last tile. Is CustomCheckpoint ticked by accident in LevelSwitcher?");
        return;
    }
    scrFloor* f = lm->floorAt(floorNum);
    currfloor = f;
    if (ctl) ctl->currentSeqID = floorNum;
    if (movePos) transform().setPosition(f->transform().position());
    snappedLastAngle = f->entryangle;
    if (ctl) {
        ctl->isCW = !f->isCCW;
        ctl->rotationEase = f->planetEase;
        ctl->rotationEaseParts = f->planetEaseParts;
    }
    // Counter-clockwise floors run the angle downwards: entering at pi/2 with a length of pi, the
    // exit is at -pi/2.
    const double sign = f->isCCW ? -1.0 : 1.0;
    targetExitAngle = snappedLastAngle + f->angleLength * sign;
    if (windbackNum != -1 && cond)
        if (scrFloor* w = lm->floorAt(windbackNum)) {
            // The time between the two floors, converted to an angle at the target floor's tempo,
            // is taken off against the direction of travel. If it comes to pi on a clockwise floor
            // entered at pi/2, the orbit starts at -pi/2. targetExitAngle was computed earlier on
            // purpose, as it must be measured from the true entry angle.
            const double d = scrMisc::TimeToAngleInRad(f->entryTimePitchAdj - w->entryTimePitchAdj,
                                                       double(cond->bpm) * f->speed, cond->pitch(), false);
            snappedLastAngle -= d * sign;
        }
    // Comes after the direction, easing and angles are set, since it reads them all. It has no
    // effect unless this planet is the pivot.
    Update_RefreshAngles();
    // Conditional effects stay in force until another floor changes them, so the nearest change at
    // or before the target decides. With changes on floors 3 and 7, a scrub to 9 takes those of 7.
    if (ctl)
        for (int k = floorNum; k >= 1; --k) {
            scrFloor* g = lm->floorAt(k);
            if (!g || !g->hasConditionalChange) continue;
            ctl->perfectEffects = g->perfectEffects;
            ctl->hitEffects = g->hitEffects;
            ctl->barelyEffects = g->barelyEffects;
            ctl->missEffects = g->missEffects;
            ctl->lossEffects = g->lossEffects;
            break;
        }
}

void scrPlanet::PreDie() {
    if (GCS::playDeathSound) playClip(0);
}

void scrPlanet::Die() {
    scrController* c = scrController::instance();
    // Only the pivot makes a sound, so letting both planets die plays it once.
    if (c && c->chosenplanet.get() == this) {
        if (GCS::playDeathSound) playClip(1);
        if (GCS::playWilhelm)
            if (scrConductor* k = scrConductor::instance()) k->PlaySfx(7, 0.6f, true);
    }
    // Must precede the early return below: update checks this flag before it restarts the core.
    dead = true;
    // A floor that shows the fall itself keeps the planet in view at high quality.
    if (scrFloor* f = currfloor.get(); f && Persistence::GetVisualQuality() == VisualQuality::High &&
                                       f->gameObject()->getComponentInChildren<ShowsPlanetFall>())
        return;
    for (auto* ps : {tailParticles.get(), coreParticles.get(), sparks.get()})
        if (ps) ps->stop();
    if (SpriteRenderer* s = sprite.get()) s->setEnabled(false);
    if (SpriteRenderer* r = ring.get()) r->setEnabled(false);
    if (SpriteRenderer* g = glow.get()) g->setEnabled(false);
    if (SpriteRenderer* d = deathExplosion.get()) {
        GameObject* go = d->gameObject();
        go->setActive(true);
        go->transform().setLocalScale({0.2f, 0.2f, 1});
        Color c = tailColor;
        // The previous burst faded the alpha to 0, so it has to be raised again on each death. The
        // burst then grows from 0.2 to 2.2 while it fades, both over 0.6 s.
        c.a = 0.9f;
        d->setColor(c);
        Handle<SpriteRenderer> h(d);
        Transform* t = &go->transform();
        tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{2.2f, 2.2f, 1}, 0.6f)
            .setEase(Ease::OutQuad)
            .setTarget(t);
        // The renderer is the target of this tween, which lets Destroy end the fade by killing
        // tweens on that renderer.
        tween::fade([h] { return h ? h->color() : Color::clear(); },
                    [h](Color c) { if (SpriteRenderer* r = h.get()) r->setColor(c); }, 0.0f, 0.6f)
            .setTarget(static_cast<const Object*>(d));
    }
}

// Called on the pivot, this marks the spot where the orbiting partner is at the moment of the
// miss. Callers must expect null: the template may be unset, fail to instantiate or lack the
// component. The new object is not kept here.
scrMissIndicator* scrPlanet::MarkMiss() {
    scrController* ctl = controller.get();
    scrPlanet* partner = other.get();
    if (!ctl || !partner || !Templates::has(ctl->missIndicator)) return nullptr;
    GameObject* go = Templates::instantiate(ctl->missIndicator);
    if (!go) return nullptr;
    go->transform().setPosition(partner->transform().position());
    go->transform().setRotation(Quat{});
    return go->getComponent<scrMissIndicator>();
}

// ---------------------------------------------------------------- colours

Color scrPlanet::ownDefault() const { return isRed ? kRed : kBlue; }

void scrPlanet::setBodyColor(Color c) {
    if (SpriteRenderer* s = sprite.get()) s->setColor(c);
}

// The ring has a fixed alpha of 0.4 whatever the colour's own alpha. The glow and the death burst
// keep the alpha they already have.
void scrPlanet::SetRingColor(Color c) {
    if (SpriteRenderer* r = ring.get()) r->setColor({c.r, c.g, c.b, 0.4f});
}

void scrPlanet::SetCoreColor(Color c) {
    if (SpriteRenderer* g = glow.get()) g->setColor({c.r, c.g, c.b, g->color().a});
    SetParticleSystemColor(coreParticles.get(), c, c);
}

void scrPlanet::SetTailColor(Color c) {
    // Remembered because Die tints its burst from it.
    tailColor = c;
    SetParticleSystemColor(tailParticles.get(), c, TailStartColor(c));
    if (SpriteRenderer* d = deathExplosion.get()) d->setColor({c.r, c.g, c.b, d->color().a});
}

// Half toward white rather than half toward black: the tail must read against
// the dark backdrops of our levels.
Color scrPlanet::TailStartColor(Color c) { return lerp(c, Color::white(), 0.5f); }

void scrPlanet::SetParticleSystemColor(ParticleSystem* ps, Color base, Color start) {
    if (!ps) return;
    // Each particle takes a random blend between the colour and the colour
    // taken 40% toward black, starting at alpha 0.4 to 0.6, and dims to 60%
    // as it fades out.
    const Color dark = lerp(base, Color::black(), 0.4f);
    // Multiplying by the base keeps the lightened start colour from washing it out. Base red (1,
    // 0, 0) has the start colour (1, 0.5, 0.5), yet the products are (1, 0, 0) at alpha 0.4 and
    // (0.6, 0, 0) at alpha 0.6.
    auto mul = [](Color a, Color b, float alpha) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, alpha}; };
    ps->startColor = Gradient::between(mul(start, base, 0.4f), mul(start, dark, 0.6f));
    ps->colorOverLifetime = Gradient::between(Color::white(), Color{0.6f, 0.6f, 0.6f, 0});
}

// The rainbow has to stop first, or its next step would paint over the colour. The tail is left to
// the caller, as some looks give it a colour of its own.
void scrPlanet::SetPlanetColor(Color c) {
    SetRainbow(false);
    setBodyColor(c);
    SetRingColor(c);
    SetCoreColor(c);
}

// Only takes off the gold look. A running rainbow goes on and no colour is set, so callers follow
// up with one.
void scrPlanet::EnableCustomColor() {
    if (goldLook) RemoveGold();
}

// Takes -1 for the planet's own default, 0 for red and 1 for blue. Any other value leaves a white
// body with the ring, core and tail unchanged.
void scrPlanet::DisableCustomColor(int defaultColor) {
    SetRainbow(false);
    if (goldLook) RemoveGold();
    setBodyColor(Color::white());
    Color c;
    switch (defaultColor) {
        case -1: c = ownDefault(); break;
        case 0: c = kRed; break;
        case 1: c = kBlue; break;
        default: return;
    }
    setBodyColor(c);
    SetRingColor(c);
    // With -1 the core keeps its colour; SetColor uses that value just before SwitchToGold, which
    // paints the core itself.
    if (defaultColor != -1) SetCoreColor(c);
    SetTailColor(c);
}

// Does not stop a rainbow, which would overwrite the gold on its next step. Both callers here end
// it beforehand.
void scrPlanet::SwitchToGold() {
    goldLook = true;
    const Color gold = Color::fromBytes(255, 205, 60);
    setBodyColor(gold);
    SetRingColor(gold);
    SetCoreColor(gold);
    SetTailColor(gold);
    // The gold planet's own look: a bright facet over the body and a steady
    // shower of pale sparks.
    if (GameObject* g = goldPlanet.get()) g->setActive(true);
    if (ParticleSystem* s = sparks.get()) {
        s->rateOverTime = 24;
        SetParticleSystemColor(s, Color::fromBytes(255, 240, 170), Color::white());
    }
}

// Resets the facet and the sparks only. Body, ring, core and tail stay gold until the caller
// paints them.
void scrPlanet::RemoveGold() {
    goldLook = false;
    if (GameObject* g = goldPlanet.get()) g->setActive(false);
    if (ParticleSystem* s = sparks.get()) {
        s->rateOverTime = 6;
        SetParticleSystemColor(s, Color::white(), Color::white());
    }
}

void scrPlanet::SetRainbow(bool enabled) {
    if (!enabled) {
        rainbowSeq.kill();
        return;
    }
    // Asking again while the cycle runs must not restart it, or the colour would jump back to red.
    if (rainbowSeq.isActive()) return;
    setBodyColor(kRed);
    Handle<scrPlanet> self(this);
    Handle<SpriteRenderer> body = sprite;
    Sequence seq = tween::sequence();
    // Ten steps of 0.1 in hue at half a second each make a five-second cycle. The last hue, 1.0,
    // is written as 0, so the cycle ends on the red it began with and the restart shows no jump.
    for (int i = 1; i <= 10; ++i)
        seq.append(tween::to([body] { return body ? body->color() : Color::clear(); },
                             [body](Color c) { if (SpriteRenderer* s = body.get()) s->setColor(c); },
                             Color::fromHSV(float(i) * 0.1f >= 1.0f ? 0.0f : float(i) * 0.1f, 1, 1), 0.5f));
    seq.setLoops(-1, LoopType::Restart).setUpdate(true).setTarget(static_cast<const Object*>(this));
    // Only the body is tweened; ring, tail and core copy its current colour on each update. The
    // cycle ends itself once the ring is gone.
    seq.onUpdate([self] {
        scrPlanet* p = self.get();
        if (!p) return;
        if (!p->ring) {
            p->rainbowSeq.kill();
            return;
        }
        Color c = p->sprite ? p->sprite->color() : Color::white();
        p->SetRingColor(c);
        p->SetTailColor(c);
        p->SetCoreColor(c);
    });
    rainbowSeq = seq;
}

// Gold and rainbow are saved as marker colours, so the saved value is matched against those before
// it is treated as a colour to paint. The rainbow is stopped at the top because the gold branch
// does not do so itself.
void scrPlanet::LoadPlanetColor() {
    SetRainbow(false);
    const Color c = Persistence::GetPlayerColor(isRed);
    if (sameColor(c, goldColor) || GCS::d_forceGoldPlanets) {
        RemoveGold();
        SwitchToGold();
    } else if (sameColor(c, rainbowColor)) {
        EnableCustomColor();
        SetRainbow(true);
    } else if (sameColor(c, kRed)) {
        DisableCustomColor(0);
    } else if (sameColor(c, kBlue)) {
        DisableCustomColor(1);
    } else {
        EnableCustomColor();
        // Four known colours get a fixed body shade with a white or black tail; anything else uses
        // the saved colour for both.
        auto twoTone = [&](Color body, Color tail) {
            SetPlanetColor(body);
            SetTailColor(tail);
        };
        if (sameColor(c, transBlueColor))
            twoTone({0.3607843f, 0.7882353f, 0.9294118f, 1}, Color::white());
        else if (sameColor(c, transPinkColor))
            twoTone({0.9568627f, 0.6431373f, 0.7098039f, 1}, Color::white());
        else if (sameColor(c, nbYellowColor))
            twoTone({0.996f, 0.953f, 0.18f, 1}, Color::white());
        else if (sameColor(c, nbPurpleColor))
            twoTone({0.612f, 0.345f, 0.82f, 1}, Color::black());
        else
            twoTone(c, c);
    }
}

// Paints and saves in one step, so a later LoadPlanetColor finds the choice again. The save slot
// follows the planet, not the colour: the blue planet painted red stores red in the blue planet's
// slot.
void scrPlanet::SetColor(PlanetColor pc) {
    Log::dev("SetColor: " + enumName(pc));
    previousPaintedColor = pc;
    const Color c = KvConstants::data().GetPlanetColor(pc);
    switch (pc) {
        case PlanetColor::DefaultRed:
            DisableCustomColor(0);
            RemoveGold();
            Persistence::SetPlayerColor(kRed, isRed);
            break;
        case PlanetColor::DefaultBlue:
            DisableCustomColor(1);
            RemoveGold();
            Persistence::SetPlayerColor(kBlue, isRed);
            break;
        case PlanetColor::Gold:
            // Ends a running rainbow before the gold goes on.
            DisableCustomColor(-1);
            SwitchToGold();
            Persistence::SetPlayerColor(goldColor, isRed);
            break;
        case PlanetColor::Rainbow:
            EnableCustomColor();
            SetRainbow(true);
            Persistence::SetPlayerColor(rainbowColor, isRed);
            break;
        default:
            EnableCustomColor();
            SetPlanetColor(c);
            SetTailColor(c);
            Persistence::SetPlayerColor(c, isRed);
            break;
    }
}

// ---------------------------------------------------------------- colour floor

void scrColorPlanet::BindReferences() {
    ffxBase::BindReferences();
    if (scrFloor* f = floor.get()) {
        f->dontChangeMySprite = true;
        // Alpha 0 hides the two glows while their tint is kept.
        for (SpriteRenderer* g : {f->topglow.get(), f->bottomglow.get()})
            if (g) g->setColor({g->color().r, g->color().g, g->color().b, 0});
        // start gives up without a sprite, so this fallback is what lets a rainbow floor cycle
        // when none was assigned.
        if (!sprite) sprite = f->floorsprite;
    }
}

void scrColorPlanet::start() {
    // Floors of a single colour need no animation. A rainbow floor runs the same five-second hue
    // cycle as a rainbow planet, starting and ending on red.
    if (planetColor != PlanetColor::Rainbow || !sprite) return;
    Handle<SpriteRenderer> s = sprite;
    s->setColor(Color{1, 0, 0, 1});
    Sequence seq = tween::sequence();
    for (int i = 1; i <= 10; ++i)
        seq.append(tween::to([s] { return s ? s->color() : Color::clear(); },
                             [s](Color c) { if (SpriteRenderer* r = s.get()) r->setColor(c); },
                             Color::fromHSV(i == 10 ? 0.0f : float(i) * 0.1f, 1, 1), 0.5f));
    seq.setLoops(-1, LoopType::Restart).setUpdate(true).setTarget(static_cast<const Object*>(this));
    rainbow_ = seq;
}

void scrColorPlanet::doEffect() {
    scrController* ctl = scrController::instance();
    scrPlanet* pivot = ctl ? ctl->chosenplanet.get() : nullptr;
    // The pivot's partner is painted, not the pivot itself. Any missing link in the chain means no
    // effect.
    scrPlanet* landing = pivot ? pivot->other.get() : nullptr;
    // SetColor saves the colour; the menu's logo, which the menus build, takes
    // its colours from the saved ones.
    if (landing) landing->SetColor(planetColor);
}

// ---------------------------------------------------------------- ring

void scrRing::update() {
    scrPlanet* p = planet.get();
    scrController* ctl = scrController::instance();
    if (!p) return;
    // The ring turns with the orbit: negative about z while play is clockwise or there is no
    // controller, positive otherwise.
    const float spin = 30.0f * Time::deltaTime() * ((ctl && !ctl->isCW) ? 1.0f : -1.0f);
    transform().rotateZ(spin);
    const bool chosen = p->isChosen();
    // modeflag remembers the last role, so the scaling is set up once per change of pivot instead
    // of restarting every frame.
    if (chosen && !modeflag) {
        modeflag = true;
        // On ordinary tiles the planet's scale of 0.9 gives a ring scale of 1.1.
        const float s = (ctl && ctl->isbigtiles) ? 1.6f : 2.0f - p->transform().localScale().x;
        scaleStart = {0, 0, 0};
        scaleEnd = {s, s, s};
        scaletimer = 0;
    } else if (!chosen && modeflag) {
        modeflag = false;
        scaleStart = {1, 1, 1};
        scaleEnd = {0, 0, 0};
        scaletimer = 0;
    }
    scaletimer += Time::deltaTime();
    // A duration of zero jumps straight to the end scale and avoids the division. The timer keeps
    // growing afterwards, and the clamp holds the ring at its final size.
    const float t = scaleduration > 0 ? clamp01(scaletimer / scaleduration) : 1.0f;
    transform().setLocalScale(lerp(scaleStart, scaleEnd, t));
}

}  // namespace zt
