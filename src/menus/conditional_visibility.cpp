/*
 * Hides objects that do not suit the current situation, and fades menu texts, images and sprites
 * in and out as the menu phase changes. A condition answers switchOff, and its base runs that test
 * in awake, start or update according to the moment it was built with. The faders instead ask
 * phaseStep once per update and start a tween only when it reports a change. Their toggles begin
 * as true, so an object that starts outside its phase gets its fade-out on the first update. The
 * fade helpers first kill the tween running on the same target.
 */
#include "menus/conditional_visibility.h"

#include <algorithm>

#include "core/scr_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "effects/ambient_animators.h"
#include "platform/core/gameobject.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

void SwitchOffCondition::awake() {
    // Only the per-frame tests cost anything per frame.
    if (when_ != When::EveryFrame) setUpdating(false);
    // The test waits for awake because a base constructor cannot reach the derived switchOff.
    if (when_ == When::Created) test();
}

void SwitchOffCondition::start() {
    // This is the single test for these conditions, so fields such as world or requiredStage must
    // be set before start runs.
    if (when_ == When::Start) test();
}

void SwitchOffCondition::update() { test(); }

void SwitchOffCondition::test() {
    if (switchOff()) gameObject()->setActive(false);
}

bool scrDisableIfBooth::switchOff() const { return GCS::d_booth; }
bool scrDisableIfMinimumVFX::switchOff() const { return Persistence::GetVisualEffects() == VisualEffects::Minimum; }
bool scrDisableIfMobile::switchOff() const { return isMobile(); }
bool scrDisableIfNoCheat::switchOff() const { return !KvC::debug(); }
// With the flag off, a maxLevel of 17 switches the object off and 18 leaves it on; the flag swaps
// the two.
bool scrDisableIfNotAllLevelsComplete::switchOff() const {
    return (GCS::maxLevel <= 17 && !disableIfAllLevelsComplete) || (GCS::maxLevel > 17 && disableIfAllLevelsComplete);
}
bool scrDisableIfNotGameWorld::switchOff() const { return !ControllerLink::isGameWorld(); }
bool scrDisableIfNotJudge::switchOff() const { return !GCS::d_judges; }
bool scrDisableIfNotMessupPossible::switchOff() const { return GCS::d_boothDisablePossibleMessUpButtons; }
// Debug mode keeps these objects on when the platform is not mobile.
bool scrDisableIfNotMobile::switchOff() const { return !isMobile() && !KvC::debug(); }
bool scrDisableIfNotUnlockedXtra::switchOff() const { return !Persistence::GetUnlockedXF(); }
bool scrDisableIfUnlockedXtra::switchOff() const { return Persistence::GetUnlockedXF(); }
// The opposite of scrDisableIfPastProgressStage: with requiredStage 5, stage 4 switches this one
// off and leaves the other on, and stage 5 does the reverse.
bool scrDisableIfOverallProgressStage::switchOff() const {
    return Persistence::GetOverallProgressStage() < requiredStage;
}
bool scrDisableIfPastProgressStage::switchOff() const {
    return Persistence::GetOverallProgressStage() >= requiredStage;
}
bool scrDisableIfWorldNotComplete::switchOff() const {
    if (world >= 0) return !Persistence::IsWorldComplete(world);
    // For -3, stage 2 still switches the object off and stage 3 leaves it on.
    return world == -3 && Persistence::GetOverallProgressStage() <= 2;
}
// This build has no store client to disable, nor a beta.
bool scrDisableIfSteamworksDisabled::switchOff() const { return true; }
bool scrEnableIfBeta::switchOff() const { return true; }
bool scrEnableOnlyForLanguage::switchOff() const {
    KvString::Setup();
    const SystemLanguage l = KvString::language;
    const bool isChinese = l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified ||
                           l == SystemLanguage::ChineseTraditional;
    // Each language other than the three Chinese values follows the english flag: with only
    // english set, French keeps the object and ChineseSimplified switches it off.
    return isChinese ? !chinese : !english;
}

int currentMenuPhase() {
    scrController* c = scrController::instance();
    // Without a controller, a fader whose activephase is 0 therefore counts as being in its phase.
    return c ? c->menuPhase : 0;
}

int phaseStep(int activephase, bool& shown) {
    const bool inPhase = currentMenuPhase() == activephase;
    // A move between two phases that are both foreign to the fader gives 0, and so does a phase
    // left and entered again between two calls.
    if (inPhase == shown) return 0;
    shown = inPhase;
    return inPhase ? 1 : -1;
}

namespace {

// A new fade replaces the one under way, so a quick change of phase never
// leaves two fades pulling the colour apart.
Tween fadeColor(ui::Graphic* g, Color to, float seconds) {
    // The same cast is used here and in setTarget, so both identify the tween by the same pointer.
    Tweens::kill(static_cast<const Object*>(g));
    return tween::to([g] { return g->color(); }, [g](Color c) { g->setColor(c); }, to, seconds)
        .setTarget(static_cast<const Object*>(g))
        .setLink(g);
}

// Typed in over `seconds`: every character of the text, rich tags kept.
void typeIn(ui::Text* t, const std::string& s, float seconds) {
    // A typing tween still running would go on changing the character limit of the new text.
    Tweens::kill(static_cast<const Object*>(t));
    t->setText(s);
    if (seconds <= 0 || s.empty()) {
        // -1 lifts the limit, including one left behind by a typing tween that was just killed.
        t->setMaxVisibleCharacters(-1);
        return;
    }
    // Counted after setText, so the layout is that of the new string.
    const int n = int(t->layout().visibleCharacterCount);
    t->setMaxVisibleCharacters(0);
    // With 10 characters over 1 second, 3 are visible at 0.35 s; on reaching the full count the
    // limit is lifted altogether.
    tween::value(0, float(n), seconds, [t, n](float v) { t->setMaxVisibleCharacters(v >= float(n) ? -1 : int(v)); })
        .setEase(Ease::Linear)
        .setTarget(static_cast<const Object*>(t))
        .setLink(t);
}

}  // namespace

void scrTextFader::start() {
    ui::Text* t = gameObject()->getComponent<ui::Text>();
    text = t;
    if (!t) return;
    oricolor = t->color();
    // Copied while the text is still there, because typing in restores it from this copy; wording
    // set beforehand is kept.
    if (oritext.empty()) oritext = t->text();
    if (currentMenuPhase() != activephase) typeIn(t, "", 0);
}

void scrTextFader::update() {
    ui::Text* t = text.get();
    if (!t) return;
    const int step = phaseStep(activephase, fadeToggle);
    if (step > 0) {
        if (typing) typeIn(t, oritext, 1.0f);
        else fadeColor(t, oricolor, 0.4f);
    } else if (step < 0) {
        // Typing has no reverse: on leaving the phase the text is emptied at once.
        if (typing) typeIn(t, "", 0);
        else fadeColor(t, t->color().withAlpha(0), 0.4f);
    }
}

void scrImageFader::start() {
    ui::Image* img = gameObject()->getComponent<ui::Image>();
    image = img;
    if (!img) return;
    // Keeps the alpha too, so an image set to 0.5 fades back to 0.5 and not to 1.
    oricolor = img->color();
    if (currentMenuPhase() != activephase) img->setEnabled(false);
}

void scrImageFader::update() {
    ui::Image* img = image.get();
    if (!img) return;
    const int step = phaseStep(activephase, fadeToggle);
    // An image switched off out of its phase at start comes back with the
    // phase, fading in from clear rather than staying hidden.
    if (step > 0 && !img->enabled()) {
        img->setColor(oricolor.withAlpha(0));
        img->setEnabled(true);
    }
    // Leaving the phase only brings alpha to 0 and the image stays enabled, so the next entry
    // fades from whatever colour it has then.
    if (step) fadeColor(img, step > 0 ? oricolor : img->color().withAlpha(0), 0.4f);
}

namespace {

// A fade of no time is set at once, so a fade started later in the same frame
// starts from it.
void fadeSprite(SpriteRenderer* r, float alpha, float seconds) {
    Tweens::kill(static_cast<const Object*>(r));
    if (seconds <= 0) {
        r->setColor(r->color().withAlpha(alpha));
        return;
    }
    // The tween runs over the whole colour, so a tint set elsewhere during the fade is
    // overwritten.
    tween::to([r] { return r->color(); }, [r](Color c) { r->setColor(c); }, r->color().withAlpha(alpha), seconds)
        .setTarget(static_cast<const Object*>(r))
        .setLink(r);
}

void fadeGraphic(ui::Graphic* g, float alpha, float seconds) {
    Tweens::kill(static_cast<const Object*>(g));
    if (seconds <= 0) g->setColor(g->color().withAlpha(alpha));
    else fadeColor(g, g->color().withAlpha(alpha), seconds);
}

bool keepsItsLook(const GameObject* go) { return go->name().find("DONT") != std::string::npos; }

}  // namespace

void scrShowOnlyInPhase::awake() {
    if (isMobileMenu()) {
        // Being disabled also makes start return early, so nothing is altered on that menu.
        setEnabled(false);
        return;
    }
    imageAlphas.clear();
    // An empty handle still adds an entry, which keeps the alphas at the same indices as
    // imageList.
    for (auto& h : imageList) imageAlphas.push_back(h ? h->color().a : 0.0f);
}

void scrShowOnlyInPhase::start() {
    if (!enabled() || currentMenuPhase() == activephase) return;
    // Fully shown now; the first frame fades it out.
    if (auto* t = gameObject()->getComponent<ui::Text>()) fadeGraphic(t, 1, 0);
    for (SpriteRenderer* r : gameObject()->getComponentsInChildren<SpriteRenderer>(true))
        if (r->gameObject() == gameObject() || !keepsItsLook(r->gameObject())) fadeSprite(r, 1, 0);
}

void scrShowOnlyInPhase::update() {
    if (const int step = phaseStep(activephase, fadetoggle)) fade(step > 0, 0.3f);
}

void scrShowOnlyInPhase::fade(bool in, float seconds) {
    const float a = in ? 1.0f : 0.0f;
    if (auto* r = gameObject()->getComponent<SpriteRenderer>()) fadeSprite(r, a, seconds);
    if (auto* t = gameObject()->getComponent<ui::Text>()) fadeGraphic(t, a, seconds);
    for (SpriteRenderer* r : gameObject()->getComponentsInChildren<SpriteRenderer>(true)) {
        // The object's own sprite was handled above, and it fades even if its name contains DONT;
        // that exemption is for children.
        if (r->gameObject() == gameObject() || keepsItsLook(r->gameObject())) continue;
        fadeSprite(r, a, seconds);
        if (in && alsoActivateObjWhenFadeIn) r->gameObject()->setActive(true);
    }
    for (auto& h : spriteList)
        if (SpriteRenderer* r = h.get()) fadeSprite(r, a, seconds);
    for (auto& h : textList)
        if (ui::Text* t = h.get()) fadeGraphic(t, a, seconds);
    // Images return to the alpha stored in awake, so one built at 0.4 fades in to 0.4; one added
    // to the list later has no stored alpha and gets 0.
    for (size_t i = 0; i < imageList.size(); ++i)
        if (ui::Image* img = imageList[i].get()) fadeGraphic(img, in && i < imageAlphas.size() ? imageAlphas[i] : 0, seconds);
    for (auto& h : goList) {
        GameObject* go = h.get();
        if (!go) continue;
        if (alsoActivateObjWhenFadeIn) go->setActive(true);
        // Sprites under these objects fade through their own scrSpriteFade; a sprite without that
        // component is not touched here.
        for (scrSpriteFade* f : go->getComponentsInChildren<scrSpriteFade>(true)) in ? f->FadeIn(false) : f->FadeOut(false);
        for (ui::Text* t : go->getComponentsInChildren<ui::Text>(true)) fadeGraphic(t, a, seconds);
    }
}

}  // namespace zt
