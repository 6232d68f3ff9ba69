/*
 * Animates three separate pieces of level scenery: a wrapping row of windows with icons, a
 * scrolling caption and pulsing dots. The windows move each frame, while conductor beats start
 * their bounce and SetIcons starts the icon fades, using a renderer list shared by all instances.
 * The caption needs its text set and its width measured over two updates before it can scroll. The
 * dots each run their own timer between random scales.
 */
#include "effects/options_visuals.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "effects/ambient_animators.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

// --- windows -------------------------------------------------------------------------

scrOptionsWindows* scrOptionsWindows::opWinRef() {
    // Searching the scene when nothing is registered lets callers reach the windows before awake
    // has run.
    if (!Registered<scrOptionsWindows>::exists()) Registered<scrOptionsWindows>::set(GameObject::findObjectOfType<scrOptionsWindows>(true));
    return Registered<scrOptionsWindows>::get();
}

std::vector<Handle<SpriteRenderer>>& scrOptionsWindows::icons() {
    static std::vector<Handle<SpriteRenderer>> v;
    return v;
}

// Shifts by the whole row width, 2 * farthest, so the overshoot survives and spacing stays even:
// with farthest 10 and negative speed, -10.2 becomes 9.8. It shifts once only, so a step must stay
// shorter than the row.
float scrOptionsWindows::Wrap(float x, float speed, float farthest) {
    if (speed < 0 && x <= -farthest) return x + 2 * farthest;
    if (speed > 0 && x >= farthest) return x - 2 * farthest;
    return x;
}

float scrOptionsWindows::IconFadeSeconds(bool staticTime) {
    scrController* ctl = scrController::instance();
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrFloor* cur = ctl ? ctl->currFloor() : nullptr;
    // Floors seqID + 1 and seqID + 2 are read below, so both must exist. With 10 floors, seqID 7
    // still reads floors 8 and 9, while 8 falls back to half a second.
    if (staticTime || !cur || !lm || cur->seqID > lm->floorCount() - 3) return 0.5f;
    scrConductor* c = scrConductor::instance();
    const double pitch = c ? c->pitch() : 1.0;
    // The fade lasts as long as the gap between the next two floors; dividing by pitch turns song
    // time into played time.
    return float((lm->floorAt(cur->seqID + 2)->entryTime - lm->floorAt(cur->seqID + 1)->entryTime) / pitch);
}

void scrOptionsWindows::awake() {
    Registered<scrOptionsWindows>::setIfEmpty(this);
    if (Persistence::GetVisualQuality() == VisualQuality::Low) gameObject()->setActive(false);
    const KvConstants& k = KvConstants::data();
    auto load = [](const std::string& n) { return n.empty() ? nullptr : Resources::load<Sprite>(n); };
    circleSprite = load(k.sprite_options_circle);
    squareSprite = load(k.sprite_options_square);
    crossSprite = load(k.sprite_options_cross);
    plusSprite = load(k.sprite_options_plus);
    auto& list = icons();
    // The list is static and outlives its scene, so a dead first handle means the entries belong
    // to destroyed windows.
    if (!list.empty() && !list.front()) list.clear();
    for (Transform* ch : transform().children()) {
        windows.emplace_back(ch->gameObject());
        auto rs = ch->gameObject()->getComponentsInChildren<SpriteRenderer>(true);
        // The second renderer found under a window is taken as its icon; windows with fewer than
        // two add none.
        if (rs.size() >= 2) list.emplace_back(rs[1]);
        farthestX = std::max({farthestX, 0.0f, ch->localPosition().x});
    }
}

void scrOptionsWindows::onDestroy() { Registered<scrOptionsWindows>::clearIf(this); }

void scrOptionsWindows::start() {
    if (!(bounceHeight == 1 && bounceLength == 1))
        if (scrConductor* c = scrConductor::instance()) {
            // The listener list is replaced as a whole, so the existing entries are carried over
            // with this one added.
            auto list = c->onBeats();
            list.emplace_back(this);
            c->setOnBeats(std::move(list));
        }
}

void scrOptionsWindows::update() {
    scrConductor* c = scrConductor::instance();
    const float dx = windowSpeed * Time::deltaTime() * (c ? c->pitch() : 1.0f);
    for (auto& h : windows)
        if (GameObject* w = h.get()) {
            Vec3 p = w->transform().localPosition();
            p.x = Wrap(p.x + dx, windowSpeed, farthestX);
            w->transform().setLocalPosition(p);
        }
}

void scrOptionsWindows::OnBeat() {
    scrConductor* c = scrConductor::instance();
    scrController* ctl = scrController::instance();
    if (!c || !c->hasSongStarted || c->beatNumber < 0 || !ctl || ctl->GetState() != States::PlayerControl) return;
    bounceTween.kill(false);
    // Odd beats scale the width and even beats the height, then both ease back to 1. With
    // crotchetAtStart 0.5, bounceLength 1 and pitch 2, the return takes 0.25 seconds.
    transform().setLocalScale(c->beatNumber % 2 == 1 ? Vec3{bounceWidth, 1, 1} : Vec3{1, bounceHeight, 1});
    bounceTween = tween::scale(transform(), Vec3{1, 1, 1}, bounceLength * float(c->crotchetAtStart) / c->pitch())
                      .setEase(ease);
}

void scrOptionsWindows::SetIcons(OptionsShape shape, bool staticTime) {
    const float d = IconFadeSeconds(staticTime);
    std::shared_ptr<Sprite> s = shape == OptionsShape::Square ? squareSprite
                                : shape == OptionsShape::Cross ? crossSprite
                                : shape == OptionsShape::Plus  ? plusSprite
                                                               : circleSprite;
    for (auto& h : icons()) {
        SpriteRenderer* r = h.get();
        if (!r || !r->isVisible()) continue;
        if (s) r->setSprite(s);
        // A fade still running would keep changing the colour alongside the new one; it is found
        // here because each fade is given its renderer as target.
        Tweens::kill(r);
        r->setColor(Color{0, 0, 0, 1});
        // The tween holds a handle, not the raw pointer, so a renderer destroyed in mid-fade is
        // skipped.
        Handle<SpriteRenderer> rh(r);
        tween::blendableTo([rh] { return rh ? rh->color() : Color::clear(); },
                           [rh](Color c) { if (SpriteRenderer* x = rh.get()) x->setColor(c); }, Color{0, 0, 0, 0}, d)
            .setTarget(r);
    }
}

// --- caption -------------------------------------------------------------------------

float scrOptionsExperiencingText::CopyX(double seconds, float spd, float full, int i, int copies) {
    // With speed -150, full 500 and 3 copies, 10 seconds give 0, -1000 and -500, so the copies
    // stay evenly spaced. Early on, later copies are still positive: at 2 seconds the values are
    // -300, 200 and 700.
    return float(std::fmod(seconds * spd + double(full) * i, -double(full) * copies));
}

std::string scrOptionsExperiencingText::AngleText(float angle) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(angle));
    return buf;
}

void scrOptionsExperiencingText::awake() {
    if (Persistence::GetVisualQuality() != VisualQuality::Low && baseString.empty()) Init(0);
}

void scrOptionsExperiencingText::Init(float angle) {
    if (init) return;
    // Must be set before SetAngleText is called, which calls Init again while the flag is false.
    init = true;
    baseString = KvString::Get(captionKey);
    // A missing caption falls back to the bare placeholder, so the angle still shows.
    if (baseString.empty() || baseString.rfind("missing key", 0) == 0) baseString = "[angle]";
    SetAngleText(angle);
}

void scrOptionsExperiencingText::SetAngleText(float angle) {
    if (!init) Init(angle);
    angle_ = angle;
    std::string text = baseString;
    if (auto at = text.find("[angle]"); at != std::string::npos) text.replace(at, 7, AngleText(angle));
    for (auto& h : experiencingTexts)
        if (ui::Text* t = h.get()) t->setText(text);
}

void scrOptionsExperiencingText::update() {
    if (!init) return;
    if (!generatedWidth) {
        ui::Text* first = experiencingTexts.empty() ? nullptr : experiencingTexts.front().get();
        if (!first) return;
        if (!measuring_) {
            // Measured on the widest common angle, one frame after it is set.
            std::string probe = baseString;
            if (auto at = probe.find("[angle]"); at != std::string::npos) probe.replace(at, 7, "90");
            first->setText(probe);
            measuring_ = true;
            return;
        }
        const float screenH = float(std::max(1, Screen::height()));
        const float refH = canvasScaler ? canvasScaler->referenceResolution().y : screenH;
        // Converts the measured width to the scaler's reference height: 540 at screen height 1080
        // and reference 720 becomes 360, and a distance of 200 makes fullDistance 560. Without a
        // scaler the factor is 1.
        width = first->preferredWidth() * refH / screenH;
        fullDistance = distance + width;
        generatedWidth = true;
        SetAngleText(angle_);  // the probe is not the angle to show
        return;
    }
    const int n = int(experiencingTexts.size());
    for (int i = 0; i < n; ++i)
        if (ui::Text* t = experiencingTexts[size_t(i)].get()) {
            ui::RectTransform* r = t->rectTransform();
            const Vec2 p = r->anchoredPosition();
            // The position comes from absolute real time rather than summed steps, so frame rate
            // cannot make the copies drift apart.
            r->setAnchoredPosition({CopyX(Time::realtimeSinceStartup(), speed, fullDistance, i, n), p.y});
        }
}

// --- dots ------------------------------------------------------------------------------

void scrOptionsDot::awake() {
    if (Persistence::GetVisualEffects() != VisualEffects::Full) {
        gameObject()->setActive(false);
        return;
    }
    for (size_t i = 0; i < dotTransforms.size(); ++i) {
        Dot d;
        d.transform = dotTransforms[i];
        d.lastScale = minScale + (maxScale - minScale) * ambient::Random01();
        d.nextScale = minScale + (maxScale - minScale) * ambient::Random01();
        // Random durations keep the dots out of step with one another.
        d.curDur = minDur + (maxDur - minDur) * ambient::Random01();
        dots.push_back(d);
        if (i < dotRenderers.size())
            if (Renderer* r = dotRenderers[i].get()) {
                r->setSortingLayerName("Bg");
                r->setSortingOrder(-1);
            }
    }
}

void scrOptionsDot::update() {
    if (dots.empty()) {
        setEnabled(false);
        return;
    }
    const float dt = Time::deltaTime();
    for (Dot& d : dots) {
        d.curTimer += dt;
        if (d.curTimer >= d.curDur) {
            // The new swing starts at the scale the old one was heading for, so the size does not
            // jump.
            d.lastScale = d.nextScale;
            d.nextScale = minScale + (maxScale - minScale) * ambient::Random01();
            d.curDur = minDur + (maxDur - minDur) * ambient::Random01();
            d.curTimer = 0;
        }
        // Recovers the dot's index from its address to find its renderer; this works because awake
        // adds one dot per transform, in order. A dot without a renderer counts as seen.
        const size_t i = size_t(&d - dots.data());
        const bool seen = i >= dotRenderers.size() || !dotRenderers[i] || dotRenderers[i]->isVisible();
        if (GameObject* g = d.transform.get(); g && seen) {
            // The timer was reset above if it had reached curDur, so the fraction stays below 1.
            // Timers also run for unseen dots, which reappear at their current size.
            const float s = lerp(d.lastScale, d.nextScale, d.curTimer / d.curDur);
            g->transform().setLocalScale({s, s, s});
        }
    }
}

}  // namespace zt
