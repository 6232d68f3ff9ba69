// Slider (a value between min and max set by dragging a handle or pressing
// the track) and Scrollbar (a 0..1 position with a handle of a given size).
#pragma once
#include "platform/ui/selectable.h"

namespace zt::platform::ui {

// Each name tells which way the value grows. axis() and reversed() split it into x or y and a
// flip, so the geometry code needs no case per direction.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// The value is written only in set(), so the range and rounding rules hold whichever setter is
// used. Setters for range or rounding rerun set() silently, while those for direction and parts
// only redraw.
class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
public:
    void onEnable() override;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // The value may be clamped without listeners hearing of it, and the bounds may pass through a
    // swapped state. Going from 0..1 to 5..10 with value 0, this call clamps to 1..5 and stores 1;
    // setMaxValue(10) then stores 5.
    void setMinValue(float v) { min_ = v; set(value_, false); }
    void setMaxValue(float v) { max_ = v; set(value_, false); }
    bool wholeNumbers() const { return whole_; }
    // Switching this off does not bring back a fraction that rounding has removed.
    void setWholeNumbers(bool on) { whole_ = on; set(value_, false); }
    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    // Goes through set() like any other value, so rounding applies: 0.26 of 0..10 is 2.6 and
    // becomes 3 with whole numbers.
    void setNormalizedValue(float n) { setValue(lerp(min_, max_, n)); }
    SliderDirection direction() const { return dir_; }
    void setDirection(SliderDirection d) { dir_ = d; updateVisuals(); }
    // The filled part (stretched from the start to the value) and the handle
    // (placed at the value); either may be null.
    RectTransform* fillRect() const { return fill_.get(); }
    void setFillRect(RectTransform* r) { fill_ = r; updateVisuals(); }
    RectTransform* handleRect() const { return handle_.get(); }
    void setHandleRect(RectTransform* r) { handle_ = r; updateVisuals(); }

    // Receives the value as stored after clamping and rounding, once the visuals match it, and
    // only if it differs from the one before.
    UIEvent<float> onValueChanged;

    void onPointerDown(PointerEventData& e) override;
    // Clears the threshold flag on the event, so that a drag need not first cover a minimum
    // distance.
    void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void onDrag(PointerEventData& e) override;

private:
    // Limits, rounds, stores, redraws, then notifies if asked to and the value changed.
    void set(float v, bool notify);
    void updateVisuals();
    void updateDrag(PointerEventData& e, Camera* cam);
    int axis() const { return dir_ == SliderDirection::LeftToRight || dir_ == SliderDirection::RightToLeft ? 0 : 1; }
    bool reversed() const { return dir_ == SliderDirection::RightToLeft || dir_ == SliderDirection::TopToBottom; }
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    SliderDirection dir_ = SliderDirection::LeftToRight;
    Handle<RectTransform> fill_, handle_;
    // Distance from the handle's centre to the grabbed point, in local units. Set on each accepted
    // press and used until the next; zero after a press on the track.
    Vec2 offset_{};
};

// Works like the slider but on a fixed 0..1 range, with a handle that has length. The value is
// therefore a share of the free travel and not of the whole track.
class Scrollbar : public Selectable, public InitializePotentialDragHandler, public BeginDragHandler, public DragHandler {
public:
    void onEnable() override;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // Fraction of the track the handle covers.
    float size() const { return size_; }
    // Changes how far the handle can travel but not the value, so listeners are not called.
    void setSize(float s) { size_ = clamp01(s); updateVisuals(); }
    // Above 1: values snap to that many steps.
    int numberOfSteps() const { return steps_; }
    // Snaps the current value silently: 0.3 with 3 steps becomes 0.5. Going back to 0 steps keeps
    // the snapped value.
    void setNumberOfSteps(int n) { steps_ = n; set(value_, false); }
    SliderDirection direction() const { return dir_; }
    void setDirection(SliderDirection d) { dir_ = d; updateVisuals(); }
    RectTransform* handleRect() const { return handle_.get(); }
    void setHandleRect(RectTransform* r) { handle_ = r; updateVisuals(); }

    UIEvent<float> onValueChanged;

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

private:
    void set(float v, bool notify);
    void updateVisuals();
    void moveTo(PointerEventData& e);
    int axis() const { return dir_ == SliderDirection::LeftToRight || dir_ == SliderDirection::RightToLeft ? 0 : 1; }
    bool reversed() const { return dir_ == SliderDirection::RightToLeft || dir_ == SliderDirection::TopToBottom; }
    float value_ = 0, size_ = 0.2f;
    // With 1 or less the value is continuous.
    int steps_ = 0;
    SliderDirection dir_ = SliderDirection::LeftToRight;
    Handle<RectTransform> handle_;
    Vec2 offset_{};
};

}  // namespace zt::platform::ui
