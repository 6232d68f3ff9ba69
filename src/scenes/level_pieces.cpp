// The pieces a built-in level can name in worlds.json: spectrum bars along the
// view's bottom, floating and turning scenery, and two set pieces that play
// once a moment after the level opens. Each builder adds its objects to the
// level's scene; nothing here knows which level asks.
#include "effects/ambient_animators.h"
#include "effects/set_pieces.h"
#include "effects/spectrum_bars.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "scenes/builtin_levels.h"
#include "scenes/editor_scene.h"
#include "scenes/sprite_object.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// Plays its effect once, a moment after the level opens, so it is seen over
// the first floors rather than hidden behind the opening wipe.
struct PieceStarter : Component {
    Handle<ffxBase> piece;
    float delay = 1.0f;
    void start() override {
        Handle<ffxBase> h = piece;
        tween::delayedCall(delay, [h] {
            if (ffxBase* e = h.get()) e->doEffect();
        });
    }
};

void startLater(ffxBase* piece, float delay) {
    auto* s = GameObject::create("PieceStarter")->addComponent<PieceStarter>();
    s->piece = piece;
    s->delay = delay;
}

void spectrumBars(const LevelSceneParts& parts, Color c) {
    GameObject* tpl = makeSpriteObject("SpectrumBar", "white_square", c, {}, {1, 2, 1}, -20);
    auto* tb = tpl->addComponent<scrBgbarnew>();
    tb->minheight = 0.2f;
    tb->maxheight = 3;
    GameObject* makerObj = GameObject::create("BarMaker");
    // Under the camera, so the row stays along the bottom edge as the view travels.
    makerObj->transform().setParent(&parts.camera->gameObject()->transform(), false);
    makerObj->transform().setLocalPosition({0, -parts.camera->orthographicSize(), 10});
    auto* maker = makerObj->addComponent<scrBarMaker>();
    maker->objBar = tpl;
    maker->staticcam = parts.camera;
    maker->barborder = 0.15f;
    maker->minfreq = 4;
    maker->maxfreq = 100;
}

// Soft discs that bob and turn in the background around the level's start.
void floatingScenery(Color c, bool rotate) {
    const Vec3 spots[] = {{-6, 3, 0}, {5, 4, 0}, {-3, -4, 0}, {7, -2, 0}, {12, 5, 0}, {-10, -1, 0}};
    int k = 0;
    for (const Vec3& p : spots) {
        GameObject* g = makeSpriteObject(rotate ? "TurningSquare" : "FloatingDisc", rotate ? "white_square" : "white_circle",
                               c, p, {1.2f + 0.3f * (k % 3), 1.2f + 0.3f * (k % 3), 1}, -30);
        auto* f = g->addComponent<scrGfxFloat>();
        f->amplitude = 0.4f;
        f->swingoffsetpct = float(k) / 6.0f;
        if (rotate) g->addComponent<scrRotate>()->degreesPerSecond = (k % 2 ? 25.0f : -18.0f);
        ++k;
    }
}

}  // namespace

void registerLevelPieces() {
    registerSetPiece("spectrumBarsBlue", [](const LevelSceneParts& p) {
        spectrumBars(p, Color::fromBytes(90, 200, 255, 120));
    });
    registerSetPiece("spectrumBarsGold", [](const LevelSceneParts& p) {
        spectrumBars(p, Color::fromBytes(255, 200, 80, 120));
    });
    registerSetPiece("floatingDiscs", [](const LevelSceneParts&) {
        floatingScenery(Color::fromBytes(255, 255, 255, 40), false);
    });
    registerSetPiece("turningSquares", [](const LevelSceneParts&) {
        floatingScenery(Color::fromBytes(200, 160, 255, 45), true);
    });
    registerSetPiece("butterflyRing", [](const LevelSceneParts&) {
        GameObject* g = GameObject::create("Butterflies");
        g->transform().setPosition({2, 2, 0});
        auto* flies = g->addComponent<ffxButterflyCircle>();
        flies->butterflyCount = 10;
        flies->randomColor = true;
        startLater(flies, 1.0f);
    });
    registerSetPiece("diamondBurst", [](const LevelSceneParts&) {
        GameObject* g = GameObject::create("Diamonds");
        g->transform().setPosition({3, 1, 0});
        g->transform().setEulerAngles({0, 0, 15});
        auto* d = g->addComponent<ffxPADiamond>();
        d->doubleDiamond = d->circle = d->heart = true;
        startLater(d, 1.0f);
    });
}

}  // namespace zt::scenes
