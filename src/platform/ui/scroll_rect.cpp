/*
 * Moves the content rectangle under a viewport. Drag, wheel and scrollbar input each work out a
 * new anchored position and pass it to setContentAnchoredPosition, which holds a disabled axis
 * still. The bounds are compared in the viewport's local space, and calculateOffset tells how far
 * the content must move back to cover the view. Once a frame lateUpdate springs or glides the
 * content when no drag is running, measures the drag velocity, and then updates the scrollbars and
 * listeners if the position changed.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"

namespace zt::platform::ui {

namespace {

float& comp(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float comp(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// How far a drag past the edge moves the content: less and less the further it goes.
float rubberDelta(float overStretch, float viewSize) {
    // The result nears viewSize but does not reach it: an overshoot of 100 in a view of 200 gives
    // (1 - 1 / 1.275) * 200, about 43. An empty view gives 0, which also avoids the division by
    // zero.
    if (viewSize <= 0) return 0;
    float sign = overStretch < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring whose `e` approximates exp(-x), so the step stays stable on long
// frames. From 0 to 10 at rest, with smoothTime 0.1 and dt 0.016, x is 0.32, e about 0.726, and
// the result about 0.41 with velocity 46.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target lands on it and stops, so the spring does not swing back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    // The fallback may add a RectTransform to this object, hence the const_cast in a const method.
    return viewport_ ? viewport_.get() : const_cast<ScrollRect*>(this)->gameObject()->getOrAddComponent<RectTransform>();
}

// The next lateUpdate then refreshes the bars without raising onValueChanged and takes no velocity
// from a stale position.
void ScrollRect::onEnable() { havePrev_ = false; }

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
    // The stored id belongs to the old bar, so it has to be removed there before hbar_ and the id
    // are overwritten.
    if (Scrollbar* old = hbar_.get()) old->onValueChanged.removeListener(hbarListener_);
    hbar_ = s;
    if (s) hbarListener_ = s->onValueChanged.addListener([this](float v) { if (!updatingBars_) setNormalized(0, v); });
}

void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = vbar_.get()) old->onValueChanged.removeListener(vbarListener_);
    vbar_ = s;
    if (s) vbarListener_ = s->onValueChanged.addListener([this](float v) { if (!updatingBars_) setNormalized(1, v); });
}

ScrollRect::Box ScrollRect::viewBounds() const {
    Rect r = viewport()->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Box ScrollRect::contentBounds() const {
    RectTransform* c = content_.get();
    if (!c) return {};
    Vec3 corners[4];
    c->getWorldCorners(corners);
    // World corners brought into viewport space take in the content's scale and rotation; the box
    // around them stays axis-aligned.
    Mat4 toView = viewport()->transform().worldToLocal();
    Box b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (auto& w : corners) {
        Vec3 p = toView.transformPoint(w);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view counts as filling it, around its pivot.
    Box v = viewBounds();
    Vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // With a view 200 high, content 120 high and pivot y 1, the 80 missing units all go below,
        // so the content rests at the top. Unpadded, it could never cover the view and would
        // always report an offset.
        float diff = comp(v.size(), a) - comp(b.size(), a);
        if (diff > 0) {
            comp(b.min, a) -= diff * comp(pivot, a);
            comp(b.max, a) += diff * (1 - comp(pivot, a));
        }
    }
    return b;
}

// `delta` tests a move before it is made. With the view at 0..200 and content at 0..500, a delta
// of 30 leaves a gap on the left and gives -30.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movement_ == MovementType::Unrestricted || !content_) return offset;
    Box v = viewBounds(), c = contentBounds();
    c.min += delta;
    c.max += delta;
    if (horizontal_) {
        if (c.min.x > v.min.x) offset.x = v.min.x - c.min.x;
        else if (c.max.x < v.max.x) offset.x = v.max.x - c.max.x;
    }
    if (vertical_) {
        if (c.max.y < v.max.y) offset.y = v.max.y - c.max.y;
        else if (c.min.y > v.min.y) offset.y = v.min.y - c.min.y;
    }
    return offset;
}

float ScrollRect::normalized(int a) const {
    if (!content_) return 0;
    Box v = viewBounds(), c = contentBounds();
    float span = comp(c.size(), a) - comp(v.size(), a);
    // Nothing to scroll: the division is skipped and the answer is one end or the other.
    if (span <= 1e-4f) return comp(v.min, a) > comp(c.min, a) ? 1.0f : 0.0f;
    return (comp(v.min, a) - comp(c.min, a)) / span;
}

void ScrollRect::setNormalized(int a, float value) {
    RectTransform* c = content_.get();
    if (!c) return;
    Box v = viewBounds(), cb = contentBounds();
    float span = comp(cb.size(), a) - comp(v.size(), a);
    // Inverse of normalized(): with a span of 100, value 0.75 puts the content's lower edge 75
    // below the view's.
    float wantMin = comp(v.min, a) - value * span;
    float move = wantMin - comp(cb.min, a);
    if (std::fabs(move) < 1e-5f) return;
    // View-space distance to the content's own units (they differ when scaled).
    Vec3 o = viewport()->transform().localToWorld().transformPoint({0, 0, 0});
    // One view unit along the axis, measured in the space of the content's parent; subtracting the
    // transformed origin leaves only direction and scale.
    Vec3 ax = viewport()->transform().localToWorld().transformPoint({a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, 0});
    Mat4 toParent = c->transform().parent() ? c->transform().parent()->worldToLocal() : Mat4::identity();
    Vec3 d = toParent.transformPoint(ax) - toParent.transformPoint(o);
    Vec2 p = c->anchoredPosition();
    p += Vec2{d.x, d.y} * move;
    setContentAnchoredPosition(p);
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity_ = {};
}

void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal_) p.x = cur.x;
    if (!vertical_) p.y = cur.y;
    // Skipping an equal position avoids a needless change on the RectTransform.
    if (p != cur) c->setAnchoredPosition(p);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    // If the point cannot be projected, dragging_ stays false and onDrag ignores the gesture.
    if (!viewport()->screenToLocal(e.position, e.pressEventCamera(), pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    Vec2 local;
    if (!viewport()->screenToLocal(e.position, e.pressEventCamera(), local)) return;
    // Measured from the start of the drag, not from the last event, so rounding and edge
    // resistance do not build up.
    Vec2 pos = contentStart_ + (local - pointerStart_);
    Vec2 offset = calculateOffset(pos - content_->anchoredPosition());
    // This puts the content exactly on the edge; Elastic then gives back a damped part of the
    // overshoot. An offset of -100 in a view of 200 ends about 43 past the edge.
    pos += offset;
    if (movement_ == MovementType::Elastic) {
        Box v = viewBounds();
        if (offset.x != 0) pos.x -= rubberDelta(offset.x, v.size().x);
        if (offset.y != 0) pos.y -= rubberDelta(offset.y, v.size().y);
    }
    setContentAnchoredPosition(pos);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    // velocity_ is kept, so lateUpdate can let the content glide on.
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    Vec2 delta = e.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what is above
    // A view that scrolls one way only takes the dominant wheel axis.
    if (vertical_ && !horizontal_) {
        // In a vertical view a sideways delta of 3 beats a vertical one of 1 and scrolls by 3 *
        // sensitivity_.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 pos = content_->anchoredPosition() + delta * sensitivity_;
    // Only Clamped is corrected here; an Elastic overshoot is pulled back by lateUpdate.
    if (movement_ == MovementType::Clamped) pos += calculateOffset(pos - content_->anchoredPosition());
    setContentAnchoredPosition(pos);
    e.use();
}

void ScrollRect::syncScrollbars() {
    updatingBars_ = true;
    Box v = viewBounds(), c = contentBounds();
    if (Scrollbar* h = hbar_.get()) {
        float cs = c.size().x;
        // The handle shows the visible share: a view of 200 over content of 500 gives 0.4.
        h->setSize(cs > 0 ? clamp01(v.size().x / cs) : 1);
        h->setValueWithoutNotify(normalized(0));
    }
    if (Scrollbar* s = vbar_.get()) {
        float cs = c.size().y;
        s->setSize(cs > 0 ? clamp01(v.size().y / cs) : 1);
        s->setValueWithoutNotify(normalized(1));
    }
    updatingBars_ = false;
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    // Unscaled time keeps the view moving while game time is slowed or paused.
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = calculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // Chosen per axis: one can spring back from its edge while the other still glides.
            if (movement_ == MovementType::Elastic && comp(offset, a) != 0) {
                float speed = comp(velocity_, a);
                comp(pos, a) = smoothDamp(comp(pos, a), comp(pos, a) + comp(offset, a), speed, elasticity_, dt);
                if (std::fabs(speed) < 1) speed = 0;
                comp(velocity_, a) = speed;
            } else if (inertia_) {
                // The rate is what remains after one second, whatever the frame rate: at 0.135, a
                // speed of 1000 falls to 135.
                comp(velocity_, a) *= std::pow(deceleration_, dt);
                if (std::fabs(comp(velocity_, a)) < 1) comp(velocity_, a) = 0;
                comp(pos, a) += comp(velocity_, a) * dt;
            } else {
                comp(velocity_, a) = 0;
            }
        }
        if (movement_ == MovementType::Clamped) pos += calculateOffset(pos - c->anchoredPosition());
        setContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia_ && dt > 0 && havePrev_) {
        Vec2 v = (c->anchoredPosition() - prevPosition_) / dt;
        // Blending smooths uneven pointer input: a frame of 0.02 s takes a fifth of the new speed.
        // The cap at 1 stops a long frame from overshooting the measured value.
        velocity_ = lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
    Vec2 now = c->anchoredPosition();
    if (!havePrev_ || now != prevPosition_) {
        syncScrollbars();
        if (havePrev_) onValueChanged.invoke(normalizedPosition());
    }
    // `now` was read before the listeners ran, so a move made by one of them counts as a change
    // next frame.
    prevPosition_ = now;
    havePrev_ = true;
}

}  // namespace zt::platform::ui
