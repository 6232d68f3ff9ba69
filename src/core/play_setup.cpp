/*
 * Builds the play objects of a level scene in code, and the templates for labels and markers made
 * during play. buildPlayRig makes the two planets and links them to each other, settles on a
 * camera, and then creates the controller and hands it its helpers and options. Planets, particles
 * and miss markers take their sorting orders as offsets from one shared base, and those offsets
 * decide what covers what. registerPlayTemplates stands apart from the rig and can be called again
 * without replacing a template already registered.
 */
#include "core/play_setup.h"

#include "core/hit_feedback.h"
#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "core/timing_tools.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/font.h"
#include "platform/text/text_mesh.h"

namespace zt {

using namespace platform;

namespace {

// Floors sort from 200 upward by their place in the path (two orders per
// floor), so the planets and their markers sit far above any path's floors.
constexpr int kPlanetOrder = 1000000;

// A null parent gives an object at the scene's root; otherwise the sprite moves and turns with its
// parent.
SpriteRenderer* spriteChild(GameObject* parent, const std::string& name, const std::string& sprite, Color c,
                            int order) {
    GameObject* go = GameObject::create(name, parent ? &parent->transform() : nullptr);
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(sprite));
    r->setColor(c);
    r->setSortingOrder(order);
    return r;
}

// World-space particles, so a moving emitter leaves a trail behind it.
ParticleSystem* particles(GameObject* parent, const std::string& name, int order, uint32_t seed) {
    GameObject* go = GameObject::create(name, &parent->transform());
    auto* ps = go->addComponent<ParticleSystem>();
    if (auto sp = Resources::load<Sprite>("particle_soft")) ps->texture = sp->texture();
    ps->setSortingOrder(order);
    ps->setSeed(seed);
    ps->simulationSpace = SimulationSpace::World;
    ps->shapeAngle = 360;
    return ps;
}

// Builds one planet from the outside in: body, child sprites and particle systems first, then the
// scrPlanet that is given pointers to them. Counted from kPlanetOrder, the layers are tail -3,
// ring -1, glow 0, core and sparks +1, body +2, explosion and gold facet +3. Miss markers use -2,
// so they lie over the tails and under the rest of a planet.
scrPlanet* makePlanet(const std::string& name, Color c) {
    GameObject* go = GameObject::create(name);
    auto* body = go->addComponent<SpriteRenderer>();
    body->setSprite(Resources::load<Sprite>("planet"));
    body->setColor(c);
    body->setSortingOrder(kPlanetOrder + 2);
    SpriteRenderer* glow = spriteChild(go, "Glow", "planet_glow", {c.r, c.g, c.b, 0.6f}, kPlanetOrder);
    SpriteRenderer* ring = spriteChild(go, "Ring", "planet_ring", {c.r, c.g, c.b, 0.4f}, kPlanetOrder - 1);
    SpriteRenderer* boom = spriteChild(go, "DeathExplosion", "particle_soft", c, kPlanetOrder + 3);
    // The explosion starts switched off and stays unseen until something activates its object.
    boom->gameObject()->setActive(false);
    // Red (232 against 62) takes seed 11 and blue (60 against 240) takes 23. Tail, core and sparks
    // use the seed, seed + 1 and seed + 2, so 11 to 13 and 23 to 25 never overlap and no two
    // systems share a random sequence.
    const uint32_t seed = c.r > c.b ? 11u : 23u;
    // The tail: soft dots left where the planet has been, shrinking as they fade.
    ParticleSystem* tail = particles(go, "Tail", kPlanetOrder - 3, seed);
    tail->startLifetime = {0.35f, 0.45f};
    tail->startSpeed = 0;
    tail->startSize = {0.32f, 0.4f};
    tail->sizeOverLifetimeEnd = 0.15f;
    tail->rateOverTime = 45;
    // The cap sits well above what the rate needs: 45 a second living at most 0.45 s is about 20
    // dots at once. Raise it if the rate or lifetime grows past 60 together.
    tail->maxParticles = 60;
    // The core: a slow glow around the pivot only.
    ParticleSystem* core = particles(go, "Core", kPlanetOrder + 1, seed + 1);
    // Overrides the world space set by particles(), so the glow travels with the planet instead of
    // trailing behind it.
    core->simulationSpace = SimulationSpace::Local;
    core->startLifetime = {0.4f, 0.6f};
    core->startSpeed = {0.1f, 0.3f};
    core->startSize = {0.25f, 0.35f};
    core->sizeOverLifetimeEnd = 0.4f;
    core->rateOverTime = 12;
    core->maxParticles = 20;
    // Sparks: a few fast pale specks thrown off in every direction.
    ParticleSystem* sparks = particles(go, "Sparks", kPlanetOrder + 1, seed + 2);
    sparks->startLifetime = {0.3f, 0.6f};
    sparks->startSpeed = {0.8f, 1.8f};
    sparks->startSize = {0.05f, 0.09f};
    sparks->sizeOverLifetimeEnd = 0.2f;
    sparks->rateOverTime = 6;
    sparks->maxParticles = 40;
    // The gold look's own part: a bright facet over the body, shown with it.
    SpriteRenderer* facet = spriteChild(go, "PlanetGold", "planet_glow", Color{1, 0.97f, 0.8f, 0.55f}, kPlanetOrder + 3);
    facet->gameObject()->transform().setLocalScale({0.55f, 0.55f, 1});
    facet->gameObject()->transform().setLocalPosition({-0.06f, 0.06f, 0});
    facet->gameObject()->setActive(false);

    auto* p = go->addComponent<scrPlanet>();
    p->tailParticles = tail;
    p->coreParticles = core;
    p->sparks = sparks;
    p->goldPlanet = facet->gameObject();
    // The tail gets its own start colour from TailStartColor, while the core uses the planet's
    // colour for both arguments and the sparks stay white.
    p->SetParticleSystemColor(tail, c, scrPlanet::TailStartColor(c));
    p->SetParticleSystemColor(core, c, c);
    p->SetParticleSystemColor(sparks, Color::white(), Color::white());
    p->sprite = body;
    p->glow = glow;
    p->ring = ring;
    p->deathExplosion = boom;
    p->tailColor = c;
    // The ring needs a way back to its planet, so its scrRing can be set up only once the
    // scrPlanet exists.
    auto* r = ring->gameObject()->addComponent<scrRing>();
    r->planet = p;
    r->modeflag = false;
    return p;
}

// Template factory for a hit label: the label component keeps a pointer to the text it drives, so
// both must sit on the same new object.
GameObject* makeHitText(Transform* parent) {
    GameObject* go = GameObject::create("HitText", parent);
    TextMesh* t = AddWorldLabel(go, 48);
    auto* h = go->addComponent<scrHitTextMesh>();
    h->text = t;
    return go;
}

GameObject* makeMissIndicator(Transform* parent) {
    GameObject* go = GameObject::create("MissIndicator", parent);
    // A level reset in place finds every marker of the attempt by this tag.
    go->setTag("MissIndicator");
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>("miss_marker"));
    // Below the ring and body of both planets, but far above the floors.
    r->setSortingOrder(kPlanetOrder - 2);
    go->addComponent<scrMissIndicator>();
    return go;
}

}  // namespace

TextMesh* AddWorldLabel(GameObject* go, int fontSize) {
    auto* t = go->addComponent<TextMesh>();
    t->setFont(Fonts::defaultFont());
    t->setFontSize(fontSize);
    t->setCharacterSize(0.1f);
    t->setAnchor(TextAnchor::MiddleCenter);
    t->setAlignment(TextAlignment::Center);
    return t;
}

// Each name is checked before it is registered, so a second call changes nothing and a template
// registered earlier under the same name is kept.
void registerPlayTemplates() {
    if (!Templates::has("HitText")) Templates::registerTemplate("HitText", makeHitText);
    if (!Templates::has("MissIndicator")) Templates::registerTemplate("MissIndicator", makeMissIndicator);
    if (!Templates::has("LetterPress"))
        Templates::registerTemplate("LetterPress", [](Transform* p) { return scrLetterPress::MakeTemplateObject(p); });
}

// The order matters: both planets must exist before they are linked, and the camera and helper
// components before the controller is pointed at them. The returned rig holds plain pointers to
// objects the scene owns.
PlayRig buildPlayRig(const PlayRigOptions& o) {
    PlayRig rig;
    // The metronome is optional and independent of the rest; it has its own audio source and is
    // not part of the returned rig.
    if (scrMetronome::inLevels) {
        GameObject* m = GameObject::create("Metronome");
        m->addComponent<AudioSource>();
        m->addComponent<scrMetronome>()->followSong = true;
    }
    rig.red = makePlanet("PlanetRed", Color::fromBytes(232, 62, 62));
    rig.blue = makePlanet("PlanetBlue", Color::fromBytes(60, 120, 240));
    rig.red->other = rig.blue;
    rig.blue->other = rig.red;
    rig.red->transform().setPosition({0, 0, 0});
    // Red starts on the origin and blue straight above it, at the spacing of the floors: 1.5 units
    // with big tiles, 1 without. PlayContext::startRadius() uses the same two numbers, so change
    // them together.
    rig.blue->transform().setPosition({0, o.isbigtiles ? 1.5f : 1.0f, 0});

    // Tries the camera from the options, then the Camera on the object tagged MainCamera, and
    // creates one if both come up empty. A tagged object without a Camera component also leads to
    // a new camera.
    Camera* cam = o.camera;
    if (!cam)
        if (GameObject* main = GameObject::findWithTag("MainCamera")) cam = main->getComponent<Camera>();
    if (!cam) {
        GameObject* go = GameObject::create("Camera");
        go->setTag("MainCamera");
        cam = go->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(22, 26, 44));
    }
    // Moves an existing camera too, so a position given to it earlier is lost.
    cam->transform().setPosition({0, 0, scrCamera::CameraZ});
    // A camera that already follows keeps its scrCamera, so there are never two of them moving one
    // object.
    rig.camera = cam->gameObject()->getOrAddComponent<scrCamera>();
    // Read after the camera is settled, so it holds the scene's own background, or the dark blue
    // given to a new camera.
    rig.camera->schemeBg = cam->backgroundColor();

    GameObject* ctlObj = GameObject::create("Controller");
    ctlObj->addComponent<scrDpadInputChecker>();
    auto* mistakes = ctlObj->addComponent<scrMistakesManager>();
    auto* bar = ctlObj->addComponent<scrFailBar>();
    rig.controller = ctlObj->addComponent<scrController>();
    // These fields must be filled in before the build ends, because the controller reads them once
    // it wakes.
    rig.controller->gameworld = o.gameworld;
    rig.controller->isbigtiles = o.isbigtiles;
    rig.controller->isbosslevel = o.isbosslevel;
    rig.controller->forceNoCountdown = o.forceNoCountdown;
    rig.controller->mistakesManager = mistakes;
    rig.controller->failbar = bar;
    rig.controller->camy = rig.camera;
    return rig;
}

}  // namespace zt
