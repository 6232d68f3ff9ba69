// Set pieces and landing effects of the built-in levels, each put on the
// floor worlds.json gives it: bursts, a watcher waking, a rat taking the tiles
// behind the planet, a bridge of tiles lighting up or going dark, a beam
// abducting tiles; camera pulses, shakes, zooms and jerk cuts, and lamps,
// pillars and diamonds beside the path.
#include "effects/ffx_camera_landing.h"
#include "effects/ffx_sprite_effects.h"
#include "effects/set_pieces.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/level_pieces_parts.h"

namespace zt::scenes::pieces {

using namespace zt::platform;

namespace {

// The rat in the view's lower right corner, made once per scene: its body is
// "ratking1", which the rat's pieces find by name; two eyes are its children.
GameObject* rat(const SetPiecePlace& at) {
    if (GameObject* r = GameObject::find("ratking1")) return r;
    const float h = viewHeight(at);
    GameObject* body = inView(at, "ratking1", {h * 1.3f, -h * 0.6f, 10});
    body->transform().setLocalScale({2.4f, 2.0f, 1});
    addSprite(body, "planet_flat", Color::fromBytes(70, 60, 80, 230), kOverFloors);
    for (float x : {-0.18f, 0.18f}) {
        GameObject* eye = GameObject::create("RatEye");
        eye->transform().setParent(&body->transform(), false);
        eye->transform().setLocalPosition({x, 0.12f, 0});
        eye->transform().setLocalScale({0.14f, 0.14f, 1});
        addSprite(eye, "white_circle", Color::fromBytes(255, 230, 90), kOverFloors + 1);
    }
    return body;
}

}  // namespace

void registerFloorSetPieces() {
    registerSetPiece("butterflyRing", [](const SetPiecePlace& at) {
        auto* flies = onFloor<ffxButterflyCircle>(at);
        flies->butterflyCount = 10;
        flies->randomColor = true;
    });
    registerSetPiece("planetButterflies", [](const SetPiecePlace& at) {
        auto* flies = onFloor<ffxButterflyCircle>(at);
        flies->planetColors = true;
    });
    registerSetPiece("diamondBurst", [](const SetPiecePlace& at) {
        auto* d = onFloor<ffxPADiamond>(at);
        d->doubleDiamond = d->circle = d->heart = true;
    });
    // A watcher beside the path opens its eyes, its lamp flickers up and it
    // turns its head to the planet.
    registerSetPiece("watcherWakes", [](const SetPiecePlace& at) {
        GameObject* head = besideFloor(at, "Watcher", "planet_flat", Color::fromBytes(60, 70, 90, 220), 3.2f, {2.2f, 2.2f, 1});
        head->transform().setEulerAngles({0, 0, -25});
        auto* g = onFloor<ffxActivateGoat>(at);
        // One glowing slit for both eyes: the effect fades a single renderer.
        GameObject* eyes = GameObject::create("WatcherEyes");
        eyes->transform().setParent(&head->transform(), false);
        eyes->transform().setLocalPosition({0, 0.1f, 0});
        eyes->transform().setLocalScale({0.55f, 0.1f, 1});
        addSprite(eyes, "white_square", Color::fromBytes(255, 240, 150, 0), 52);
        g->goatEyes = eyes->getComponent<SpriteRenderer>();
        GameObject* lamp = besideFloor(at, "WatcherLight", "planet_glow", Color::fromBytes(255, 220, 120, 0), 3.2f, {5, 5, 1});
        lamp->getComponent<SpriteRenderer>()->setSortingOrder(49);
        g->goatLight = lamp->getComponent<SpriteRenderer>();
        g->goatTrans = head;
        g->targetAngle = 20;
    });
    // The rat pulls the four tiles behind the planet into its mouth.
    registerSetPiece("ratSwallows", [](const SetPiecePlace& at) {
        auto* r = onFloor<ffxDamageRat>(at);
        r->target = rat(at);
    });
    // The rat changes: a ringed body and red eyes.
    registerSetPiece("ratPhase", [](const SetPiecePlace& at) {
        auto* r = onFloor<ffxRatPhase>(at);
        r->target = rat(at)->getComponent<SpriteRenderer>();
        r->newSprite = Resources::load<Sprite>("planet_ring");
        r->newEyeColor = Color::fromBytes(255, 60, 60);
    });
    // The tiles two floors on are dark until the planet lands here; then they
    // flash in over one beat.
    registerSetPiece("lightBridge", [](const SetPiecePlace& at) {
        auto* b = onFloor<ffxLightBridge>(at);
        b->tilesAhead = 2;
        b->tileRange = 5;
        b->color = Color::fromBytes(255, 250, 220);
    });
    // The tiles behind the planet flicker out.
    registerSetPiece("bridgeFades", [](const SetPiecePlace& at) {
        auto* b = onFloor<ffxLightBridge>(at);
        b->tilesAhead = -7;
        b->tileRange = 5;
        b->turnOff = true;
        b->color = Color::fromBytes(255, 120, 120);
    });
    // A saucer at the top of the view abducts this tile and the six after it,
    // each a few beats after a planet lands on it.
    registerSetPiece("tractorBeam", [](const SetPiecePlace& at) {
        GameObject* saucer = GameObject::find("TractorBeam");
        if (!saucer) {
            saucer = inView(at, "TractorBeam", {0, viewHeight(at) * 0.75f, 10});
            saucer->transform().setLocalScale({2.6f, 0.9f, 1});
            addSprite(saucer, "white_circle", Color::fromBytes(190, 200, 220, 230), kOverFloors);
            GameObject* beam = GameObject::create("Beam");
            beam->transform().setParent(&saucer->transform(), false);
            beam->transform().setLocalPosition({0, -3, 0});
            beam->transform().setLocalScale({0.5f, 6, 1});
            addSprite(beam, "white_square", Color::fromBytes(170, 255, 200, 40), 59);
        }
        auto* t = onFloor<ffxTractorbeamFloors>(at);
        t->tractorbeamSource = saucer;
        t->tileRange = 6;
    });
}

void registerLandingEffects() {
    // One strong pulse of the view on this landing.
    registerSetPiece("cameraPulse", [](const SetPiecePlace& at) {
        auto* p = onFloor<ffxPulseMag>(at);
        p->pulsemag = 0.4f;
        p->justOnce = true;
    });
    registerSetPiece("cameraShake", [](const SetPiecePlace& at) {
        auto* s = onFloor<ffxCamShake>(at);
        s->strength = 0.35f;
        s->duration = 0.6f;
    });
    // The view closes in over a second, and later goes back to its size.
    registerSetPiece("cameraZoomIn", [](const SetPiecePlace& at) {
        auto* z = onFloor<ffxCamSetParams>(at);
        z->size = 3.8f;
        z->tweenDuration = 1;
    });
    registerSetPiece("cameraZoomBack", [](const SetPiecePlace& at) {
        auto* z = onFloor<ffxCamSetParams>(at);
        z->size = 5;
        z->tweenDuration = 1;
    });
    // A jump cut onto the planet that stops the view's follow; a run of them
    // ends with cameraRestore.
    registerSetPiece("cameraJerk", [](const SetPiecePlace& at) {
        auto* j = onFloor<ffxJerkCam>(at);
        j->size = 4.2f;
        j->shouldSkewAngle = at.floor->seqID % 2 == 1;
    });
    registerSetPiece("cameraRestore", [](const SetPiecePlace& at) { onFloor<ffxCamRestore>(at); });
    // A lamp beside the floor that flashes when the planet lands.
    registerSetPiece("lampFlash", [](const SetPiecePlace& at) {
        GameObject* lamp = besideFloor(at, "Lamp", "planet_glow", Color::fromBytes(255, 230, 160, 0), 1.7f, {2.6f, 2.6f, 1});
        auto* f = onFloor<ffxFlashSprite>(at);
        f->objFade = lamp;
        f->time = 1.5f;
    });
    // A pillar beside the floor that shoots up when the planet lands.
    registerSetPiece("pillarRise", [](const SetPiecePlace& at) {
        GameObject* pillar = besideFloor(at, "Pillar", "white_square", Color::fromBytes(255, 255, 255, 70), 1.8f,
                                         {0.35f, 0.05f, 1});
        auto* s = onFloor<ffxSpriteScale>(at);
        s->spriteObject = pillar;
        s->scale = {0.35f, 3, 1};
        s->time = 0.5f;
        s->ease = Ease::OutBack;
    });
    // A diamond beside the floor spins a full turn over a beat.
    registerSetPiece("diamondSpin", [](const SetPiecePlace& at) {
        GameObject* d = besideFloor(at, "SpinningDiamond", "set_diamond", Color::fromBytes(255, 255, 255, 120), 1.8f,
                                    {0.8f, 0.8f, 1});
        auto* r = onFloor<ffxSpriteRotate>(at);
        r->spriteObject = d;
        r->angleDegrees = {0, 0, 360};
        r->time = -1;  // one beat
        r->rotateMode = RotateMode::FastBeyond360;
    });
}

}  // namespace zt::scenes::pieces
