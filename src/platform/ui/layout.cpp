/*
 * Computes the sizes of a UI subtree and places its rectangles, one axis at a time. Sizes flow
 * upward: the sources of an object are asked after those of its children, and groups fold the
 * children's combined values into total_. Placement flows downward: fitters resize their own
 * object, then groups give each child an inset from the parent's left or top edge. The order
 * matters, since setChildrenAlongAxis relies on totals gathered earlier for the same axis, and a
 * flexible grid derives its rows from the width already applied.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"

namespace zt::platform::ui {

namespace {

float axisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Sources carry no enabled flag of their own, so this casts across to Component; a source that is
// not a component counts as disabled.
bool liveSource(LayoutSource* s) {
    auto* c = dynamic_cast<Component*>(s);
    return c && c->enabled();
}

// Combines every enabled source on the object: the highest priority with an
// opinion wins, ties take the largest value.
float combined(RectTransform* rt, float (*get)(const LayoutSource&, int), int axis) {
    if (!rt) return 0;
    float best = 0;
    int bestPriority = INT32_MIN;
    for (auto& comp : rt->gameObject()->components()) {
        auto* s = dynamic_cast<LayoutSource*>(comp.get());
        if (!s || !liveSource(s)) continue;
        // An element that opts out of layout stops contributing sizes as well.
        if (auto* le = dynamic_cast<LayoutElement*>(s); le && le->ignoreLayout()) continue;
        float v = get(*s, axis);
        // Skipped before the priority check, so a high-priority source without an opinion does not
        // hide a lower one: an element at priority 1 with -1 leaves a group's 240 at priority 0
        // standing.
        if (v < 0) continue;
        int p = s->layoutPriority();
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
        } else if (p == bestPriority) {
            best = std::max(best, v);
        }
    }
    // Still 0 when no source had an opinion.
    return best;
}

// These map an axis number to the matching getter, so combined can serve minimum, preferred and
// flexible sizes alike.
float minOf(const LayoutSource& s, int a) { return a == 0 ? s.minWidth() : s.minHeight(); }
float prefOf(const LayoutSource& s, int a) { return a == 0 ? s.preferredWidth() : s.preferredHeight(); }
float flexOf(const LayoutSource& s, int a) { return a == 0 ? s.flexibleWidth() : s.flexibleHeight(); }

// Children go first because a group builds its totals from their combined sizes. Inactive branches
// are skipped and keep the values of an earlier pass.
void calcInputs(GameObject* go, int axis) {
    if (!go->activeInHierarchy()) return;
    for (Transform* c : go->transform().children()) calcInputs(c->gameObject(), axis);
    for (auto& comp : go->components()) {
        auto* s = dynamic_cast<LayoutSource*>(comp.get());
        if (!s || !comp->enabled()) continue;
        if (axis == 0) s->calculateLayoutInputHorizontal();
        else s->calculateLayoutInputVertical();
    }
}

// An object gets its size for the axis before the controllers of its children run, since those
// read that size to share out space. Recursing before the loop would lay out grandchildren against
// stale sizes.
void applyControllers(GameObject* go, int axis) {
    if (!go->activeInHierarchy()) return;
    // Fitters size the object itself before its groups place the children.
    std::vector<LayoutController*> selfFirst, rest;
    for (auto& comp : go->components()) {
        auto* c = dynamic_cast<LayoutController*>(comp.get());
        if (!c || !comp->enabled()) continue;
        (dynamic_cast<ContentSizeFitter*>(c) ? selfFirst : rest).push_back(c);
    }
    selfFirst.insert(selfFirst.end(), rest.begin(), rest.end());
    for (auto* c : selfFirst) {
        if (axis == 0) c->setLayoutHorizontal();
        else c->setLayoutVertical();
    }
    for (Transform* c : go->transform().children()) applyControllers(c->gameObject(), axis);
}

}  // namespace

float LayoutUtility::getMinSize(RectTransform* rt, int axis) { return combined(rt, minOf, axis); }
// Never below the minimum: min 80 and preferred 50 give 80. The two are combined separately, so
// they may come from different sources.
float LayoutUtility::getPreferredSize(RectTransform* rt, int axis) {
    return std::max(combined(rt, minOf, axis), combined(rt, prefOf, axis));
}
float LayoutUtility::getFlexibleSize(RectTransform* rt, int axis) { return combined(rt, flexOf, axis); }

void rebuildLayout(RectTransform* root) {
    if (!root) return;
    for (int axis = 0; axis < 2; ++axis) {
        calcInputs(root->gameObject(), axis);
        applyControllers(root->gameObject(), axis);
    }
}

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        GameObject* go = t->gameObject();
        // An object being destroyed is left out, so the remaining children close the gap.
        if (!go->activeInHierarchy() || go->isDestroying()) continue;
        auto* rt = go->getComponent<RectTransform>();
        if (!rt) continue;
        // Only an enabled element can take its object out of the group.
        if (auto* le = go->getComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::size(int axis) const {
    auto* rt = gameObject()->getComponent<RectTransform>();
    return rt ? axisOf(rt->size(), axis) : 0;
}

// Reads the anchor as a cell in a 3 by 3 table: value 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3
// = 1, so 0.5 down.
float LayoutGroup::alignmentOnAxis(int axis) const {
    int a = int(alignment_);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// Shares the free space by alignment: size 300, padding 10 + 10 and required 200 leave 80, so
// centred content starts at 10 + 40 = 50. With required 320 the surplus is -40 and the start
// becomes -10, letting content overflow on both sides.
float LayoutGroup::startOffset(int axis, float required) const {
    float withPadding = required + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    float surplus = size(axis) - withPadding;
    return (axis == 0 ? padding_.left : padding_.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos, float sz) {
    child->setInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, sz);
}

// Keeps the child's sizeDelta as its size. The call pins both anchors to one edge, after which
// sizeDelta is the full size, so repeating it in later passes changes nothing.
void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos) {
    child->setInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, axisOf(child->sizeDelta(), axis));
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform* c, int axis, float& mn, float& pref,
                                                 float& flex) const {
    // An uncontrolled child is taken as it is: its sizeDelta serves as both minimum and preferred
    // size, and its layout sources are not asked.
    if (!control_[axis]) {
        mn = pref = axisOf(c->sizeDelta(), axis);
        flex = 0;
    } else {
        mn = LayoutUtility::getMinSize(c, axis);
        pref = LayoutUtility::getPreferredSize(c, axis);
        flex = LayoutUtility::getFlexibleSize(c, axis);
    }
    // Also applies to uncontrolled children: their slot grows, and the child is aligned inside it
    // instead of being stretched.
    if (expand_[axis]) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis) {
    float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    float tMin = pad, tPref = pad, tFlex = 0;
    // True when this axis runs across the direction of stacking: the width of a vertical group or
    // the height of a horizontal one.
    bool across = vertical_ ^ (axis == 1);
    auto kids = rectChildren();
    for (RectTransform* c : kids) {
        float mn, pref, flex;
        childSizes(c, axis, mn, pref, flex);
        if (across) {
            tMin = std::max(mn + pad, tMin);
            tPref = std::max(pref + pad, tPref);
            tFlex = std::max(flex, tFlex);
        } else {
            tMin += mn + spacing_;
            tPref += pref + spacing_;
            tFlex += flex;
        }
    }
    // The loop added a gap after each child, one too many. Three children of 50 with spacing 10
    // and padding 20 give 20 + 180 - 10 = 190.
    if (!across && !kids.empty()) {
        tMin -= spacing_;
        tPref -= spacing_;
    }
    total_[axis] = {tMin, std::max(tMin, tPref), tFlex};
}

void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis) {
    float sz = size(axis);
    float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    bool across = vertical_ ^ (axis == 1);
    auto kids = rectChildren();
    // Changes only the order along the stacking direction; across it each child is placed on its
    // own.
    if (reverse_) std::reverse(kids.begin(), kids.end());
    float align = alignmentOnAxis(axis);
    if (across) {
        float inner = sz - pad;
        for (RectTransform* c : kids) {
            float mn, pref, flex;
            childSizes(c, axis, mn, pref, flex);
            // The child fills the inner space within its limits: with inner 180, min 20 and
            // preferred 60 it gets 60, or 180 once flex is above 0. The max calls keep the upper
            // bound from falling below mn, which std::clamp requires.
            float required = std::clamp(inner, mn, flex > 0 ? std::max(mn, sz) : std::max(mn, pref));
            float start = startOffset(axis, required);
            if (control_[axis]) setChildAlongAxis(c, axis, start, required);
            else setChildAlongAxis(c, axis, start + (required - axisOf(c->sizeDelta(), axis)) * align);
        }
        return;
    }
    float pos = axis == 0 ? padding_.left : padding_.top;
    float flexMul = 0;
    const Totals& t = total_[axis];
    float surplus = sz - t.pref;
    if (surplus > 0) {
        // Without flexible children the block is aligned as a whole; otherwise they absorb the
        // surplus. Width 400 and preferred 300 with flex 1 and 3 give flexMul 25, so they grow by
        // 25 and 75. The padding is subtracted because startOffset adds it again.
        if (t.flex == 0) pos = startOffset(axis, t.pref - pad);
        else flexMul = surplus / t.flex;
    }
    float minMaxLerp = 0;
    // Below the preferred total, children shrink together toward their minimum: totals 100 and 300
    // in a width of 200 give 0.5, so a child with min 20 and preferred 80 gets 50. The test avoids
    // dividing by zero.
    if (t.min != t.pref) minMaxLerp = clamp01((sz - t.min) / (t.pref - t.min));
    for (RectTransform* c : kids) {
        float mn, pref, flex;
        childSizes(c, axis, mn, pref, flex);
        float childSize = lerp(mn, pref, minMaxLerp) + flex * flexMul;
        if (control_[axis]) setChildAlongAxis(c, axis, pos, childSize);
        else setChildAlongAxis(c, axis, pos + (childSize - axisOf(c->sizeDelta(), axis)) * align);
        pos += childSize + spacing_;
    }
}

// ---- Grid ----

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    int n = int(rectChildren().size());
    int minCols = 1, prefCols = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minCols = prefCols = count_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Columns needed for n children in a fixed number of rows: 7 in 3 rows need 3. The small
        // subtraction keeps a rounding error in an exact quotient from adding a column.
        minCols = prefCols = int(std::ceil(n / float(count_) - 0.001f));
    } else {
        // Prefers a roughly square grid, 4 columns for 10 children, while the minimum stays at one
        // column.
        prefCols = int(std::ceil(std::sqrt(float(n))));
    }
    minCols = std::max(minCols, 1);
    prefCols = std::max(prefCols, 1);
    float mn = padding_.horizontal() + (cell_.x + spacing_.x) * minCols - spacing_.x;
    float pref = padding_.horizontal() + (cell_.x + spacing_.x) * prefCols - spacing_.x;
    // The -1 leaves the flexible size without an opinion, so the grid does not ask for surplus
    // space.
    total_[0] = {mn, std::max(mn, pref), -1};
}

void GridLayoutGroup::calculateLayoutInputVertical() {
    int n = int(rectChildren().size());
    int rows;
    if (constraint_ == Constraint::FixedColumnCount) {
        rows = int(std::ceil(n / float(count_) - 0.001f));
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = count_;
    } else {
        float width = size(0);
        // One spacing is added because the last column has no gap after it: width 320 with cells
        // of 100 and spacing 10 gives 330 / 110 = 3 columns.
        int cols = std::max(1, int(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                              (cell_.x + spacing_.x))));
        rows = int(std::ceil(n / float(cols)));
    }
    float h = padding_.vertical() + (cell_.y + spacing_.y) * std::max(rows, 0) - spacing_.y;
    total_[1] = {h, h, -1};
}

void GridLayoutGroup::place() {
    auto kids = rectChildren();
    int n = int(kids.size());
    if (n == 0) return;
    float w = size(0), h = size(1);
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = count_;
        cellsY = int(std::ceil(n / float(cellsX) - 0.001f));
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = count_;
        cellsX = int(std::ceil(n / float(cellsY) - 0.001f));
    } else {
        // A cell step of zero or less cannot be divided by, so all children are allowed on one
        // line.
        cellsX = cell_.x + spacing_.x <= 0 ? n
                 : std::max(1, int(std::floor((w - padding_.horizontal() + spacing_.x + 0.001f) / (cell_.x + spacing_.x))));
        cellsY = cell_.y + spacing_.y <= 0 ? n
                 : std::max(1, int(std::floor((h - padding_.vertical() + spacing_.y + 0.001f) / (cell_.y + spacing_.y))));
    }
    cellsX = std::clamp(cellsX, 1, n);
    cellsY = std::max(cellsY, 1);
    // Odd corner values are on the right, and values from 2 up are at the bottom.
    int cornerX = int(corner_) % 2, cornerY = int(corner_) / 2;
    int perLine, actualX, actualY;
    if (axis_ == StartAxis::Horizontal) {
        perLine = cellsX;
        // The cells in use, not those that would fit, set the block size, so alignment ignores
        // empty columns and rows.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, int(std::ceil(n / float(perLine))));
    } else {
        perLine = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, int(std::ceil(n / float(perLine))));
    }
    Vec2 required{actualX * cell_.x + (actualX - 1) * spacing_.x, actualY * cell_.y + (actualY - 1) * spacing_.y};
    Vec2 start{startOffset(0, required.x), startOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (axis_ == StartAxis::Horizontal) {
            px = i % perLine;
            py = i / perLine;
        } else {
            px = i / perLine;
            py = i % perLine;
        }
        // Mirrors the index to start from the far side: with 3 columns, the first child of a row
        // moves from column 0 to column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        setChildAlongAxis(kids[size_t(i)], 0, start.x + (cell_.x + spacing_.x) * px, cell_.x);
        setChildAlongAxis(kids[size_t(i)], 1, start.y + (cell_.y + spacing_.y) * py, cell_.y);
    }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::fit(int axis) {
    if (fit_[axis] == FitMode::Unconstrained) return;
    auto* rt = RectTransform::of(gameObject());
    float s = fit_[axis] == FitMode::MinSize ? LayoutUtility::getMinSize(rt, axis)
                                              : LayoutUtility::getPreferredSize(rt, axis);
    // Skips negligible differences, because a write bumps the revision and syncs the whole subtree
    // again.
    if (std::fabs(axisOf(rt->size(), axis) - s) > 1e-4f) rt->setSizeWithCurrentAnchors(Axis(axis), s);
}

}  // namespace zt::platform::ui
