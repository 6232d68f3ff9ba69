/*
 * Scales bars, objects and sprite alpha from the song clock's current spectrum, read afresh on
 * each update. Two bar systems share it: placed bars, which a parent set gives a bin, a height
 * factor and flash colours, and bars that a maker copies from a template across the view in its
 * own start. A bar's last height lives in its transform's scale, from which the next update works
 * out the fall. The volume trackers stand alone and work from the logarithm of one bin. With no
 * song clock the spectrum pointer is null, and binAt() turns that into silence.
 */
#include "effects/spectrum_bars.h"

#include <algorithm>
#include <cmath>

#include "core/hit_feedback.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_vfx.h"
#include "effects/scr_parallax.h"
#include "foundation/gcs.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace bars {

const float* SongSpectrum() {
    scrConductor* c = scrConductor::instance();
    return c ? c->spectrum().data() : nullptr;
}

// A fail bar at 0.5 gives 5, which scrBgbar::update() raises by 1, so those bars grow six times as
// tall as with an empty fail bar. The result is 0 without a controller or fail bar, leaving
// heights as they are.
float FailMultiplier(const scrController* c) {
    if (!c) return 0;
    const scrFailBar* f = c->failbar.get();
    return f ? 10 * f->value : 0;
}

}  // namespace bars

namespace {
// binAt() has only a bare pointer to go by, so this must not exceed the length of the conductor's
// spectrum.
constexpr int kBins = 1024;
float binAt(const float* s, int bin) { return s && bin >= 0 && bin < kBins ? s[bin] : 0; }
int roundHalfEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

// --- background bars -------------------------------------------------------

scrBackgroundBars* scrBackgroundBars::instance() { return Registered<scrBackgroundBars>::get(); }

void scrBackgroundBars::awake() {
    Registered<scrBackgroundBars>::set(this);
    controller = scrController::instance();
}

void scrBackgroundBars::onDestroy() { Registered<scrBackgroundBars>::clearIf(this); }

void scrBackgroundBars::start() {
    Flash(BarStatus::hit);
    Handle<scrBackgroundBars> self(this);
    // The handle makes the second flash do nothing if the set has been destroyed in the meantime.
    tween::delayedCall(0.3f, [self] { if (auto* b = self.get()) b->Flash(BarStatus::hit); }, true).setTarget(this);
    for (size_t k = 0; k < arrBgbars.size(); ++k) {
        scrBgbar* b = arrBgbars[k].get();
        if (!b) continue;
        // The index comes from the slot in the array, so an empty slot still uses up its bins:
        // with indexMultiplier 3, slot 4 reads bin 12 whatever slots 0 to 3 hold.
        b->index = int(k) * indexMultiplier;
        // firstBarMultiplier applies to the first bar alone, but to every bar when GCS::webGL is
        // set.
        b->heightMultiplier = heightMultiplier * ((k == 0 || GCS::webGL) ? firstBarMultiplier : 1.0f);
        b->failHeightMultiplier = failHeightMultiplier;
    }
}

void scrBackgroundBars::Flash(BarStatus status) {
    scrVfx* look = scrVfx::instance();
    const ColourScheme scheme = look ? look->currentColourScheme : ColourScheme{};
    // Statuses other than miss and hit start from clear, so the bars fade in to the idle colour
    // instead of flashing.
    const Color start = status == BarStatus::miss  ? scheme.colourBarsMiss
                        : status == BarStatus::hit ? scheme.colourBarsHit
                                                   : Color::clear();
    for (auto& h : arrBgbars)
        if (scrBgbar* b = h.get()) b->Flash(start, scheme.colourBarsIdle);
}

float scrBackgroundBars::GetFailMultiplier() const { return bars::FailMultiplier(controller.get()); }

void scrBgbar::Flash(Color start, Color end) {
    colorStart = start;
    colorEnd = end;
    // Only restarts the fade; update() does the colouring. A flash during a running fade therefore
    // begins again from its own start colour.
    colortimer = 0;
}

void scrBgbar::start() {
    bgbars = gameObject()->getComponentInParent<scrBackgroundBars>();
    // The resting size. update() builds each new scale on it, so it has to be read before the
    // first update changes the transform.
    oriscale = transform().localScale();
    freq = roundHalfEven(20 + transform().localPosition().x / 18.0 * 600);
    renderer_ = getComponent<SpriteRenderer>();
    if (SpriteRenderer* r = renderer_.get()) {
        r->setColor(colorEnd);
        if (!GCS::d_bars) r->setEnabled(false);
    }
}

void scrBgbar::update() {
    Vec3 s = transform().localScale();
    const float fallen = 0.9f * s.y;
    const float v = binAt(bars::SongSpectrum(), index);
    const scrBackgroundBars* set = bgbars.get();
    const float fail = set ? set->GetFailMultiplier() : 0;
    // The bar jumps up at once but loses at most a tenth of its full height per update, by frame
    // and not by time. At rest height 1 and scale 11, silence gives 9.9 - 1 = 8.9, so the new
    // scale is 9.9. The 0 keeps it from sinking below rest.
    const float h = std::max({fallen - oriscale.y, v * heightMultiplier * (fail + 1), 0.0f});
    transform().setLocalScale({oriscale.x, oriscale.y + h, oriscale.z});
    colortimer += Time::deltaTime();
    if (SpriteRenderer* r = renderer_.get()) {
        // A duration of 0 or less shows the end colour straight away and avoids the division.
        const float t = colorduration > 0 ? std::clamp(colortimer / colorduration, 0.0f, 1.0f) : 1.0f;
        r->setColor(lerp(colorStart, colorEnd, t));
    }
}

// --- bar maker ---------------------------------------------------------------

int scrBarMaker::BarCount(float width, float w) { return w > 0 ? int(std::floor(width / w)) + 1 : 0; }

int scrBarMaker::BinOf(int i, int n, int minf, int maxf) {
    // With the default range 50 to 1000, bar 5 of 10 reads bin 50 + 0.5 x 950 + 20 = 545. As i
    // stays below n, the last bar stops short of maxf + 20, which keeps the defaults inside the
    // 1024 bins. n must not be 0.
    return roundHalfEven(minf + double(i) / double(n) * (maxf - minf) + 20);
}

float scrBarMaker::GetFailMultiplier() const { return bars::FailMultiplier(controller.get()); }

namespace {
// A copy of the template bar: what a bar shows and how it moves. A template
// with a parallax mover gives each bar one with its multipliers (the bars then
// stand in the world, moved against the camera by them); one without gives
// none, and the bars ride the maker, so a maker under the camera keeps them
// in the view however it travels.
GameObject* copyBar(GameObject& tpl, Transform* parent) {
    GameObject* go = GameObject::create(tpl.name(), parent);
    go->transform().setLocalScale(tpl.transform().localScale());
    if (auto* r = tpl.getComponent<SpriteRenderer>()) {
        auto* c = go->addComponent<SpriteRenderer>();
        c->setSprite(r->sprite());
        c->setColor(r->color());
        c->setSortingOrder(r->sortingOrder());
    }
    // Added even if the template has no such component, so each made bar has an entry the maker
    // can give a bin; the class defaults then set its heights.
    auto* bar = go->addComponent<scrBgbarnew>();
    if (auto* b = tpl.getComponent<scrBgbarnew>()) {
        bar->maxheight = b->maxheight;
        bar->minheight = b->minheight;
    }
    if (auto* tp = tpl.getComponent<scrParallax>()) {
        auto* p = go->addComponent<scrParallax>();
        p->multiplier_x = tp->multiplier_x;
        p->multiplier_y = tp->multiplier_y;
    }
    return go;
}
}  // namespace

void scrBarMaker::start() {
    if (GameObject* c = GameObject::find("Controller")) controller = c->getComponent<scrController>();
    if (!controller) controller = scrController::instance();
    if (!staticcam)
        if (GameObject* s = GameObject::find("Bgcamstatic")) staticcam = s->getComponent<Camera>();
    GameObject* tpl = objBar.get();
    Camera* cam = staticcam.get();
    if (!tpl || !cam) return;
    const float w = cam->orthographicSize() * cam->aspect() * 2;
    const int n = BarCount(w, barwidth);
    // Centre of the first bar, its left edge on the view's left edge: a view 10 wide with bars 2
    // wide starts at 1 - 5 = -4.
    const float x0 = barwidth / 2 - w / 2;
    const float y = transform().position().y;
    for (int i = 0; i < n; ++i) {
        GameObject* go = copyBar(*tpl, nullptr);
        listObjbars.emplace_back(go);
        listBgbars.emplace_back(go->getComponent<scrBgbarnew>());
        go->setActive(true);
        Vec3 sc = go->transform().localScale();
        go->transform().setLocalScale({barwidth - barborder, sc.y, sc.z});
        if (auto* par = go->getComponent<scrParallax>()) {
            // Across the view of a background camera that stands at the origin.
            const Vec3 pos{x0 + barwidth * float(i), y, go->transform().position().z};
            go->transform().setPosition(pos);
            par->SetNewStartPosition(pos);
            par->setEnabled(true);
            go->transform().setParent(&transform(), true);
        } else {
            // Across the view from the maker, wherever the camera is and however turned.
            go->transform().setParent(&transform(), false);
            go->transform().setLocalPosition({x0 + barwidth * float(i), 0, 0});
        }
    }
    for (int i = 0; i < n; ++i)
        if (scrBgbarnew* b = listBgbars[size_t(i)].get()) {
            b->freq = BinOf(i, n, minfreq, maxfreq);
            b->barmaker = this;
        }
    // Hidden last, once all copies are made. The early return above leaves the template as it was.
    tpl->setActive(false);
}

// Holds the width the maker gave the bar. update() needs it to bring the bar back after silence
// has set the whole scale to zero.
void scrBgbarnew::start() { oriscale = transform().localScale(); }

void scrBgbarnew::update() {
    const float v = binAt(bars::SongSpectrum(), freq);
    // Silence hides the bar completely. Returning here also keeps runningmax above 0 for the
    // division below.
    if (v == 0) {
        transform().setLocalScale({0, 0, 0});
        return;
    }
    runningmax = std::max(runningmax, v);
    const float fallen = 0.96f * transform().localScale().y;
    // Height is relative to the loudest level this bar has met, so its first sound reaches the
    // full minheight + maxheight. With heights 2 and 5, a peak of 0.4 and a level of 0.1 give 2 +
    // 1.25 = 3.25, unless the 4 percent fall per update is still higher.
    const float h = std::max(fallen - minheight, v / runningmax * maxheight);
    transform().setLocalScale({oriscale.x, minheight + h, oriscale.z});
}

// --- volume trackers ---------------------------------------------------------

float scrVolumeTrackerScale::Multiplier(float s, float minm, float maxm) {
    return minm + std::log(s) / 10.0f * (maxm - minm);
}

void scrVolumeTrackerFade::start() {
    spr = getComponent<SpriteRenderer>();
    // Kept because update() overwrites the sprite's alpha; multiplying the current alpha instead
    // would compound from frame to frame.
    if (SpriteRenderer* r = spr.get()) orifade = r->color().a;
}

void scrVolumeTrackerFade::update() {
    SpriteRenderer* r = spr.get();
    if (!r) return;
    const float m = scrVolumeTrackerScale::Multiplier(binAt(bars::SongSpectrum(), freq), minmultiplier, maxmultiplier);
    Color c = r->color();
    c.a = m * orifade;  // silence gives minus infinity: drawn fully clear
    // Also catches NaN, which a zero orifade or equal multipliers produce from infinity.
    if (!std::isfinite(c.a)) c.a = -1;
    r->setColor(c);
}

void scrVolumeTrackerScale::awake() { originalScale = transform().localScale(); }

void scrVolumeTrackerScale::update() {
    const float m = Multiplier(binAt(bars::SongSpectrum(), freq), minmultiplier, maxmultiplier);
    // Silence gives minus infinity, or NaN when both multipliers are equal. Neither passes the
    // test, so the object keeps its last scale.
    if (m > 0) transform().setLocalScale({m * originalScale.x, m * originalScale.y, 1});
}

}  // namespace zt
