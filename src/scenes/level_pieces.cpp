// The pieces a built-in level can name in worlds.json, and the hub that keeps
// them near the planet. Scenery is there for the whole level: spectrum bars
// along the view's bottom, floating or turning shapes, swinging lanterns,
// rings that pulse and stars and dots that change on the beat, the butterflies
// of a fall. Set pieces and landing effects start on a floor
// (level_pieces_floors.cpp), and the options look has both
// (level_pieces_options.cpp). Each builder adds its objects to the level's
// scene; nothing here knows which level asks.
#include <algorithm>
#include <cmath>

#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "effects/ambient_animators.h"
#include "effects/background_pieces.h"
#include "effects/beat_animators.h"
#include "effects/set_pieces.h"
#include "effects/spectrum_bars.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/level_pieces_parts.h"
#include "scenes/sprite_object.h"

namespace zt::scenes {

using namespace zt::platform;

namespace pieces {

namespace {
// The path's heading at a floor.
Vec3 headingAt(const scrFloor& f) {
    const float a = float(f.exitangle);  // clockwise from screen-up
    return {std::sin(a), std::cos(a), 0};
}
}  // namespace

Vec3 leftOf(const scrFloor& f) {
    const Vec3 h = headingAt(f);
    return {-h.y, h.x, 0};
}

std::vector<Spot> spotsAlongPath(const SetPiecePlace& at, int every) {
    std::vector<Spot> out;
    if (!at.floors) return out;
    const auto& floors = *at.floors;
    auto clearOfFloors = [&](Vec3 p) {
        for (const auto& h : floors)
            if (const scrFloor* g = h.get()) {
                const Vec3 d = g->transform().position() - p;
                if (d.x * d.x + d.y * d.y < 2.0f * 2.0f) return false;
            }
        return true;
    };
    for (size_t k = 4, n = 0; k < floors.size(); k += size_t(every), ++n) {
        const scrFloor* f = floors[k].get();
        if (!f) continue;
        // Alternate sides; where the path crowds one side, the other, or further out.
        const float side = n % 2 ? -1.0f : 1.0f, away = 3.0f + 1.5f * float(n % 3);
        for (float d : {side * away, -side * away, side * (away + 2), -side * (away + 2)}) {
            const Vec3 p = f->transform().position() + leftOf(*f) * d;
            if (clearOfFloors(p)) {
                out.push_back({int(k), p});
                break;
            }
        }
    }
    return out;
}

GameObject* besideFloor(const SetPiecePlace& at, const char* name, const char* sprite, Color c, float away,
                        Vec3 scale) {
    const scrFloor& f = *at.floor;
    return makeSpriteObject(name, sprite, c, f.transform().position() + leftOf(f) * away, scale, 50);
}

GameObject* inView(const SetPiecePlace& at, const char* name, Vec3 local) {
    GameObject* g = GameObject::create(name);
    if (at.camera) g->transform().setParent(&at.camera->gameObject()->transform(), false);
    g->transform().setLocalPosition(local);
    return g;
}

float viewHeight(const SetPiecePlace& at) { return at.camera ? at.camera->orthographicSize() : 5.0f; }

void addSprite(GameObject* g, const char* sprite, Color c, int order) {
    auto* r = g->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(sprite));
    r->setColor(c);
    r->setSortingOrder(order);
}

}  // namespace pieces

namespace {

using namespace pieces;

void spectrumBars(const SetPiecePlace& at, Color c) {
    if (!at.camera) return;
    GameObject* tpl = makeSpriteObject("SpectrumBar", "white_square", c, {}, {1, 2, 1}, -20);
    auto* tb = tpl->addComponent<scrBgbarnew>();
    tb->minheight = 0.2f;
    tb->maxheight = 3;
    // The row rides the camera, so it stays along the bottom edge as the view
    // travels and turns, and grows and shrinks with the view's zoom.
    GameObject* row = inView(at, "BarRow", {0, 0, 10});
    row->addComponent<scrBackgroundSizeFollowCamera>()->startObjScale = 1;
    GameObject* makerObj = GameObject::create("BarMaker");
    makerObj->transform().setParent(&row->transform(), false);
    makerObj->transform().setLocalPosition({0, -viewHeight(at), 0});
    auto* maker = makerObj->addComponent<scrBarMaker>();
    maker->objBar = tpl;
    maker->staticcam = at.camera;
    maker->barborder = 0.15f;
    maker->minfreq = 4;
    maker->maxfreq = 100;
}

// Soft discs that bob (and squares that also turn) in the background.
void floatingScenery(const SetPiecePlace& at, Color c, bool rotate) {
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 5)) {
        const float size = 1.2f + 0.3f * float(k % 3);
        GameObject* g = makeSpriteObject(rotate ? "TurningSquare" : "FloatingDisc", rotate ? "white_square" : "white_circle",
                                         c, p.at, {size, size, 1}, -30);
        at.hub->keepNear(p.floor, g);
        auto* f = g->addComponent<scrGfxFloat>();
        f->amplitude = 0.4f;
        f->swingoffsetpct = float(k % 6) / 6.0f;
        if (rotate) g->addComponent<scrRotate>()->degreesPerSecond = (k % 2 ? 25.0f : -18.0f);
        ++k;
    }
}

// Lanterns that swing gently, each a little out of step with the others.
void lanterns(const SetPiecePlace& at) {
    const char* kinds[] = {"sprite_halloween_lantern_yellow", "sprite_halloween_lantern_blue",
                           "sprite_halloween_lantern_red"};
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 6)) {
        GameObject* g = makeSpriteObject("Lantern", kinds[k % 3], Color::fromBytes(255, 255, 255, 150), p.at,
                                         {2.4f, 2.4f, 1}, -30);
        at.hub->keepNear(p.floor, g);
        g->addComponent<scrLanternShake>()->swingoffsetpct = float(k % 6) / 6.0f;
        ++k;
    }
}

// Rings that swell on every beat of the song and settle back.
void pulsingRings(const SetPiecePlace& at, Color c) {
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 6)) {
        const float size = 0.55f + 0.15f * float(k % 3);
        // Scaled alike on all three axes: the pulse scales all three, and a ring
        // left with a z scale of its own after a pulse was no longer drawn.
        GameObject* g = makeSpriteObject("PulsingRing", "set_ring", c, p.at, {size, size, size}, -30);
        auto* pulse = g->addComponent<scrPulseOnBeat>();
        pulse->pulsewidth = size * 1.15f;
        pulse->time = 0.25f;
        at.hub->keepNear(p.floor, g, pulse);
        ++k;
    }
}

// Small diamonds that take another colour of the world's palette on every
// beat, and dots whose brightness steps through a pattern on the beat.
void beatSparkles(const SetPiecePlace& at, bool dots) {
    int k = 0;
    for (const Spot& p : spotsAlongPath(at, 4)) {
        QorBase* beat = nullptr;
        GameObject* g = nullptr;
        if (dots) {
            g = makeSpriteObject("BlinkingDot", "white_circle", Color::fromBytes(255, 255, 255, 60), p.at,
                                 {0.5f, 0.5f, 1}, -30);
            auto* o = g->addComponent<scrOpacityChangeOnBeat>();
            o->arrOpacity = {0.1f, 0.45f, 0.25f, 0.6f};
            o->counter = k;
            beat = o;
        } else {
            g = makeSpriteObject("TwinklingStar", "set_diamond", Color::fromBytes(255, 255, 255, 90), p.at,
                                 {0.45f, 0.45f, 1}, -30);
            auto* c = g->addComponent<scrColorChangeOnBeat>();
            c->arrcolors = {Color::fromBytes(255, 214, 102, 110), Color::fromBytes(116, 192, 252, 110),
                            Color::fromBytes(240, 101, 149, 110), Color::fromBytes(140, 233, 154, 110)};
            beat = c;
        }
        at.hub->keepNear(p.floor, g, beat);
        ++k;
    }
}

void registerSceneryPieces() {
    registerScenery("spectrumBarsBlue", [](const SetPiecePlace& at) { spectrumBars(at, Color::fromBytes(90, 200, 255, 120)); });
    registerScenery("spectrumBarsGold", [](const SetPiecePlace& at) { spectrumBars(at, Color::fromBytes(255, 200, 80, 120)); });
    registerScenery("floatingDiscs", [](const SetPiecePlace& at) { floatingScenery(at, Color::fromBytes(255, 255, 255, 50), false); });
    registerScenery("turningSquares", [](const SetPiecePlace& at) { floatingScenery(at, Color::fromBytes(200, 160, 255, 45), true); });
    registerScenery("lanterns", [](const SetPiecePlace& at) { lanterns(at); });
    registerScenery("twinklingStars", [](const SetPiecePlace& at) { beatSparkles(at, false); });
    registerScenery("blinkingDots", [](const SetPiecePlace& at) { beatSparkles(at, true); });
    registerScenery("pulsingRings", [](const SetPiecePlace& at) { pulsingRings(at, Color::fromBytes(255, 255, 255, 60)); });
    // A burst of butterflies in the planets' colours where a fall happens.
    registerScenery("butterfliesOnFail", [](const SetPiecePlace&) {
        GameObject::create("ButterfliesOnFail")->addComponent<scrButterfliesOnFail>();
    });
}

}  // namespace

void LevelPieceHub::keepNear(int floor, GameObject* g, QorBase* beat) {
    near_.push_back({floor, g, beat});
    sorted_ = false;
}

void LevelPieceHub::hearBeat(QorBase* beat) { always_.emplace_back(beat); }

void LevelPieceHub::update() {
    scrController* ctl = scrController::instance();
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!ctl || !lm || ctl->currentSeqID == seq_) return;
    if (!sorted_) {
        std::stable_sort(near_.begin(), near_.end(), [](const Entry& a, const Entry& b) { return a.floor < b.floor; });
        sorted_ = true;
        seq_ = -1;
    }
    const int seq = ctl->currentSeqID;
    auto at = [&](int floor) {
        return size_t(std::lower_bound(near_.begin(), near_.end(), floor,
                                       [](const Entry& e, int f) { return e.floor < f; }) -
                      near_.begin());
    };
    const size_t lo = at(seq - lm->floorsAwakeBehind), hi = at(seq + lm->floorsAwakeAhead + 1);
    auto set = [&](size_t k, bool awake) {
        if (GameObject* g = near_[k].object.get()) g->setActive(awake);
    };
    if (seq_ < 0) {
        for (size_t k = 0; k < near_.size(); ++k) set(k, k >= lo && k < hi);
    } else {
        // Only the entries that leave or join the window change.
        for (size_t k = lo_; k < hi_; ++k)
            if (k < lo || k >= hi) set(k, false);
        for (size_t k = lo; k < hi; ++k)
            if (k < lo_ || k >= hi_) set(k, true);
    }
    lo_ = lo;
    hi_ = hi;
    seq_ = seq;
}

void LevelPieceHub::OnBeat() {
    for (auto& h : always_)
        if (QorBase* q = h.get()) q->OnBeat();
    for (size_t k = lo_; k < hi_ && k < near_.size(); ++k)
        if (QorBase* q = near_[k].beat.get())
            if (q->gameObject()->activeInHierarchy()) q->OnBeat();
}

void registerLevelPieces() {
    registerSceneryPieces();
    pieces::registerFloorSetPieces();
    pieces::registerOptionsPieces();
    pieces::registerLandingEffects();
    pieces::registerMomentPieces();
    pieces::registerDressingPieces();
}

}  // namespace zt::scenes
