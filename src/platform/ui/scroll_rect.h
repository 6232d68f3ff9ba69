// Scroll view: moves its content inside a viewport by dragging and by the
// mouse wheel, with clamped or elastic edges, inertia, and scrollbars that
// follow (and drive) the normalised position.
#pragma once
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace zt::platform::ui {

// A declaration is enough for the pointers and handles here; scroll_rect.cpp includes slider.h for
// the calls.
class Scrollbar;

// The event handlers only move the content or note the drag state; lateUpdate does the timed work
// and reports changes. Content may be null, in which case input is ignored.
class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    // Unrestricted has no edges, Elastic lets the content pass them and springs back, Clamped
    // stops at them.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* c) { content_ = c; }
    // Null: this object's own rectangle.
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    // Off holds this axis against dragging, the wheel, inertia, scrollbars and the normalised
    // setters alike.
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movement_; }
    void setMovementType(MovementType m) { movement_ = m; }
    float elasticity() const { return elasticity_; }
    // Smoothing time in seconds for the spring back to the edge; smaller is snappier, and
    // smoothDamp raises it to at least 0.0001.
    void setElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return deceleration_; }
    // Share of the speed left after one second, from 0 to 1: 1 glides without slowing, 0 stops at
    // once.
    void setDecelerationRate(float r) { deceleration_ = r; }
    // Canvas units moved per wheel step.
    float scrollSensitivity() const { return sensitivity_; }
    void setScrollSensitivity(float s) { sensitivity_ = s; }
    Scrollbar* horizontalScrollbar() const { return hbar_.get(); }
    // Null detaches the current bar.
    void setHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return vbar_.get(); }
    void setVerticalScrollbar(Scrollbar* s);

    // 0 = left / bottom edge of the content in view, 1 = right / top.
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    // One axis at a time; the second call measures the bounds again after the first has moved the
    // content.
    void setNormalizedPosition(Vec2 p) { setNormalized(0, p.x); setNormalized(1, p.y); }
    float horizontalNormalizedPosition() const { return normalized(0); }
    float verticalNormalizedPosition() const { return normalized(1); }
    // Not limited to 0..1: a value outside puts the content past its edge, and Elastic or Clamped
    // brings it back in lateUpdate.
    void setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
    void setVerticalNormalizedPosition(float v) { setNormalized(1, v); }
    Vec2 velocity() const { return velocity_; }
    // Canvas units per second. Without inertia, lateUpdate clears it unless an elastic edge is
    // pulling.
    void setVelocity(Vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {}; }

    // Raised from lateUpdate, so several moves within a frame arrive as one call.
    UIEvent<Vec2> onValueChanged;

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

private:
    // Axis-aligned bounds in the viewport's local space, so view and content can be compared
    // directly.
    struct Box {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    Box viewBounds() const;
    Box contentBounds() const;
    Vec2 calculateOffset(Vec2 delta) const;
    float normalized(int axis) const;
    void setNormalized(int axis, float v);
    void setContentAnchoredPosition(Vec2 p);
    void syncScrollbars();

    Handle<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 20;
    Handle<Scrollbar> hbar_, vbar_;
    // Each id is valid only for the bar now held in the matching handle.
    int hbarListener_ = 0, vbarListener_ = 0;
    bool dragging_ = false;
    // Pointer (viewport space) and content position at the start of the drag; meaningful only
    // while dragging_ is set.
    Vec2 pointerStart_, contentStart_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    // False until lateUpdate has stored a prevPosition_ since the last enable.
    bool havePrev_ = false;
    // Set while syncScrollbars writes to the bars, so their listeners do not scroll the content in
    // return.
    bool updatingBars_ = false;
};

}  // namespace zt::platform::ui
