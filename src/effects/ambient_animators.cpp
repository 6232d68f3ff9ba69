/*
 * Runs small self-contained motions and looks for scenery. The bobbing and swinging pieces add up
 * song time from the conductor, while the drifting, spinning and flip-book pieces use frame time.
 * Several updates return early when nothing of theirs was seen, and a running clock is advanced
 * before that test. Jitter, shake and fade wait for a request instead; shakes and fades are handed
 * to tweens whose callbacks reach the component through a handle, since it may be gone by then.
 */
#include "effects/ambient_animators.h"

#include "platform/render/shader.h"

#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_misc.h"
#include "foundation/kv_constants.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace platform;

namespace ambient {

double SongTime() {
    scrConductor* c = scrConductor::instance();
    return c ? c->deltaSongPos * double(QorBase::d_speed()) : 0.0;
}

namespace {
// Walks the object and its active children without allocating: 1 when
// something was seen, 0 when something draws but none was seen, -1 when
// nothing draws.
int seen(const GameObject& go) {
    if (!go.activeInHierarchy()) return -1;
    int result = -1;
    for (const auto& c : go.components())
        if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
            // One visible renderer settles the answer, but a 0 has to wait, because a later
            // component or child may still be seen.
            if (r->isVisible()) return 1;
            result = 0;
        }
    for (Transform* ch : go.transform().children()) {
        const int s = seen(*ch->gameObject());
        if (s == 1) return 1;
        if (s == 0) result = 0;
    }
    return result;
}
}  // namespace

// A result of -1 passes as on screen, so an object with nothing to draw still gets its updates.
bool OnScreen(const GameObject& go) { return seen(go) != 0; }

// The game's one random stream, so a headless run repeats its scenery.
float Random01() { return scrMisc::Random01(); }

}  // namespace ambient

namespace {
float yOf(const Transform& t, bool local) { return local ? t.localPosition().y : t.position().y; }
void putY(Transform& t, bool local, float y) {
    if (local) {
        Vec3 p = t.localPosition();
        t.setLocalPosition({p.x, y, p.z});
    } else {
        Vec3 p = t.position();
        t.setPosition({p.x, y, p.z});
    }
}
}  // namespace

// --- floating and swinging ---------------------------------------------------

void scrGfxFloat::onEnable() {
    // The rest height is read on the first enable only. A second reading could fall in mid-bob and
    // shift the centre of the motion.
    if (started_) return;
    started_ = true;
    swingoffsetpct = ambient::Random01();
    starty = yOf(transform(), useLocalPos);
}

void scrGfxFloat::update() {
    // The clock runs ahead of the early return, so a piece that comes back into view is where the
    // song puts it, not where it stopped.
    c += ambient::SongTime();
    if (isPortalShaking || !ambient::OnScreen(*gameObject())) return;
    // The random offset spreads pieces over half a turn. With starty 2, amplitude 1 and offset
    // 0.5, c = 0 gives sin(pi/2) = 1 and a height of 3.
    const double wave = std::sin(c + double(swingoffsetpct) * zt::kPi);
    putY(transform(), useLocalPos, starty + amplitude * static_cast<float>(wave));
}

void scrGfxFloat::Shake() {
    isPortalShaking = true;
    shake_.kill(false);
    // The callback holds a handle rather than this, so a tween that ends after the component is
    // gone changes nothing.
    Handle<scrGfxFloat> self(this);
    auto done = [self] { if (scrGfxFloat* g = self.get()) g->isPortalShaking = false; };
    shake_ = tween::shakePosition(transform(), shakeDuration, Vec3{shakeStrength, 0, 0}, shakeVibrato, 90, true)
                 .setEase(Ease::OutQuint)
                 .setUpdate(true)
                 .onComplete(done)
                 .onKill(done);
}

void scrLanternShake::onEnable() {
    if (started_) return;
    started_ = true;
    swingoffsetpct = ambient::Random01();
    scrController* ctl = scrController::instance();
    if (!IsHalloweenWeek() || !ctl || ctl->levelName != "1-X") return;
    if (auto* r = getComponent<SpriteRenderer>()) {
        // The present sprite's name picks the size; no match, or no sprite at all, means the small
        // lantern. If the load fails, the old sprite stays.
        const bool big = r->sprite() && r->sprite()->name().find("lanterns_2") != std::string::npos;
        const KvConstants& k = KvConstants::data();
        if (auto s = Resources::load<Sprite>(big ? k.sprite_halloween_lantern_big : k.sprite_halloween_lantern_small))
            r->setSprite(s);
    }
}

void scrLanternShake::update() {
    c += ambient::SongTime();
    if (KvC::debug() && Input::getKey(Key::LeftShift)) {
        const float step = Input::getKeyDown(Key::L) ? 0.1f : Input::getKeyDown(Key::K) ? -0.1f : 0.0f;
        if (step != 0) {
            Vec3 s = transform().localScale();
            transform().setLocalScale({s.x + step, s.y + step, s.z});
            if (scrController* ctl = scrController::instance()) ctl->caption = std::to_string(s.x + step);
        }
    }
    if (!ambient::OnScreen(*gameObject())) return;
    // Swings up to 10 degrees either way; the factor 5 makes a full swing last 2 pi / 5, about
    // 1.26 song seconds.
    const double swing = std::sin(double(swingoffsetpct) * zt::kPi + 5 * c) * 10;
    scrMisc::Rotate2DCW(transform(), -static_cast<float>(swing));
}

// --- drifting and turning ----------------------------------------------------

void scrMove::start() {
    if (!waitTillSongStarts) {
        moving = true;
        timeStart = Time::timeSinceLevelLoad();
    }
}

void scrMove::update() {
    scrConductor* cond = scrConductor::instance();
    const float p = cond ? cond->pitch() : 1.0f;
    if (!moving && waitTillSongStarts && cond && cond->hasSongStarted) {
        moving = true;
        timeStart = Time::timeSinceLevelLoad();
    }
    const float dt = Time::deltaTime();
    if (decelerateOnFail)
        if (scrController* ctl = scrController::instance()) {
            const States s = ctl->GetState();
            if (s == States::Fail || s == States::Fail2) {
                // Falls by 1.5 a second at pitch 1: from 1 it reaches 0 after about 0.67 seconds,
                // then turns negative, so the piece drifts backwards, at full speed once it
                // reaches -1.
                velocityMultiplier = std::clamp(velocityMultiplier - p * dt * 1.5f, -1.0f, 1.0f);
                if (auto* anim = getComponent<scrSpriteAnimator>())
                    anim->setEnabled(!(velocityMultiplier > 0 && velocityMultiplier < 0.75f));
            }
        }
    // The delay must be exceeded, not just reached, so even a delay of 0 skips the frame that set
    // timeStart.
    if (!moving || Time::timeSinceLevelLoad() - timeStart <= delay) return;
    const Vec3 step = Vec3{p * velocity.x * dt, p * velocity.y * dt, 0} * velocityMultiplier;
    // The step is turned by the local rotation, so velocity is in the piece's own axes, not its
    // parent's.
    transform().setLocalPosition(transform().localPosition() + transform().localRotation() * step);
}

void scrRotate::update() {
    if (!ambient::OnScreen(*gameObject())) return;
    // Multiplying on the right turns about the object's own z axis. The turn is built from frame
    // steps, so time spent out of view is not made up.
    transform().setLocalRotation(transform().localRotation() *
                                 Quat::euler(0, 0, Time::deltaTime() * degreesPerSecond));
}

void SimpleRotator::update() {
    if (!ambient::OnScreen(*gameObject())) return;
    // Multiplying on the left turns about the world's y axis, however the object is tilted.
    transform().setRotation(Quat::euler(0, Time::deltaTime() * speed, 0) * transform().rotation());
}

void RotateCross::awake() {
    Renderer* r = meshRenderer.get() ? meshRenderer.get() : getComponent<Renderer>();
    meshRenderer = r;
    if (r && r->sharedMaterial()) {
        // Works on a private copy, because the scroll offset is written into the material and
        // would otherwise show on other objects sharing it.
        material = std::make_shared<Material>(*r->sharedMaterial());
        r->setSharedMaterial(material);
    }
}

void RotateCross::update() {
    // The offset follows the clock, so a frame skipped unseen loses nothing.
    if (!material || (meshRenderer && !meshRenderer->isVisible())) return;
    const float t = float(Time::unscaledTime());
    material->setTextureOffset("_MainTex", {t * speed.x, t * speed.y});
}

void scrSpriteAnimator::onEnable() {
    if (!spriteRenderer) spriteRenderer = getComponent<SpriteRenderer>();
}

void scrSpriteAnimator::update() {
    if (sprites.empty()) return;
    // Wraps at the sprite count and keeps the fraction: with 4 sprites at 10 fps, 3.9 plus a 0.02
    // second frame makes 4.1, which becomes 0.1. It runs before the visibility test to stay in
    // time unseen.
    frame = std::fmod(frame + Time::deltaTime() * fps, double(sprites.size()));
    SpriteRenderer* r = spriteRenderer.get();
    if (!r || !r->isVisible()) return;
    const size_t i = std::min(sprites.size() - 1, size_t(std::floor(frame)));
    if (r->sprite() != sprites[i]) r->setSprite(sprites[i]);
}

// --- jitter ------------------------------------------------------------------

float scrThingShake::x() const { return transform().localPosition().x; }
float scrThingShake::y() const { return transform().localPosition().y; }
void scrThingShake::setX(float v) {
    Vec3 p = transform().localPosition();
    transform().setLocalPosition({v, p.y, p.z});
}
void scrThingShake::setY(float v) {
    Vec3 p = transform().localPosition();
    transform().setLocalPosition({p.x, v, p.z});
}

// keepPosition is true when a jitter is already running: the object is then displaced, and saving
// that spot would make it the new rest position.
void scrThingShake::begin(float seconds, int ax, int ay, bool keepPosition) {
    thingJitterAmountX = ax;
    thingJitterAmountY = ay;
    thingJitterTime = seconds;
    if (!keepPosition) {
        saveThingX = x();
        saveThingY = y();
    }
    setEnabled(true);
}

// jitterCount is in sixtieths of a second, so 30 lasts 0.5 seconds. During a jitter only a larger
// amount takes over, and its time replaces what was left, even if shorter.
void scrThingShake::activateThingJitter(int jitterCount, int jitterAmount) {
    if (thingJitterTime <= 0)
        begin(float(jitterCount) / 60.0f, jitterAmount, jitterAmount, false);
    else if (jitterAmount > thingJitterAmountX)
        begin(float(jitterCount) / 60.0f, jitterAmount, jitterAmount, true);
}

void scrThingShake::activateThingJitter(float duration, int amountX, int amountY) {
    if (thingJitterTime <= 0)
        begin(duration, amountX, amountY, false);
    else if (amountX > thingJitterAmountX || amountY > thingJitterAmountY)
        begin(duration, amountX, amountY, true);
}

void scrThingShake::StopShake() {
    thingJitterTime = 0;
    setX(saveThingX);
    setY(saveThingY);
    setEnabled(false);
}

void scrThingShake::update() {
    if (thingJitterTime <= 0) {
        setEnabled(false);  // idle: off the frame list until asked again
        return;
    }
    // Unscaled time lets the jitter run out on schedule while the game's time scale is slowed or
    // zero.
    thingJitterTime -= Time::unscaledDeltaTime();
    if (thingJitterTime <= 0) {
        StopShake();
        return;
    }
    auto signedRand = [] {
        const float r = ambient::Random01();
        return ambient::Random01() < 0.5f ? -r : r;
    };
    // Offsets start from the saved position, not the present one, so they do not add up; an amount
    // of 20 stays within 20 units either way.
    setX(saveThingX + signedRand() * float(thingJitterAmountX));
    setY(saveThingY + signedRand() * float(thingJitterAmountY));
}

// --- once ----------------------------------------------------------------------

std::shared_ptr<Shader> RandomColor::TintShader() {
    // Built on the first call and shared by later ones. The white default leaves the other two
    // factors unchanged until a renderer supplies a colour.
    static std::shared_ptr<Shader> shader = [] {
        auto s = Shader::create("Zentorra/MainColorTint",
                                {ShaderPass{"uniform sampler2D _MainTex;\nuniform vec4 _MainColor;\n"
                                            "void main() { fragColor = texture(_MainTex, v_uv) * v_color * _MainColor; }\n"}});
        s->defaults().setColor("_MainColor", Color::white());
        return s;
    }();
    return shader;
}

void RandomColor::onEnable() {
    if (done_) return;
    done_ = true;
    for (Transform* ch : transform().children()) {
        auto* m = ch->gameObject()->getComponent<MeshRenderer>();
        if (!m) continue;
        const Color c{ambient::Random01(), ambient::Random01(), ambient::Random01(), 1};
        // The block holds the colour per renderer, so children that share one material can still
        // differ.
        MaterialPropertyBlock block;
        block.setColor("_MainColor", c);
        block.setColor("_AmbinetColor", c);
        m->setPropertyBlock(block);
    }
}

void SetHalloweenClouds::awake() {
    if (!IsHalloweenWeek()) return;
    if (auto* p = getComponent<ParticleSystem>()) p->startColor = Gradient::constant(color);
    Log::info("is this happening");
}

void scrRotateOnAprilFools::awake() {
    if (!IsAprilFools()) return;
    const Vec3 e = transform().eulerAngles();
    // The z angle is set to 180, not added to, so an existing roll is replaced.
    transform().setEulerAngles({e.x, e.y, 180});
}

void SetSortingLayer::awake() {
    if (auto* r = getComponent<Renderer>()) {
        r->setSortingLayerName(sortingLayer);
        r->setSortingOrder(orderInLayer);
    }
}

void scrFloatTween::onEnable() {
    if (started_) return;
    started_ = true;
    Vec3 p = transform().localPosition();
    // Starts one distance above the placed position and travels to one below: placed at y = 1 with
    // distance 0.2, it moves between 1.2 and 0.8. Running this twice would start from the moved
    // position, hence the flag.
    p.y += distance;
    transform().setLocalPosition(p);
    tween::moveLocal(transform(), {p.x, p.y - 2 * distance, p.z}, duration)
        .setEase(Ease::InOutSine)
        .setLoops(-1, LoopType::Yoyo)
        .setUpdate(true);
}

// --- fades -----------------------------------------------------------------------

void scrSpriteFade::onEnable() {
    sr = getComponent<SpriteRenderer>();
    // The present alpha becomes the level FadeIn returns to, unless overrideOriFade keeps the
    // value already set.
    if (!overrideOriFade)
        if (SpriteRenderer* r = sr.get()) oriFade = r->color().a;
    ps = getComponent<ParticleSystem>();
    if (ParticleSystem* p = ps.get()) material = p->sharedMaterial();
}

// Children are called with false because the search already covers their descendants; it can also
// return this component, hence the test.
void scrSpriteFade::FadeOut(bool children) {
    if (children)
        for (scrSpriteFade* f : gameObject()->getComponentsInChildren<scrSpriteFade>())
            if (f != this) f->FadeOut(false);
    fade(true);
}

void scrSpriteFade::FadeIn(bool children) {
    if (children)
        for (scrSpriteFade* f : gameObject()->getComponentsInChildren<scrSpriteFade>())
            if (f != this) f->FadeIn(false);
    fade(false);
}

// The particle material is used only without a sprite renderer. isTweening goes up at once, while
// isFadedOut changes when the tween completes.
void scrSpriteFade::fade(bool out) {
    isTweening = true;
    Handle<scrSpriteFade> self(this);
    auto done = [self, out] {
        if (scrSpriteFade* f = self.get()) {
            f->isTweening = false;
            f->isFadedOut = out;
        }
    };
    const float to = out ? 0 : oriFade;
    if (SpriteRenderer* r = sr.get()) {
        Handle<SpriteRenderer> h(r);
        tween::fade([h] { return h ? h->color() : Color::clear(); },
                    [h](Color c) { if (SpriteRenderer* s = h.get()) s->setColor(c); }, to, fadeTime)
            .setTarget(r)
            .onComplete(done);
    } else if (material) {
        // Stops an earlier fade so that two do not write the same _Color. Fading out starts at
        // once and takes an eighth of fadeTime, 0.0625 seconds for 0.5; fading in takes all of it
        // after 0.3 seconds.
        Tweens::kill(material.get());
        std::weak_ptr<Material> weak = material;
        tween::fade([weak] { auto m = weak.lock(); return m ? m->getColor("_Color", Color::white()) : Color::clear(); },
                    [weak](Color c) { if (auto m = weak.lock()) m->setColor("_Color", c); }, to,
                    out ? fadeTime * 0.125f : fadeTime)
            .setDelay(out ? 0 : 0.3f)
            .setTarget(material.get())
            .onComplete(done);
    }
}

}  // namespace zt
