/*
 * Turns pointer, selection and canvas group changes into one visual state per control. Event
 * handlers set the inside_, down_ and selected_ flags and call refresh, which ranks them through
 * evaluate and passes a changed state to stateChanged for tinting or sprite swapping. Button and
 * Toggle add a click action on top. A Toggle asks its ToggleGroup before switching off and tells
 * it after switching on, and the group then switches the others off.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace zt::platform::ui {

// ---- Selectable ----

void Selectable::awake() {
    // A target set before awake is kept.
    if (!target_) target_ = getComponent<Graphic>();
}

void Selectable::onEnable() { refresh(true); }

void Selectable::onDisable() {
    // No exit or release event may reach a disabled control, so the flags are dropped here;
    // otherwise it could come back looking pressed.
    inside_ = down_ = false;
    if (selected_)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->setSelectedGameObject(nullptr);
    // Cleared by hand as well, in case there is no event system to deselect it.
    selected_ = false;
    refresh(true);
}

// Canvas groups change without telling anyone: look again every frame.
void Selectable::update() { refresh(false); }

void Selectable::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // Gives up the selection only if this object holds it, so another control's selection is left
    // alone.
    if (!on && selected_)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->setSelectedGameObject(nullptr);
    refresh(false);
}

bool Selectable::isInteractable() const {
    return interactable_ && gameObject() && CanvasGroup::interactableAt(gameObject());
}

// Null when the target is some other kind of Graphic; sprite swapping then does nothing.
Image* Selectable::image() const { return dynamic_cast<Image*>(target_.get()); }

void Selectable::select() {
    // A request made while the event system is already changing the selection is dropped, not
    // queued.
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting())
        es->setSelectedGameObject(gameObject());
}

// The order is the priority: a control that is held and hovered shows Pressed, and a disabled one
// shows Disabled whatever the pointer does.
SelectionState Selectable::evaluate() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (down_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (inside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::refresh(bool instant) {
    if (!gameObject()) return;
    SelectionState s = evaluate();
    // `instant` also forces a repeat of the same state, which the setters need after changing
    // colours, sprites or the target.
    if (applied_ && s == state_ && !instant) return;
    // Stored before the call, so an override of stateChanged already reads the new state.
    state_ = s;
    applied_ = true;
    stateChanged(s, instant);
}

void Selectable::stateChanged(SelectionState s, bool instant) {
    Graphic* g = target_.get();
    if (!g) return;
    if (transition_ == Transition::ColorTint) {
        Color c = colors_.normalColor;
        switch (s) {
            case SelectionState::Normal: c = colors_.normalColor; break;
            case SelectionState::Highlighted: c = colors_.highlightedColor; break;
            case SelectionState::Pressed: c = colors_.pressedColor; break;
            case SelectionState::Selected: c = colors_.selectedColor; break;
            case SelectionState::Disabled: c = colors_.disabledColor; break;
        }
        c = c * colors_.colorMultiplier;
        g->crossFadeColor(c, instant ? 0 : colors_.fadeDuration, true, true);
    } else if (transition_ == Transition::SpriteSwap) {
        Image* img = image();
        if (!img) return;
        // Taken once, before the first swap; later the image may be showing one of the state
        // sprites.
        if (!haveNormalSprite_) {
            normalSprite_ = img->sprite();
            haveNormalSprite_ = true;
        }
        std::shared_ptr<Sprite> sp = normalSprite_;
        switch (s) {
            case SelectionState::Normal: break;
            case SelectionState::Highlighted: sp = sprites_.highlightedSprite; break;
            case SelectionState::Pressed: sp = sprites_.pressedSprite; break;
            case SelectionState::Selected: sp = sprites_.selectedSprite; break;
            case SelectionState::Disabled: sp = sprites_.disabledSprite; break;
        }
        // A state without its own sprite falls back to the normal one.
        img->setSprite(sp ? sp : normalSprite_);
    }
}

void Selectable::onPointerEnter(PointerEventData&) {
    inside_ = true;
    refresh(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    // down_ is left alone, so a control held while the pointer slides off still shows Pressed.
    inside_ = false;
    refresh(false);
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (isInteractable()) select();
    // Recorded even when not interactable; evaluate hides it behind Disabled until the control is
    // allowed again.
    down_ = true;
    refresh(false);
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    down_ = false;
    refresh(false);
}

void Selectable::onSelect(EventData&) {
    // Only the event callbacks set this flag; select() just asks the event system.
    selected_ = true;
    refresh(false);
}

void Selectable::onDeselect(EventData&) {
    selected_ = false;
    refresh(false);
}

// ---- Button ----

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

void Button::press() {
    // Checked here, so real clicks and calls from code obey the same condition.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

// ---- Toggle ----

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->unregisterToggle(this);
}

void Toggle::onEnable() {
    Selectable::onEnable();
    // Only enabled toggles are registered, so disabled ones do not count in the group.
    if (ToggleGroup* g = group_.get()) g->registerToggle(this);
    showGraphic(true);
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group_.get()) g->unregisterToggle(this);
    Selectable::onDisable();
}

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    showGraphic(true);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->unregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->registerToggle(this);
        // A toggle that joins while on wins: the others in the new group are switched off. An
        // inactive one registers later, in onEnable.
        if (on_) g->notifyToggleOn(this);
    }
}

void Toggle::set(bool on, bool notify) {
    if (on == on_) return;
    ToggleGroup* g = group_.get();
    // The last toggle on in a group that may not be empty stays on.
    if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff()) {
        bool othersOn = false;
        // With A the only toggle on, switching A off returns early: no state change and no event.
        // If B were on too, A could go off.
        for (Toggle* t : g->activeToggles())
            if (t != this) othersOn = true;
        if (!othersOn) return;
    }
    on_ = on;
    // on_ is already set, so listeners of the toggles switched off here see the new choice. Their
    // `false` events come before this toggle's `true`.
    if (on && g && isActiveAndEnabled()) g->notifyToggleOn(this, notify);
    showGraphic(false);
    if (notify) onValueChanged.invoke(on_);
}

void Toggle::showGraphic(bool instant) {
    Graphic* g = graphic_.get();
    if (!g) return;
    bool fade = !instant && toggleTransition_ == ToggleTransition::Fade;
    g->crossFadeAlpha(on_ ? 1 : 0, fade ? 0.1f : 0, true);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (!isActiveAndEnabled() || !isInteractable()) return;
    // Goes through set(), so the group can refuse the click that would turn off its last toggle.
    setIsOn(!on_);
}

// ---- ToggleGroup ----

void ToggleGroup::registerToggle(Toggle* t) {
    // Drops handles whose toggle is gone, then ignores a toggle already listed, so registering
    // twice is harmless.
    std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h; });
    for (auto& h : toggles_)
        if (h.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::unregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

// Builds a new list on each call, in order of registration.
std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::notifyToggleOn(Toggle* on, bool notify) {
    for (auto& h : toggles_) {
        Toggle* t = h.get();
        if (!t || t == on || !t->on_) continue;
        // Written directly rather than through set(), whose rule about the last toggle and call
        // back into the group do not belong here.
        t->on_ = false;
        t->showGraphic(false);
        if (notify) t->onValueChanged.invoke(false);
    }
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    bool keep = allowOff_;
    // Lifted for the loop, since set(false) would otherwise refuse the last toggle still on; the
    // old setting is restored afterwards.
    allowOff_ = true;
    for (auto& h : toggles_)
        if (Toggle* t = h.get()) t->set(false, notify);
    allowOff_ = keep;
}

}  // namespace zt::platform::ui
