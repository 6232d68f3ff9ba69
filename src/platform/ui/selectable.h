// Controls the pointer can press: the shared state machine and colour
// transitions (Selectable), and Button, Toggle and ToggleGroup.
#pragma once
#include <memory>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace zt::platform::ui {

class Graphic;
class Image;

// Tints for the target graphic, one per state; colorMultiplier scales the chosen one and
// fadeDuration is in seconds.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

// Null entries are allowed and show the normal sprite, which is not listed because it is read from
// the image itself.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

// None leaves the target graphic untouched, for controls that show their state in another way.
enum class Transition { None, ColorTint, SpriteSwap };
// The order here is not the priority; evaluate() decides which state wins.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Holds the raw input flags and the state last applied. A subclass that overrides onEnable or
// onDisable must call the base version, as Toggle does, or the look and the flags are not reset.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    bool interactable() const { return interactable_; }
    // Switching off also gives up the selection if this object holds it.
    void setInteractable(bool on);
    // Interactable here and allowed by every canvas group above.
    bool isInteractable() const;

    Transition transition() const { return transition_; }
    // Like the other look setters, reapplies the current state at once, without a fade.
    void setTransition(Transition t) { transition_ = t; refresh(true); }
    Graphic* targetGraphic() const { return target_.get(); }
    void setTargetGraphic(Graphic* g) { target_ = g; refresh(true); }
    Image* image() const;
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c) { colors_ = c; refresh(true); }
    const SpriteState& spriteState() const { return sprites_; }
    void setSpriteState(const SpriteState& s) { sprites_ = s; refresh(true); }

    // The state last applied. A change in a canvas group shows up here at the next update;
    // isInteractable() answers for the present moment.
    SelectionState currentSelectionState() const { return state_; }
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }
    bool hasSelection() const { return selected_; }
    // Makes this the event system's selected object.
    void select();

    // Adds a RectTransform if the object has none.
    RectTransform* rectTransform() { return RectTransform::of(gameObject()); }

    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onSelect(EventData& e) override;
    void onDeselect(EventData& e) override;

protected:
    SelectionState evaluate() const;
    // Applies the state's look; `instant` skips the fade.
    void refresh(bool instant);
    // Hook for a custom look. It can be called again with an unchanged state when `instant` is
    // true, so it must bear repeating.
    virtual void stateChanged(SelectionState s, bool instant);

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Handle<Graphic> target_;
    ColorBlock colors_;
    SpriteState sprites_;
    std::shared_ptr<Sprite> normalSprite_;
    // A separate flag, because an image may have no sprite and null is then its normal look.
    bool haveNormalSprite_ = false;
    SelectionState state_ = SelectionState::Normal;
    // state_ starts as Normal, so without this flag a first refresh(false) in that state would
    // apply nothing.
    bool applied_ = false;
    // Raw input, kept apart from state_ so that releasing or deselecting falls back to the next
    // state that still holds.
    bool inside_ = false, down_ = false, selected_ = false;
};

class Button : public Selectable, public PointerClickHandler {
public:
    // Raised by press(), for left clicks and for calls from code.
    UIEvent<> onClick;
    void onPointerClick(PointerEventData& e) override;
    // Clicks it from code (when active and interactable).
    void press();
};

class ToggleGroup;

// An on/off control. Changes of on_ come from set() or, when another toggle in the group takes
// over, from ToggleGroup.
class Toggle : public Selectable, public PointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };
    ~Toggle() override;
    void onEnable() override;
    void onDisable() override;

    bool isOn() const { return on_; }
    void setIsOn(bool on) { set(on, true); }
    // Silent for the whole group: toggles switched off as a result raise no event either.
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    // The checkmark (shown while on).
    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* g);
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    // Used from the next change on; enabling the toggle or setting its graphic shows the graphic
    // without a fade.
    void setToggleTransition(ToggleTransition t) { toggleTransition_ = t; }
    ToggleGroup* group() const { return group_.get(); }
    // Leaves the old group first; null leaves it without joining another.
    void setGroup(ToggleGroup* g);

    // Raised only on a real change, so setting the current value again is silent.
    UIEvent<bool> onValueChanged;
    void onPointerClick(PointerEventData& e) override;

private:
    // The group sets on_ and calls showGraphic directly when it switches a toggle off.
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic(bool instant);
    bool on_ = false;
    Handle<Graphic> graphic_;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Handle<ToggleGroup> group_;
};

// At most one of its toggles is on; with allowSwitchOff off, exactly one once any is.
class ToggleGroup : public Component {
public:
    void awake() override { setUpdating(false); }
    bool allowSwitchOff() const { return allowOff_; }
    // Switching this off does not turn a toggle on: a group with none on stays that way until one
    // is chosen.
    void setAllowSwitchOff(bool on) { allowOff_ = on; }
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    // Works even when allowSwitchOff is off.
    void setAllTogglesOff(bool notify = true);
    // Switches off the registered toggles other than `t`; `t` itself is not changed, so its own
    // state must be set first.
    void notifyToggleOn(Toggle* t, bool notify = true);
    void registerToggle(Toggle* t);
    void unregisterToggle(Toggle* t);

private:
    // The group does not own its toggles; handles that have gone null are skipped, and removed at
    // the next register or unregister.
    std::vector<Handle<Toggle>> toggles_;
    bool allowOff_ = false;
};

}  // namespace zt::platform::ui
