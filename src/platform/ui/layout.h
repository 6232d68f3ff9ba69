// Automatic layout: elements report sizes (LayoutSource), groups and fitters
// place and size them (LayoutController). A layout pass runs the horizontal
// axis, then the vertical one (so wrapped text knows its width first): sizes
// are gathered children first, then controllers apply parents first.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/text/text_layout.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"

namespace zt::platform::ui {

// Inner margins of a group. They are subtracted from its rectangle before children share the
// space, and added to the sizes it reports.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Overrides of an element's sizes; ignoreLayout takes it out of its group.
class LayoutElement : public Component, public LayoutSource {
public:
    // There is no per-frame work here; the layout pass pulls the values when it needs them.
    void awake() override { setUpdating(false); }
    bool ignoreLayout() const { return ignore_; }
    void setIgnoreLayout(bool on) { ignore_ = on; }
    float minWidth() const override { return minW_; }
    float minHeight() const override { return minH_; }
    float preferredWidth() const override { return prefW_; }
    float preferredHeight() const override { return prefH_; }
    float flexibleWidth() const override { return flexW_; }
    float flexibleHeight() const override { return flexH_; }
    // Counts for all six sizes at once, though a size left negative still falls through to other
    // sources.
    int layoutPriority() const override { return priority_; }
    // The setters only store, so a new value shows at the next layout pass. A negative value
    // withdraws the override.
    void setMinWidth(float v) { minW_ = v; }
    void setMinHeight(float v) { minH_ = v; }
    void setPreferredWidth(float v) { prefW_ = v; }
    void setPreferredHeight(float v) { prefH_ = v; }
    void setFlexibleWidth(float v) { flexW_ = v; }
    void setFlexibleHeight(float v) { flexH_ = v; }
    void setLayoutPriority(int p) { priority_ = p; }

private:
    bool ignore_ = false;
    // All start without an opinion, so adding a fresh element changes no size.
    float minW_ = -1, minH_ = -1, prefW_ = -1, prefH_ = -1, flexW_ = -1, flexH_ = -1;
    // Beats the 0 that LayoutSource returns by default and groups keep: a group preferring 240
    // with an element preferring 100 on the same object is sized as 100.
    int priority_ = 1;
};

// Base of the groups. Derived classes fill total_ in their calculateLayoutInput methods, and the
// getters pass it on to the parent's layout.
class LayoutGroup : public Component, public LayoutSource, public LayoutController {
public:
    void awake() override { setUpdating(false); }
    RectOffset padding() const { return padding_; }
    void setPadding(RectOffset p) { padding_ = p; }
    TextAnchor childAlignment() const { return alignment_; }
    void setChildAlignment(TextAnchor a) { alignment_ = a; }

    // These return the result of the last input calculation and do not compute anything, so they
    // are 0 before the first pass and stale after a change until the next one.
    float minWidth() const override { return total_[0].min; }
    float preferredWidth() const override { return total_[0].pref; }
    float flexibleWidth() const override { return total_[0].flex; }
    float minHeight() const override { return total_[1].min; }
    float preferredHeight() const override { return total_[1].pref; }
    float flexibleHeight() const override { return total_[1].flex; }

    // The children it lays out: active, with a rect, not ignoring layout.
    std::vector<RectTransform*> rectChildren() const;

protected:
    // Padding is included in min and pref. A negative flex means no opinion, as in the grid.
    struct Totals {
        float min = 0, pref = 0, flex = 0;
    };
    // 0 for left or top, 0.5 for the middle, 1 for right or bottom.
    float alignmentOnAxis(int axis) const;
    // Offset of content of `required` size (padding excluded) along an axis.
    float startOffset(int axis, float required) const;
    // Here pos is the inset from the parent's left or top edge, so it grows downward on the
    // vertical axis. The child's anchors on that axis are overwritten.
    void setChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void setChildAlongAxis(RectTransform* child, int axis, float pos);
    float size(int axis) const;
    // Index 0 is horizontal, 1 vertical, as in the other per-axis arrays.
    Totals total_[2];
    RectOffset padding_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

// Stacks children in one direction and fits them to the group across it. Both directions share the
// same code, with vertical_ and the axis deciding which rule applies.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    // When on, the group sets the child's size from its layout sources; when off, the child keeps
    // its own size and is only positioned.
    bool childControlWidth() const { return control_[0]; }
    bool childControlHeight() const { return control_[1]; }
    void setChildControlWidth(bool on) { control_[0] = on; }
    void setChildControlHeight(bool on) { control_[1] = on; }
    // Treats each child as having a flexible size of at least 1, so a surplus of 90 over three
    // otherwise rigid children adds 30 to each slot.
    bool childForceExpandWidth() const { return expand_[0]; }
    bool childForceExpandHeight() const { return expand_[1]; }
    void setChildForceExpandWidth(bool on) { expand_[0] = on; }
    void setChildForceExpandHeight(bool on) { expand_[1] = on; }
    bool reverseArrangement() const { return reverse_; }
    void setReverseArrangement(bool on) { reverse_ = on; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void calcAlongAxis(int axis);
    // Needs calcAlongAxis for the same axis first, as it reads total_ to divide the space.
    void setChildrenAlongAxis(int axis);

private:
    void childSizes(RectTransform* c, int axis, float& mn, float& pref, float& flex) const;
    // Fixed at construction; the subclasses differ only in this value.
    bool vertical_;
    float spacing_ = 0;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
    bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    void calculateLayoutInputHorizontal() override { calcAlongAxis(0); }
    void calculateLayoutInputVertical() override { calcAlongAxis(1); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0); }
    void setLayoutVertical() override { setChildrenAlongAxis(1); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void calculateLayoutInputHorizontal() override { calcAlongAxis(0); }
    void calculateLayoutInputVertical() override { calcAlongAxis(1); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0); }
    void setLayoutVertical() override { setChildrenAlongAxis(1); }
};

// Children in fixed-size cells, filled row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    // The order of the values matters: place() takes value % 2 as the right side and value / 2 as
    // the bottom.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    // Flexible derives the columns and rows from the grid's own size; the count is used only by
    // the two fixed modes.
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize() const { return cell_; }
    void setCellSize(Vec2 s) { cell_ = s; }
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s) { spacing_ = s; }
    Corner startCorner() const { return corner_; }
    void setStartCorner(Corner c) { corner_ = c; }
    StartAxis startAxis() const { return axis_; }
    void setStartAxis(StartAxis a) { axis_ = a; }
    Constraint constraint() const { return constraint_; }
    void setConstraint(Constraint c) { constraint_ = c; }
    int constraintCount() const { return count_; }
    // Kept at 1 or more because the count is used as a divisor.
    void setConstraintCount(int n) { count_ = n < 1 ? 1 : n; }

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    // Both steps place both axes. The height may still change after the horizontal step, so the
    // vertical one repeats the work with the final size.
    void setLayoutHorizontal() override { place(); }
    void setLayoutVertical() override { place(); }

private:
    void place();
    Vec2 cell_{100, 100}, spacing_{};
    Corner corner_ = Corner::UpperLeft;
    StartAxis axis_ = StartAxis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int count_ = 2;
};

// Sizes its own rectangle to what its content asks for.
class ContentSizeFitter : public Component, public LayoutController {
public:
    // Unconstrained leaves the size on that axis as it is.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    void awake() override { setUpdating(false); }
    FitMode horizontalFit() const { return fit_[0]; }
    FitMode verticalFit() const { return fit_[1]; }
    void setHorizontalFit(FitMode m) { fit_[0] = m; }
    void setVerticalFit(FitMode m) { fit_[1] = m; }
    void setLayoutHorizontal() override { fit(0); }
    void setLayoutVertical() override { fit(1); }

private:
    // Changes only the given axis and keeps the anchors, so sizeDelta takes up the difference.
    void fit(int axis);
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// What the sources on an element say, combined by priority.
struct LayoutUtility {
    // Missing opinions and a null rt read as 0, so callers do not have to handle -1.
    static float getMinSize(RectTransform* rt, int axis);
    static float getPreferredSize(RectTransform* rt, int axis);
    static float getFlexibleSize(RectTransform* rt, int axis);
    static float getPreferredWidth(RectTransform* rt) { return getPreferredSize(rt, 0); }
    static float getPreferredHeight(RectTransform* rt) { return getPreferredSize(rt, 1); }
};

// One layout pass over a subtree (both axes).
void rebuildLayout(RectTransform* root);

}  // namespace zt::platform::ui
