// Scenery a built-in level can name in worlds.json beyond the shapes of
// level_pieces.cpp: bars along the top of the view that flash with every
// press, a glow and a ring that breathe with the bass, hills scrolling past
// under the path, a soft sky that neither rolls nor zooms out of frame, gears
// that turn on the bar, cards that flip and lights that blink on the beat,
// drifting motes, spinning coins, flip-book stars, bobbing balloons, a mist
// that turns orange in Halloween week, the options world's twinkling dots, a
// stream of lights, confetti in many colours, and the speed signs on the
// floors where the tempo changes.
#include <cmath>

#include "core/scr_floor.h"
#include "effects/ambient_animators.h"
#include "effects/background_pieces.h"
#include "effects/beat_animators.h"
#include "effects/ffx_checkpoint.h"
#include "effects/options_visuals.h"
#include "effects/set_pieces.h"
#include "effects/spectrum_bars.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/paths.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/level_pieces_parts.h"
#include "scenes/sprite_object.h"

namespace zt::scenes::pieces {

using namespace zt::platform;

namespace {

// A sprite object under `parent` at a local place and size.
GameObject* child(GameObject* parent, const char* name, const char* sprite, Color c, Vec3 at, Vec3 scale, int order) {
    GameObject* g = GameObject::create(name);
    g->transform().setParent(&parent->transform(), false);
    g->transform().setLocalPosition(at);
    g->transform().setLocalScale(scale);
    addSprite(g, sprite, c, order);
    return g;
}

// The placed background bars along the top edge of the view: each samples
// one band, and the row flashes the world's hit and miss colours on presses.
void pressBars(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* row = inView(at, "BackgroundBars", {0, h, 10});
    auto* bars = row->addComponent<scrBackgroundBars>();
    bars->indexMultiplier = 6;
    bars->heightMultiplier = 40;
    for (int k = 0; k < 12; ++k) {
        GameObject* b = child(row, "Bgbar", "white_square", Color::white(), {(-5.5f + float(k)) * h * 0.3f, 0, 0},
                              {h * 0.25f, 0.2f, 1}, -20);
        bars->arrBgbars.emplace_back(b->addComponent<scrBgbar>());
    }
}

// A glow in the lower left whose brightness, and a ring round it whose size,
// follow the level of the bass.
void bassGlow(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* glow = inView(at, "BassGlow", {-h * 1.45f, -h * 0.55f, 10});
    glow->transform().setLocalScale({h * 0.9f, h * 0.9f, 1});
    addSprite(glow, "planet_glow", Color::fromBytes(255, 200, 120, 140), -25);
    auto* fade = glow->addComponent<scrVolumeTrackerFade>();
    fade->freq = 6;
    fade->minmultiplier = 1;
    fade->maxmultiplier = 4;
    GameObject* ring = child(glow, "BassRing", "set_ring", Color{1, 1, 1, 0.3f}, {}, {0.45f, 0.45f, 1}, -24);
    auto* scale = ring->addComponent<scrVolumeTrackerScale>();
    scale->freq = 6;
    scale->minmultiplier = 1.2f;
    scale->maxmultiplier = 3;
}

// Dark hills along the bottom of the view, scrolling left for ever behind the
// floors; the scenery's pace (sceneryRush) speeds them up.
void scrollingHills(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* strip = GameObject::create("ScrollingHills");
    // The scroller reads this place as an offset from the camera.
    strip->transform().setPosition({-h * 2.4f, -h * 1.05f, 0});
    for (int k = 0; k < 14; ++k) {
        const float size = 3.2f + 1.1f * float(k % 3);
        GameObject* hill = child(strip, "Hill", "white_circle", Color::fromBytes(0, 0, 0, 70), {3.0f * float(k), 0, 0},
                                 {size, size, 1}, -40);
        // Behind the floors and the path's glow, on the background layer.
        auto* layer = hill->addComponent<SetSortingLayer>();
        layer->sortingLayer = "Bg";
        layer->orderInLayer = -40;
    }
    auto* s = strip->addComponent<scrScroller>();
    s->jumpOffset = 3;  // one hill's step: the strip wraps unseen
    s->scrollspeed = -1.2f;
}

// A soft sky glow behind everything, kept level when the camera rolls, sized
// with the view's zoom, and widened on screens wider than its picture.
void skyGlow(const SetPiecePlace& at) {
    GameObject* sky = inView(at, "SkyGlow", {0, 0, 20});
    sky->addComponent<scrBackgroundSizeFollowCamera>()->startObjScale = 1;
    sky->addComponent<scrBGCamNoRotate>();
    GameObject* painting = child(sky, "SkyPainting", "planet_glow", Color::fromBytes(120, 150, 255, 60), {},
                                 {10, 10, 1}, -60);
    painting->addComponent<PaintingStretch>();
}

// Two gears at the sides of the view that turn an eighth on the third beat
// of every bar.
void gears(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* gear = inView(at, "Gear", {side * h * 1.85f, -h * 0.35f, 10});
        gear->transform().setLocalScale({h * 0.7f, h * 0.7f, 1});
        addSprite(gear, "set_ring", Color{1, 1, 1, 0.18f}, -25);
        child(gear, "GearSpokes", "sprite_options_plus", Color{1, 1, 1, 0.18f}, {}, {0.8f, 0.8f, 1}, -25);
        auto* g = gear->addComponent<scrACGear>();
        g->rotAnim.duration = 0.4f;
        g->rotAnim.ease = Ease::OutBack;
        g->rotAnim.endValue = {0, 0, side * -45.0f};
    }
}

// Cards beside the path that show the next shape on every beat (upside down
// on April Fools' day).
void flipCards(const SetPiecePlace& at) {
    std::vector<std::shared_ptr<Sprite>> shapes;
    for (const char* s : {"sprite_options_circle", "sprite_options_square", "sprite_options_cross", "sprite_options_plus"})
        shapes.push_back(Resources::load<Sprite>(s));
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 6)) {
        GameObject* g = makeSpriteObject("FlipCard", "sprite_options_circle", Color{1, 1, 1, 0.35f}, p.at, {1, 1, 1}, -30);
        g->addComponent<scrRotateOnAprilFools>();
        auto* f = g->addComponent<scrFlipOnBeat>();
        f->sprites = shapes;
        f->counter = k++;
        at.hub->keepNear(p.floor, g, f);
    }
}

// A thin light along the top of the screen that flashes on every beat.
void beatLights(const SetPiecePlace& at) {
    ui::Canvas* canvas = ui::controls::canvas("BeatLights");
    canvas->setSortingOrder(40);
    ui::Image* strip = ui::controls::panel(&canvas->transform(), "BeatLight", {100, 6}, Color::clear());
    ui::RectTransform* r = strip->rectTransform();
    r->setAnchors({0, 1}, {1, 1});
    r->setPivot({0.5f, 1});
    r->setSizeDelta({0, 6});
    r->setAnchoredPosition({0, 0});
    strip->setRaycastTarget(false);
    auto* b = canvas->gameObject()->addComponent<scrOnBeatColor>();
    b->image = strip;
    b->colorOn = Color{1, 1, 1, 0.55f};
    b->colorOff = Color{1, 1, 1, 0};
    b->transitionDuration = 0.3f;
    at.hub->hearBeat(b);
}

// Motes drifting slowly beside the path once the song starts; when the
// planet falls they slow, stop and drift back.
void driftingMotes(const SetPiecePlace& at) {
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 5)) {
        GameObject* g = makeSpriteObject("DriftingMote", "particle_soft", Color{1, 1, 1, 0.4f}, p.at, {0.6f, 0.6f, 1}, -30);
        auto* m = g->addComponent<scrMove>();
        m->velocity = {k % 2 ? 0.25f : -0.2f, 0.15f};
        m->waitTillSongStarts = true;
        m->decelerateOnFail = true;
        at.hub->keepNear(p.floor, g);
        ++k;
    }
}

// Coins beside the path that spin about their upright axis.
void spinningCoins(const SetPiecePlace& at) {
    for (const Spot& p : spotsAlongPath(at, 7)) {
        GameObject* g = makeSpriteObject("SpinningCoin", "planet_flat", Color::fromBytes(255, 214, 102, 120), p.at,
                                         {0.9f, 0.9f, 1}, -30);
        g->addComponent<SimpleRotator>()->speed = 120;
        at.hub->keepNear(p.floor, g);
    }
}

// Stars beside the path that run through four shapes like a flip-book.
void flipbookStars(const SetPiecePlace& at) {
    std::vector<std::shared_ptr<Sprite>> frames;
    for (const char* s : {"set_diamond", "set_heart", "set_ring", "white_circle"}) frames.push_back(Resources::load<Sprite>(s));
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 6)) {
        GameObject* g = makeSpriteObject("FlipbookStar", "set_diamond", Color{1, 1, 1, 0.3f}, p.at, {0.6f, 0.6f, 1}, -30);
        auto* a = g->addComponent<scrSpriteAnimator>();
        a->sprites = frames;
        a->fps = 4;
        a->frame = double(k++ % 4);
        at.hub->keepNear(p.floor, g);
    }
}

// Two balloons near the top corners of the view, bobbing for ever.
void balloons(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    const Color colours[] = {Color::fromBytes(240, 101, 149, 150), Color::fromBytes(116, 192, 252, 150)};
    for (int i = 0; i < 2; ++i) {
        const float side = i ? 1.0f : -1.0f;
        GameObject* g = inView(at, "Balloon", {side * h * 1.55f, h * 0.45f, 10});
        g->transform().setLocalScale({0.8f, 1, 1});
        addSprite(g, "planet_flat", colours[i], -25);
        auto* f = g->addComponent<scrFloatTween>();
        f->distance = 0.25f;
        f->duration = 1.4f + 0.3f * float(i);
    }
}

// A low mist rising slowly from the bottom of the view; orange in Halloween week.
void mist(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* g = inView(at, "Mist", {0, -h * 1.1f, 10});
    auto* p = g->addComponent<ParticleSystem>();
    p->texture = Resources::load<Texture>("particle_soft");
    p->startLifetime = {4, 6};
    p->startSpeed = {0.3f, 0.6f};
    p->startSize = {3, 5};
    p->startColor = Gradient::constant(Color{0.85f, 0.9f, 1, 0.12f});
    p->rateOverTime = 4;
    p->maxParticles = 40;
    p->shapeAngle = 10;
    p->shapeRadius = h * 1.8f;
    p->setSortingOrder(-25);
    g->addComponent<SetHalloweenClouds>()->color = Color::fromBytes(255, 140, 40, 40);
}

// The options world's dots: small dots in a row under the windows, each
// growing and shrinking at its own restless pace.
void optionsDots(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* row = inView(at, "OptionsDots", {0, h * 0.45f, 10});
    auto* dots = row->addComponent<scrOptionsDot>();
    for (int i = 0; i < 16; ++i) {
        GameObject* d = child(row, "OptionsDot", "white_circle", Color{1, 1, 1, 0.5f}, {-h * 1.6f + h * 0.21f * float(i), 0, 0},
                              {0.2f, 0.2f, 0.2f}, -25);
        dots->dotTransforms.emplace_back(d);
        dots->dotRenderers.emplace_back(d->getComponent<SpriteRenderer>());
    }
}

// A flat quad of `w` by `h` units whose texture repeats `tiles` times across.
std::shared_ptr<Mesh> quad(float w, float h, Vec2 tiles) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
    m->uvs = {{0, 0}, {tiles.x, 0}, {tiles.x, tiles.y}, {0, tiles.y}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// A band of soft lights across the top of the view, streaming sideways: one
// quad whose repeating texture scrolls.
void lightStream(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* band = inView(at, "LightStream", {0, h * 0.88f, 10});
    auto* r = band->addComponent<MeshRenderer>();
    r->setMesh(quad(h * 4, h * 0.2f, {20, 1}));
    // Its own copy of the picture, so repeating it leaves every sprite as it was.
    auto tex = Texture2D::loadFile(Paths::assetsDir() + "/sprites/particle_soft.png");
    if (tex) tex->setWrapMode(WrapMode::Repeat);
    auto mat = Material::create("Sprites/Default");
    if (mat) {
        mat->setMainTexture(tex);
        mat->setColor("_Color", Color{1, 1, 1, 0.35f});
    }
    r->setSharedMaterial(mat);
    r->setSortingOrder(-25);
    band->addComponent<RotateCross>()->speed = {-0.4f, 0};
}

// Little clusters of confetti beside the path, each piece its own colour.
void confetti(const SetPiecePlace& at) {
    auto mesh = quad(0.3f, 0.3f, {1, 1});
    auto mat = Material::create(RandomColor::TintShader());
    mat->setMainTexture(Resources::load<Texture>("white_square"));
    for (const Spot& p : spotsAlongPath(at, 9)) {
        GameObject* cluster = GameObject::create("Confetti");
        cluster->transform().setPosition(p.at);
        for (int i = 0; i < 7; ++i) {
            GameObject* bit = GameObject::create("ConfettiPiece");
            bit->transform().setParent(&cluster->transform(), false);
            const float a = float(i) * 0.9f;
            bit->transform().setLocalPosition({std::cos(a) * (0.4f + 0.12f * float(i)), std::sin(a) * 0.6f, 0});
            bit->transform().setLocalEulerAngles({0, 0, 25.0f * float(i)});
            auto* r = bit->addComponent<MeshRenderer>();
            r->setMesh(mesh);
            r->setSharedMaterial(mat);
            r->setSortingOrder(-30);
        }
        cluster->addComponent<RandomColor>();
        at.hub->keepNear(p.floor, cluster);
    }
}

// Each floor where the tempo changes shows its rabbit or snail sign.
void speedSigns(const SetPiecePlace& at) {
    if (!at.floors) return;
    const auto& floors = *at.floors;
    for (size_t k = 1; k + 1 < floors.size(); ++k) {
        scrFloor* f = floors[k].get();
        const scrFloor* before = floors[k - 1].get();
        if (!f || !before || std::fabs(f->speed - before->speed) < 1e-4f) continue;
        SetPiecePlace on = at;
        on.floor = f;
        timedOnFloor<ffxSetSpeedPlus>(on);
    }
}

}  // namespace

void registerDressingPieces() {
    registerScenery("pressBars", pressBars);
    registerScenery("bassGlow", bassGlow);
    registerScenery("scrollingHills", scrollingHills);
    registerScenery("skyGlow", skyGlow);
    registerScenery("gears", gears);
    registerScenery("flipCards", flipCards);
    registerScenery("beatLights", beatLights);
    registerScenery("driftingMotes", driftingMotes);
    registerScenery("spinningCoins", spinningCoins);
    registerScenery("flipbookStars", flipbookStars);
    registerScenery("balloons", balloons);
    registerScenery("mist", mist);
    registerScenery("optionsDots", optionsDots);
    registerScenery("lightStream", lightStream);
    registerScenery("confetti", confetti);
    registerScenery("speedSigns", speedSigns);
}

}  // namespace zt::scenes::pieces
