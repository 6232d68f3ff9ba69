// Set pieces for the turns of a level's music, each on the floor worlds.json
// gives it: the view snapping, leaning ahead or changing its ground
// colour; flashes in four styles; snow blowing in and out and a glitch burst;
// beacons beside the path that fade in, flash, take a colour, shudder or send
// a satellite round, and a cross that turns; a comet across the view; a sign shown for a stretch of
// the level; tiles that flash or crumble behind the planet; and the scenery's
// pace quickening or settling.
#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_level_maker.h"
#include "effects/ambient_animators.h"
#include "effects/ffx_camera_landing.h"
#include "effects/ffx_change_track.h"
#include "effects/ffx_checkpoint.h"
#include "effects/ffx_filter.h"
#include "effects/ffx_flash.h"
#include "effects/ffx_sprite_effects.h"
#include "effects/scene_look.h"
#include "effects/set_pieces.h"
#include "menus/conditional_visibility.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "scenes/level_pieces_parts.h"
#include "scenes/sprite_object.h"

namespace zt::scenes::pieces {

using namespace zt::platform;

namespace {

// The static background camera that ffxBgColor colours: made once per scene,
// under the view and drawing nothing but its ground, which the level camera
// then leaves showing through (it keeps its depth, not its colour, between
// frames). It starts on the level camera's own ground colour.
class BackdropFromView : public QorBase {
public:
    Handle<Camera> view;
    void start() override {
        Camera* own = getComponent<Camera>();
        if (Camera* v = view.get(); own && v) {
            own->setBackgroundColor(v->backgroundColor());
            v->setClearFlags(CameraClearFlags::DepthOnly);
        }
    }
};

Camera* staticBackdrop(const SetPiecePlace& at) {
    if (Camera* c = bgcams::StaticCamera()) return c;
    if (!at.camera) return nullptr;
    GameObject* g = inView(at, "Bgcamstatic", {0, 0, 0});
    auto* cam = g->addComponent<Camera>();
    cam->setOrthographicSize(at.camera->orthographicSize());
    cam->setDepth(at.camera->depth() - 1);
    cam->setCullingMask(0);
    g->addComponent<BackdropFromView>()->view = at.camera;
    return cam;
}

// A beacon beside the floor: a ring with a glowing core, for the landing and
// timed sprite effects to act on.
GameObject* beacon(const SetPiecePlace& at, const char* name, Color c, float alpha) {
    GameObject* ring = besideFloor(at, name, "set_ring", Color{c.r, c.g, c.b, alpha}, 2.2f, {0.6f, 0.6f, 0.6f});
    GameObject* core = GameObject::create("BeaconCore");
    core->transform().setParent(&ring->transform(), false);
    core->transform().setLocalScale({0.5f, 0.5f, 1});
    addSprite(core, "white_circle", Color{c.r, c.g, c.b, alpha}, 51);
    return ring;
}

Color warm() { return Color::fromBytes(255, 214, 102); }

void registerCameraMoments() {
    // A hard cut: the view is on the planet at once, no glide.
    registerSetPiece("cameraSnap", [](const SetPiecePlace& at) { onFloor<ffxCamInst>(at); });
    // The view leans a tile ahead along the path, and back.
    registerSetPiece("cameraLeanAhead", [](const SetPiecePlace& at) {
        const float a = float(at.floor->exitangle);
        auto* o = onFloor<ffxSetOffset>(at);
        o->xoffset = 1.5f * std::sin(a);
        o->yoffset = 1.5f * std::cos(a);
    });
    registerSetPiece("cameraLeanBack", [](const SetPiecePlace& at) { onFloor<ffxSetOffset>(at); });
    // The ground behind everything darkens to night over two seconds, and
    // comes back to a deep blue.
    registerSetPiece("groundDusk", [](const SetPiecePlace& at) {
        staticBackdrop(at);
        auto* b = onFloor<ffxBgColor>(at);
        b->color = Color::fromBytes(6, 6, 14);
        b->fadeTime = 2;
    });
    registerSetPiece("groundDawn", [](const SetPiecePlace& at) {
        staticBackdrop(at);
        auto* b = onFloor<ffxBgColor>(at);
        b->color = Color::fromBytes(30, 44, 86);
        b->fadeTime = 2;
    });
}

void registerFlashMoments() {
    // A white flash of the whole screen.
    registerSetPiece("flashWhite", [](const SetPiecePlace& at) { onFloor<ffxFlash>(at)->color = Color{1, 1, 1, 0.7f}; });
    // The screen dims over two beats and stays dim until flashClear.
    registerSetPiece("flashDim", [](const SetPiecePlace& at) {
        auto* f = onFloor<ffxFlash>(at);
        f->flashstyle = ffxFlashStyle::Reverse;
        f->color = Color{0, 0, 0, 0.45f};
        f->timeInCrotchets = 2;
    });
    registerSetPiece("flashClear", [](const SetPiecePlace& at) { onFloor<ffxFlash>(at)->flashstyle = ffxFlashStyle::Kill; });
    // A warm wash that cools away over four beats.
    registerSetPiece("flashWarm", [](const SetPiecePlace& at) {
        auto* f = onFloor<ffxFlash>(at);
        f->flashstyle = ffxFlashStyle::FlashEx;
        const Color w = warm();
        f->color = Color{w.r, w.g, w.b, 0.5f};
        f->secondaryColor = Color{w.r, w.g, w.b, 0};
        f->timeInCrotchets = 4;
    });
}

void registerFilterMoments() {
    // The picture glitches from this landing until glitchEnd.
    registerSetPiece("glitchStart", [](const SetPiecePlace& at) { onFloor<ffxGlitchFilter>(at)->enable = true; });
    registerSetPiece("glitchEnd", [](const SetPiecePlace& at) { onFloor<ffxGlitchFilter>(at)->enable = false; });
    // Snow blows in over four beats; at low quality, where the blizzard
    // filter is not drawn, a pale veil comes up instead. The filter is
    // switched here too, so it can never come on without its fade or the
    // other way round. blizzardOut takes both away, and the filter four beats
    // later, once the snow has gone.
    registerSetPiece("blizzardIn", [](const SetPiecePlace& at) {
        auto* on = timedOnFloor<ffxSetFilterPlus>(at);
        on->filter = Filter::Blizzard;
        on->enableFilter = true;
        on->intensity = 1;
        auto* t = timedOnFloor<ffxTweenBlizzardPlus>(at);
        t->startOpacity = 0;
        t->endOpacity = 1;
        t->durationBeats = 4;
        auto* lq = onFloor<ffxLowQualityBlizzard>(at);
        lq->color = Color{0.9f, 0.95f, 1, 0.35f};
        lq->crotchets = 4;
    });
    registerSetPiece("blizzardOut", [](const SetPiecePlace& at) {
        auto* t = timedOnFloor<ffxTweenBlizzardPlus>(at);
        t->startOpacity = 1;
        t->endOpacity = 0;
        t->durationBeats = 4;
        auto* off = timedOnFloor<ffxSetFilterPlus>(at);
        off->filter = Filter::Blizzard;
        scrConductor* c = scrConductor::instance();
        off->SetStartTime(c ? c->bpm : 100.0f, 4 * 180);
        auto* lq = onFloor<ffxLowQualityBlizzard>(at);
        lq->color = Color{0.9f, 0.95f, 1, 0};
        lq->crotchets = 4;
    });
}

void registerBeaconMoments() {
    // A beacon beside the path, unseen until the planet lands: then it fades in.
    registerSetPiece("beaconFadeIn", [](const SetPiecePlace& at) {
        auto* f = onFloor<ffxFadeIn>(at);
        f->objFade = beacon(at, "Beacon", warm(), 0);
        f->value = 0.85f;
        f->time = 1;
    });
    // The same at the floor's time, however the planet gets there.
    registerSetPiece("beaconFadeInTimed", [](const SetPiecePlace& at) {
        auto* f = timedOnFloor<ffxFadeInPlus>(at);
        f->objFade = beacon(at, "Beacon", Color::fromBytes(140, 233, 154), 0);
        f->value = 0.85f;
        f->time = 1;
    });
    // A beacon that flashes at the floor's time and goes dark again.
    registerSetPiece("beaconFlashTimed", [](const SetPiecePlace& at) {
        auto* f = timedOnFloor<ffxFlashSpritePlus>(at);
        f->objFade = beacon(at, "Beacon", Color::white(), 0);
        f->time = 1.2f;
    });
    // A grey beacon that lights up gold on the landing.
    registerSetPiece("beaconTint", [](const SetPiecePlace& at) {
        auto* h = onFloor<ffxHueSpriteTween>(at);
        h->spriteObject = beacon(at, "Beacon", Color{0.5f, 0.5f, 0.55f}, 0.6f);
        const Color w = warm();
        h->color = Color{w.r, w.g, w.b, 0.9f};
        h->time = 0.5f;
    });
    // A beacon that shudders on the landing: the landing calls its jitter.
    // The jitter moves by whole units of its parent's space: a mount scaled to
    // a fifth keeps it to a fifth of a tile.
    registerSetPiece("beaconShudder", [](const SetPiecePlace& at) {
        GameObject* b = beacon(at, "Beacon", Color::fromBytes(240, 101, 149), 0.8f);
        GameObject* mount = GameObject::create("BeaconMount");
        mount->transform().setPosition(b->transform().position());
        mount->transform().setLocalScale({0.2f, 0.2f, 1});
        b->transform().setParent(&mount->transform(), true);
        Handle<scrThingShake> shake(b->addComponent<scrThingShake>());
        onFloor<ffxCallFunction>(at)->ue.push_back([shake] {
            if (scrThingShake* s = shake.get()) s->activateThingJitter(0.5f, 1, 1);
        });
    });
    // A satellite waits beside a beacon; the landing sends it round once.
    registerSetPiece("beaconOrbit", [](const SetPiecePlace& at) {
        GameObject* b = beacon(at, "Beacon", Color::fromBytes(116, 192, 252), 0.7f);
        GameObject* moon = GameObject::create("Satellite");
        moon->transform().setParent(&b->transform(), false);
        moon->transform().setLocalPosition({1.2f, 0, 0});
        moon->transform().setLocalScale({0.3f, 0.3f, 1});
        addSprite(moon, "white_circle", Color::white(), 52);
        auto* path = moon->addComponent<PathAnimation>();
        path->relative = true;
        path->waypoints = {{-1.2f, 1.2f, 0}, {-2.4f, 0, 0}, {-1.2f, -1.2f, 0}, {0, 0, 0}};
        path->pathType = PathType::CatmullRom;
        path->duration = 1.5f;
        path->ease = Ease::InOutSine;
        path->autoPlay = false;
        onFloor<ffxScriptEnable>(at)->path = path;
    });
    // A plus beside the path turns into a cross at the floor's time.
    registerSetPiece("crossTurns", [](const SetPiecePlace& at) {
        GameObject* c = besideFloor(at, "TurningCross", "sprite_options_plus", Color{1, 1, 1, 0.7f}, 2.2f, {1.2f, 1.2f, 1});
        auto* r = timedOnFloor<ffxRotateObjPlus>(at);
        r->objRot = c;
        r->targetAngle = 45;  // a quarter of a plus's symmetry: it reads as a cross
        r->duration = 0.5f;
        r->ease = Ease::OutBack;
    });
}

void registerViewMoments() {
    // A comet crosses the top of the view over four beats.
    registerSetPiece("cometPass", [](const SetPiecePlace& at) {
        const float h = viewHeight(at);
        GameObject* comet = inView(at, "Comet", {-h * 2.2f, h * 0.8f, 10});
        comet->transform().setLocalScale({1.1f, 1.1f, 1});
        addSprite(comet, "planet_glow", Color{1, 0.95f, 0.8f, 1}, kOverFloors);
        GameObject* head = GameObject::create("CometHead");
        head->transform().setParent(&comet->transform(), false);
        head->transform().setLocalScale({0.25f, 0.25f, 1});
        addSprite(head, "white_circle", Color::white(), kOverFloors + 1);
        auto* m = onFloor<ffxSpriteMove>(at);
        m->targetSprite = comet;
        m->targetLocalPosition = {h * 2.2f, h * 0.55f};
        m->durationBeats = 4;
        m->ease = Ease::InOutSine;
    });
    // A sign in the view's upper left, shown from this floor until signHide:
    // the sign belongs to the second phase of the level.
    registerSetPiece("signShow", [](const SetPiecePlace& at) {
        if (!GameObject::find("PhaseSign")) {
            const float h = viewHeight(at);
            GameObject* sign = inView(at, "PhaseSign", {-h * 1.45f, h * 0.7f, 10});
            sign->transform().setLocalScale({0.9f, 0.9f, 1});
            addSprite(sign, "set_heart", Color::fromBytes(240, 101, 149, 220), kOverFloors);
            sign->addComponent<scrShowOnlyInPhase>()->activephase = 1;
        }
        onFloor<ffxSetMenuPhase>(at)->phase = 1;
    });
    registerSetPiece("signHide", [](const SetPiecePlace& at) { onFloor<ffxSetMenuPhase>(at)->phase = 0; });
}

void registerTrackMoments() {
    // The tile lights white on the landing and fades over half a second.
    registerSetPiece("tileFlash", [](const SetPiecePlace& at) {
        Handle<SpriteRenderer> tile(at.floor->floorsprite.get());
        onFloor<ffxCallFunction>(at)->ue.push_back([tile] {
            if (SpriteRenderer* t = tile.get()) {
                GameObject* g = GameObject::create("TileFlash");
                g->transform().setParent(&t->transform(), false);
                g->addComponent<TileFlash>();
            }
        });
    });
    // This tile and the three after it spin away behind the planet; at low
    // quality, where that animation is skipped, each leaves on its landing.
    registerSetPiece("tilesCrumble", [](const SetPiecePlace& at) {
        if (!at.floors) return;
        const auto& floors = *at.floors;
        scrConductor* c = scrConductor::instance();
        for (int k = at.floor->seqID; k < at.floor->seqID + 4 && k + 1 < int(floors.size()); ++k) {
            scrFloor* f = floors[size_t(k)].get();
            if (!f) continue;
            auto* d = f->gameObject()->addComponent<ffxFloorDisappearPlus>();
            d->floor = f;
            d->animType = TrackAnimationType2::Shrink_Spin;
            d->tilesBehind = 1;
            d->hifiEffect = true;
            d->SetStartTime(c ? c->bpm : 100.0f, 0);
            f->plusEffects.emplace_back(d);
            f->gameObject()->addComponent<ffxFloorDisappear_ZeroBehind>()->parent = d;
        }
    });
    // The scenery's drift and float run at twice the pace from here, and back.
    registerSetPiece("sceneryRush", [](const SetPiecePlace& at) { onFloor<ffxSpeed>(at)->speed = 2; });
    registerSetPiece("sceneryCalm", [](const SetPiecePlace& at) { onFloor<ffxSpeed>(at)->speed = 1; });
}

}  // namespace

void registerMomentPieces() {
    registerCameraMoments();
    registerFlashMoments();
    registerFilterMoments();
    registerBeaconMoments();
    registerViewMoments();
    registerTrackMoments();
}

}  // namespace zt::scenes::pieces
