/*
 * Turns pointer presses and drags into values for two controls and positions their handle by
 * setting anchors. A press or drag is converted to the local space of a track rectangle, measured
 * along one axis, flipped for reversed directions and passed to the control's set(), which limits
 * or snaps the value, refreshes the visuals and then notifies. The press must come before the
 * drags, because it records in offset_ where the handle was grabbed and the later drags subtract
 * that offset.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/ui/graphic.h"

namespace zt::platform::ui {

namespace {

float axisOf(Vec2 v, int a) { return a == 0 ? v.x : v.y; }
void setAxis(Vec2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }

// The pointer's place along `axis` of `area` as 0..1; false when off the plane.
bool fraction(RectTransform* area, Vec2 screen, Camera* cam, int axis, Vec2 offset, float& out) {
    // The grab offset is removed before measuring, so the result describes the handle's centre and
    // not the pointer itself. With r.x = -50, a width of 200 and a local x of 0, the result is 50
    // / 200 = 0.25.
    Vec2 local;
    if (!area || !area->screenToLocal(screen, cam, local)) return false;
    local -= offset;
    Rect r = area->rect();
    float len = axis == 0 ? r.width : r.height;
    // A track without length has no meaningful fraction, and dividing by it would fail; `out`
    // stays unwritten on each false return.
    if (len <= 0) return false;
    out = clamp01((axisOf(local, axis) - (axis == 0 ? r.x : r.y)) / len);
    return true;
}

// Edges count as inside. The local point is handed back because the press handlers derive the grab
// offset from it.
bool overRect(RectTransform* rt, Vec2 screen, Camera* cam, Vec2& localOut) {
    if (!rt || !rt->screenToLocal(screen, cam, localOut)) return false;
    Rect r = rt->rect();
    return localOut.x >= r.x && localOut.y >= r.y && localOut.x <= r.x + r.width && localOut.y <= r.y + r.height;
}

}  // namespace

// ---- Slider ----

void Slider::onEnable() {
    // The base class goes first; set() then brings the stored value into range and places the
    // visuals without telling listeners.
    Selectable::onEnable();
    set(value_, false);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero, so the position is then the start. Swapped bounds still
    // work: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
    if (std::fabs(max_ - min_) < 1e-12f) return 0;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set(float v, bool notify) {
    // std::clamp needs its low bound first, while min_ may be larger than max_.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float nv = std::clamp(v, lo, hi);
    if (whole_) nv = std::round(nv);
    bool changed = nv != value_;
    value_ = nv;
    // Runs even when the value is unchanged, because a new bound moves the position: value 5 sits
    // at 0.5 of 0..10 but at 0.25 of 0..20.
    updateVisuals();
    // Kept last, since a listener may destroy this control; no member may be touched after it.
    if (changed && notify) onValueChanged.invoke(value_);
}

void Slider::updateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* f = fill_.get()) {
        // A filled image shows the value through its fill amount, so its anchors are left alone.
        if (auto* img = f->gameObject()->getComponent<Image>(); img && img->type() == ImageType::Filled) {
            img->setFillAmount(n);
        } else {
            // Starts from the full parent and trims one end. At n = 0.25 the fill spans 0..0.25,
            // or 0.75..1 when reversed.
            Vec2 mn{0, 0}, mx{1, 1};
            if (reversed()) setAxis(mn, a, 1 - n);
            else setAxis(mx, a, n);
            f->setAnchors(mn, mx);
        }
    }
    if (RectTransform* h = handle_.get()) {
        // The anchors across the axis are read back and kept; along it both collapse onto the
        // value's position.
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        float p = reversed() ? 1 - n : n;
        setAxis(mn, a, p);
        setAxis(mx, a, p);
        h->setAnchors(mn, mx);
    }
}

void Slider::updateDrag(PointerEventData& e, Camera* cam) {
    // The handle moves within its parent; without a handle, the fill's parent.
    RectTransform* area = nullptr;
    if (handle_ && handle_->parentRect()) area = handle_->parentRect();
    else if (fill_ && fill_->parentRect()) area = fill_->parentRect();
    else area = rectTransform();
    float f;
    // On failure f holds nothing usable, so the value stays as it was.
    if (!fraction(area, e.position, cam, axis(), offset_, f)) return;
    // Undoes the flip made in updateVisuals: 0.3 along a reversed track means 0.7.
    setNormalizedValue(reversed() ? 1 - f : f);
}

void Slider::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    Selectable::onPointerDown(e);
    // Drops the offset of an earlier grab, which would otherwise shift a press on the track.
    offset_ = {};
    Camera* cam = e.pressEventCamera();
    Vec2 local;
    if (handle_ && overRect(handle_.get(), e.position, cam, local)) {
        // Grabbing the handle keeps the grab point under the pointer.
        offset_ = local - handle_->rect().center();
    } else {
        updateDrag(e, cam);
    }
}

void Slider::onDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    updateDrag(e, e.pressEventCamera());
}

// ---- Scrollbar ----

void Scrollbar::onEnable() {
    Selectable::onEnable();
    set(value_, false);
}

void Scrollbar::set(float v, bool notify) {
    float nv = clamp01(v);
    // n steps give n positions including both ends. With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and
    // yields 0.25. The guard also keeps a single step from dividing by zero.
    if (steps_ > 1) nv = std::round(nv * float(steps_ - 1)) / float(steps_ - 1);
    bool changed = nv != value_;
    value_ = nv;
    updateVisuals();
    if (changed && notify) onValueChanged.invoke(value_);
}

void Scrollbar::updateVisuals() {
    RectTransform* h = handle_.get();
    if (!h) return;
    int a = axis();
    float steps = steps_ > 1 ? float(steps_) : 0;
    // The handle is drawn at least one step long: with 10 steps a size of 0.05 becomes 0.1.
    float sz = steps > 0 ? std::max(size_, 1 / steps) : size_;
    // The start moves only over the space the handle leaves free, so value 1 ends exactly at the
    // track's end. Size 0.2 and value 0.25 give 0.2..0.4, or 0.6..0.8 when reversed.
    float start = value_ * (1 - sz);
    if (reversed()) start = 1 - start - sz;
    Vec2 mn{0, 0}, mx{1, 1};
    setAxis(mn, a, start);
    setAxis(mx, a, start + sz);
    h->setAnchors(mn, mx);
}

void Scrollbar::moveTo(PointerEventData& e) {
    RectTransform* h = handle_.get();
    RectTransform* area = h && h->parentRect() ? h->parentRect() : rectTransform();
    Vec2 local;
    if (!area->screenToLocal(e.position, e.pressEventCamera(), local)) return;
    local -= offset_;
    int a = axis();
    Rect r = area->rect();
    float len = a == 0 ? r.width : r.height;
    float handleLen = len * size_;
    float travel = len - handleLen;
    // A handle as long as the track cannot move; returning keeps the value and avoids a division
    // by zero.
    if (travel <= 0) return;
    // The handle's centre follows the pointer.
    float pos = axisOf(local, a) - (a == 0 ? r.x : r.y) - handleLen * 0.5f;
    // On a 200 long track with size 0.2 the handle is 40 and the travel 160, so a pointer 100 from
    // the start gives pos 80 and v = 0.5.
    float v = clamp01(pos / travel);
    setValue(reversed() ? 1 - v : v);
}

void Scrollbar::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    Selectable::onPointerDown(e);
    offset_ = {};
    Vec2 local;
    RectTransform* h = handle_.get();
    if (h && overRect(h, e.position, e.pressEventCamera(), local)) {
        // Grabbing the handle only stores the offset; the value first changes on a drag.
        offset_ = local - h->rect().center();
        return;
    }
    moveTo(e);
}

// Nothing to prepare, as the press has already set offset_.
void Scrollbar::onBeginDrag(PointerEventData& e) {}

void Scrollbar::onDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    moveTo(e);
}

}  // namespace zt::platform::ui
