/*
 * Covers and uncovers the screen by scaling or fading one black panel, and keeps the difficulty
 * selector in step with GCS::difficulty. The wipes and fades go through resetPanel first, which
 * stops the panel's previous tween so that two never drive it at once. awake covers or clears the
 * screen, and update starts the opening wipe a few frames later. The arrow buttons move the
 * difficulty index, and UpdateDifficultyUI then forces it into what the current mode allows and
 * publishes it.
 */
#include "core/scr_ui_controller.h"

#include "core/scr_conductor.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/text/font.h"
#include "platform/tween/ease.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;
using ui::RectTransform;

// Copies the text's style out, lets KvString adjust the copy, and writes it back. When KvString
// returns false the text is left untouched.
void SetLocalizedFont(ui::Text& text) {
    TextStyle s;
    s.font = text.font() ? text.font()->name() : std::string();
    s.fontSize = text.fontSize();
    s.lineSpacing = text.lineSpacing();
    s.bestFitMaxSize = text.resizeTextMaxSize();
    s.bestFitMinSize = text.resizeTextMinSize();
    if (!KvString::SetLocalizedFont(s)) return;
    text.setFontName(s.font);
    text.setFontSize(s.fontSize);
    text.setLineSpacing(s.lineSpacing);
    text.setResizeTextMaxSize(s.bestFitMaxSize);
    text.setResizeTextMinSize(s.bestFitMinSize);
}

scrUIController* scrUIController::instance() { return Registered<scrUIController>::get(); }

float scrUIController::wipeDuration() {
    float d = TransitionDuration;
    // A trial at 1.5 shortens the 0.3 s wipe to 0.2 s. The test for a positive speed keeps a zero
    // from dividing.
    if (GCS::speedTrialMode && GCS::currentSpeedRun > 0) d /= GCS::currentSpeedRun;
    return d;
}

// The panel's tweens are keyed by its object, so stopping them never touches
// another tween of the scene.
const void* scrUIController::panelKey() const {
    // The key is the address seen as an Object, the same cast the wipes and fades pass to
    // setTarget; kill finds their tweens by comparing it.
    ui::Image* p = transitionPanel.get();
    return p ? static_cast<const void*>(static_cast<const Object*>(p->gameObject())) : nullptr;
}

// Restores full width and stops the running tween, so an interrupted wipe leaves no half-scaled
// panel. The colour is left to the caller, because FadeFromBlack starts from whatever colour is
// there.
void scrUIController::resetPanel(bool active) {
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    p->gameObject()->setActive(active);
    p->transform().setLocalScale({1, 1, 1});
    if (const void* k = panelKey()) Tweens::kill(k);
}

void scrUIController::PrepareWipeFromBlack() {
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    resetPanel(true);
    p->setColor(Color::black());
    p->rectTransform()->setPivot({0, 0.5f});
}

void scrUIController::WipeFromBlack() {
    // Set before the panel check, so that a scene without a panel also counts as opened and update
    // does not try again every frame.
    wipedIn_ = true;
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    resetPanel(true);
    p->setColor(Color::black());
    // The pivot is the edge that stays put while the width shrinks. After a wipe that grew from
    // the right edge leftwards, x = 0 holds the left edge, so the black leaves towards the left.
    p->rectTransform()->setPivot({wipeDirection == WipeDirection::StartsFromRight ? 0.0f : 1.0f, 0.5f});
    Transform* t = &p->transform();
    GameObject* go = p->gameObject();
    Handle<GameObject> panel(go);
    tween::to([t] { return t->localScale().x; }, [t](float x) { t->setLocalScale({x, 1, 1}); }, 0.0f,
              wipeDuration())
        .setEase(Ease::InOutQuint)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(go))
        .onComplete([panel] {
            if (GameObject* g = panel.get()) g->setActive(false);
        });
}

bool scrUIController::isWipingToBlack() const { return wipeToBlack.isActive() && wipeToBlack.isPlaying(); }

bool scrUIController::WipeToBlack(WipeDirection direction, std::function<void()> onComplete) {
    // Tested before the direction is stored, so a dropped request cannot change the direction that
    // the next scene's opening wipe will follow.
    if (isWipingToBlack()) return false;
    wipeDirection = direction;
    ui::Image* p = transitionPanel.get();
    // A given callback replaces the default ending completely: tweens are then not stopped and no
    // scene is loaded here, so the callback must do whatever comes next.
    auto finish = [onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
            return;
        }
        Tweens::killAll(false);
        SceneManager::loadScene(GCNS::sceneLoading, LoadMode::Single);
    };
    if (!p) {
        // A scene without a panel still moves on: nothing is there to animate.
        finish();
        // The completion has already run inside this call, before the caller sees the result.
        return true;
    }
    resetPanel(true);
    p->setColor(Color::black());
    p->rectTransform()->setPivot({direction == WipeDirection::StartsFromRight ? 1.0f : 0.0f, 0.5f});
    Transform* t = &p->transform();
    // Must follow resetPanel, which sets the width to 1, and precede the tween, which reads its
    // starting value from the panel.
    t->setLocalScale({0, 1, 1});
    wipeToBlack = tween::to([t] { return t->localScale().x; }, [t](float x) { t->setLocalScale({x, 1, 1}); },
                            1.0f, wipeDuration())
                      .setEase(Ease::InOutQuint)
                      .setUpdate(true)
                      .setTarget(static_cast<const Object*>(p->gameObject()))
                      .onComplete(std::move(finish));
    return true;
}

// Fades from the panel's present colour, so the panel should already be opaque, as SetToBlack
// leaves it. The duration is used as passed, without the speed trial's division.
void scrUIController::FadeFromBlack(float duration) {
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    resetPanel(true);
    Handle<ui::Image> img(p);
    Handle<GameObject> panel(p->gameObject());
    tween::fade([img] { return img ? img->color() : Color::black(); },
                [img](Color c) { if (ui::Image* i = img.get()) i->setColor(c); }, 0.0f, duration)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(p->gameObject()))
        .onComplete([panel] {
            if (GameObject* g = panel.get()) g->setActive(false);
        });
}

void scrUIController::SetToBlack() {
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    resetPanel(true);
    p->setColor(Color::black());
}

// Hides the panel by deactivating it rather than by alpha. The colour returns to opaque black
// because a finished fade leaves alpha at 0, and a later fade would start out invisible.
void scrUIController::SetToTransparent() {
    ui::Image* p = transitionPanel.get();
    if (!p) return;
    resetPanel(false);
    p->setColor(Color::black());
}

// Replaces a difficulty the mode does not offer, then stores the result in both the index and
// GCS::difficulty. Lenient under ShowNormalAndStrict becomes Strict, while Strict under
// ShowLenientAndNormal becomes Normal; DontShow always ends at Normal.
void scrUIController::UpdateDifficultyUI() {
    int d = currentDifficultyIndex;
    const DifficultyUIMode m = difficultyUIMode;
    if (d == int(Difficulty::Lenient)) {
        if (m == DifficultyUIMode::ShowNormalAndStrict) d = int(Difficulty::Strict);
        else if (m == DifficultyUIMode::DontShow) d = int(Difficulty::Normal);
    } else if (d == int(Difficulty::Strict)) {
        if (m == DifficultyUIMode::ShowLenientAndNormal || m == DifficultyUIMode::DontShow) d = int(Difficulty::Normal);
    }
    // Also guards the lookup in difficultyImages, which has three entries.
    if (d < 0 || d > 2) d = int(Difficulty::Normal);
    currentDifficultyIndex = d;
    GCS::difficulty = Difficulty(d);
    if (ui::Text* t = difficultyText.get()) t->setText(KvString::Get("enum.Difficulty." + enumName(Difficulty(d))));
    if (ui::Image* i = difficultyImage.get()) i->setSprite(difficultyImages[size_t(d)]);
}

void scrUIController::ShowDifficultyContainer(DifficultyUIMode mode) {
    difficultyUIMode = mode;
    // Runs before the early return, so DontShow still sets the difficulty to Normal although
    // nothing appears.
    UpdateDifficultyUI();
    if (mode == DifficultyUIMode::DontShow) return;
    difficultyShown_ = true;
    if (RectTransform* c = difficultyContainer.get()) {
        // Stopping the earlier slide lets this one start from wherever the container is, even
        // halfway through minimizing.
        Tweens::kill(static_cast<const Object*>(c));
        Handle<RectTransform> h(c);
        tween::to([h] { return h ? h->anchoredPosition().x : 0.0f; },
                  [h](float x) { if (RectTransform* r = h.get()) r->setAnchoredPosition({x, r->anchoredPosition().y}); },
                  -20.0f, difficultyAnimDuration)
            .setEase(Ease::OutBack)
            .setTarget(static_cast<const Object*>(c));
    }
    if (ui::CanvasGroup* g = difficultyFadeContainer.get()) {
        Tweens::kill(static_cast<const Object*>(g));
        g->setAlpha(1);
    }
    for (auto* b : {difficultyButtonLeft.get(), difficultyButtonRight.get()})
        if (b) b->setInteractable(true);
}

void scrUIController::DifficultyArrowPressed(bool rightPressed) {
    RectTransform* arrow = rightPressed ? rightArrow.get() : leftArrow.get();
    if (arrow) {
        Tweens::kill(static_cast<const Object*>(arrow));
        // The punch swings around the position it starts from. Without this reset, a press during
        // an earlier punch would make the arrow drift from its place.
        arrow->setAnchoredPosition(rightPressed ? rightArrowDefaultPos : leftArrowDefaultPos);
        Handle<RectTransform> h(arrow);
        tween::punch([h] { Vec2 p = h ? h->anchoredPosition() : Vec2{}; return Vec3{p.x, p.y, 0}; },
                     [h](Vec3 p) { if (RectTransform* r = h.get()) r->setAnchoredPosition({p.x, p.y}); },
                     {rightPressed ? 5.0f : -5.0f, 0, 0}, 0.2f, 10, 1)
            .setTarget(static_cast<const Object*>(arrow));
    }
    // The index wraps within the mode's choices. With ShowLenientAndNormal, right from 1 gives 2
    // and wraps to 0, and left from 0 gives -1 and wraps to 1. With ShowNormalAndStrict, right
    // from 2 gives 3 and wraps to 1.
    const int count = difficultyUIMode == DifficultyUIMode::ShowLenientAndNormal ? 2 : 3;
    int index = currentDifficultyIndex + (rightPressed ? 1 : -1);
    if (index >= count)
        index = difficultyUIMode == DifficultyUIMode::ShowNormalAndStrict ? 1 : 0;
    else if (index < 0)
        index = count - 1;
    // Index 0 is not offered in this mode, so left from 1 lands on 2.
    if (difficultyUIMode == DifficultyUIMode::ShowNormalAndStrict && index == 0) index = 2;
    if (scrConductor* c = scrConductor::instance()) c->PlaySfx(2, 0.5f, true);
    currentDifficultyIndex = index;
    UpdateDifficultyUI();
}

void scrUIController::MinimizeDifficultyContainer() {
    if (difficultyUIMode == DifficultyUIMode::DontShow) return;
    // The first minimize records the choice as the baseline; later ones compare with it. Once
    // changedDifficulty is true it stays so until awake, even if the player returns to the first
    // choice: 1, then 2, then 1 still counts as changed.
    if (firstDifficultyIndex == -1) firstDifficultyIndex = currentDifficultyIndex;
    if (!changedDifficulty && firstDifficultyIndex != currentDifficultyIndex) changedDifficulty = true;
    difficultyShown_ = false;
    if (RectTransform* c = difficultyContainer.get()) {
        Tweens::kill(static_cast<const Object*>(c));
        Handle<RectTransform> h(c);
        tween::to([h] { return h ? h->anchoredPosition().x : 0.0f; },
                  [h](float x) { if (RectTransform* r = h.get()) r->setAnchoredPosition({x, r->anchoredPosition().y}); },
                  335.0f, difficultyAnimDuration)
            .setEase(Ease::OutExpo)
            .setTarget(static_cast<const Object*>(c));
    }
    if (ui::CanvasGroup* g = difficultyFadeContainer.get()) {
        Tweens::kill(static_cast<const Object*>(g));
        Handle<ui::CanvasGroup> h(g);
        tween::to([h] { return h ? h->alpha() : 0.0f; }, [h](float a) { if (auto* q = h.get()) q->setAlpha(a); }, 0.0f,
                  difficultyAnimDuration)
            .setEase(Ease::OutExpo)
            .setTarget(static_cast<const Object*>(g));
    }
    // Keeps the arrows from changing the difficulty while the selector is away;
    // ShowDifficultyContainer enables them again.
    for (auto* b : {difficultyButtonLeft.get(), difficultyButtonRight.get()})
        if (b) b->setInteractable(false);
}

void scrUIController::ToggleAutoplay() { KvC::setAuto(!KvC::autoPlay()); }

void scrUIController::awake() {
    Registered<scrUIController>::set(this);
    // Must be read before GCS::difficulty is reset below, so the selector opens on the earlier
    // choice. UpdateDifficultyUI later publishes that index again.
    currentDifficultyIndex = int(GCS::difficulty);
    // The rest positions are taken before any punch can move the arrows.
    if (RectTransform* l = leftArrow.get()) leftArrowDefaultPos = l->anchoredPosition();
    if (RectTransform* r = rightArrow.get()) rightArrowDefaultPos = r->anchoredPosition();
    firstDifficultyIndex = -1;
    changedDifficulty = false;
    GCS::difficulty = (isLevelEditor() && !GCS::standaloneLevelMode) ? Difficulty::Strict : Difficulty::Normal;
    if (ui::Button* a = autoplayButton.get()) a->gameObject()->setActive(false);
    // The listeners hold a handle, so a click arriving after this component is gone does nothing.
    Handle<scrUIController> self(this);
    if (ui::Button* b = difficultyButtonLeft.get())
        b->onClick.addListener([self] { if (auto* u = self.get()) u->DifficultyArrowPressed(false); });
    if (ui::Button* b = difficultyButtonRight.get())
        b->onClick.addListener([self] { if (auto* u = self.get()) u->DifficultyArrowPressed(true); });
    startFrame_ = Time::frameCount();
    if (wipeInOnStart)
        PrepareWipeFromBlack();
    else
        SetToTransparent();
}

void scrUIController::update() {
    if (wipeInOnStart && !wipedIn_) {
        const int64_t wait = GCS::standaloneLevelMode ? 4 : 1;
        // If the scene opened at frame 100, the wipe begins at frame 101, or at 104 in standalone
        // level mode.
        if (Time::frameCount() >= startFrame_ + wait) WipeFromBlack();
    }
}

}  // namespace zt
