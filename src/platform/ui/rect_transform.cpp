/*
 * Turns anchors, pivot, size and anchored position into the Transform's local position, and maps
 * screen points into the rectangle. lastLocal_ holds the position written by the last sync, so a
 * direct move of the Transform shows up as a difference and is folded into anchoredPos_. Setters
 * end in changed(), which places the subtree again, while world and screen queries first bring the
 * chain of parents up to date.
 */
#include "platform/ui/rect_transform.h"

#include "platform/render/camera.h"

namespace zt::platform::ui {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

// Looks at the direct parent only. Without a rect there, the parent size counts as zero and the
// anchors add nothing.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject()->getComponent<RectTransform>() : nullptr;
}

// The origin is the pivot: parent width 400, anchors 0.25 to 0.75 and sizeDelta 20 give width 220,
// and pivot 0.5 puts x at -110.
Rect RectTransform::rect() const {
    Vec2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    Vec2 sz = mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * sz.x, -pivot_.y * sz.y, sz.x, sz.y};
}

Vec2 RectTransform::anchoredPosition() const {
    // Fold in a direct move of the Transform that no sync has seen yet.
    if (!synced_) return anchoredPos_;
    Vec3 lp = transform().localPosition();
    return anchoredPos_ + (Vec2{lp.x, lp.y} - lastLocal_);
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    // Absorbs a pending direct move first; otherwise the sync in changed() would add it on top of
    // the new value.
    sync();
    anchoredPos_ = v;
    changed();
}

// Corners relative to their anchors: position 10, sizeDelta 100 and pivot 0.5 give -40 and 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + mul(sizeDelta_, Vec2{1, 1} - pivot_); }

// Moves one corner and holds the opposite one. Going from -40 to -20 in that example cuts the size
// to 80 and shifts the position to 20, so offsetMax stays 60.
void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sync();
    sizeDelta_ -= d;
    anchoredPos_ += mul(d, Vec2{1, 1} - pivot_);
    changed();
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sync();
    sizeDelta_ += d;
    anchoredPos_ += mul(d, pivot_);
    changed();
}

// Removes what the anchors already contribute: for 150 in a parent of 400 with anchors 0 and 1,
// sizeDelta becomes -250.
void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int a = int(axis);
    Vec2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    float span = a == 0 ? parentSize.x * (anchorMax_.x - anchorMin_.x) : parentSize.y * (anchorMax_.y - anchorMin_.y);
    (a == 0 ? sizeDelta_.x : sizeDelta_.y) = size - span;
    changed();
}

// Both anchors go to one edge, so the size no longer follows the parent. For the top edge, inset
// 10, size 40 and pivot 0.5 give y = -10 - 20 = -30.
void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool far = edge == Edge::Right || edge == Edge::Top;
    float anchor = far ? 1.0f : 0.0f;
    sync();
    if (horizontal) {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        anchoredPos_.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPos_.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    changed();
}

// Order: bottom left, top left, top right, bottom right.
void RectTransform::getLocalCorners(Vec3 out[4]) const {
    Rect r = rect();
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.y + r.height, 0};
    out[2] = {r.x + r.width, r.y + r.height, 0};
    out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::getWorldCorners(Vec3 out[4]) const {
    const_cast<RectTransform*>(this)->syncChain();
    getLocalCorners(out);
    Mat4 m = transform().localToWorld();
    for (int i = 0; i < 4; ++i) out[i] = m.transformPoint(out[i]);
}

void RectTransform::sync(bool deep) {
    Vec3 lp = transform().localPosition();
    // Before the first sync the local position is not a move to keep; it is simply overwritten.
    if (synced_) anchoredPos_ += Vec2{lp.x, lp.y} - lastLocal_;
    Vec2 parentSize{}, parentMin{};
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
        parentMin = {pr.x, pr.y};
    }
    // The reference point lies between the anchors in proportion to the pivot, in the parent's
    // local space.
    Vec2 anchorRef = parentMin + mul(parentSize, anchorMin_ + mul(anchorMax_ - anchorMin_, pivot_));
    Vec2 p = anchorRef + anchoredPos_;
    if (p.x != lp.x || p.y != lp.y) transform().setLocalPosition({p.x, p.y, lp.z});
    // Recorded so that the next sync does not mistake this write for a direct move.
    lastLocal_ = p;
    synced_ = true;
    // Hidden branches wait: they are placed again when they show (the canvases
    // sync every frame), so a hidden menu costs nothing per frame.
    if (deep)
        for (Transform* c : transform().children())
            if (c->gameObject()->activeInHierarchy())
                if (auto* rt = c->gameObject()->getComponent<RectTransform>()) rt->sync(true);
}

// Places up to 64 rects from the topmost down to this one, since a world matrix depends on every
// ancestor. The climb stops at a parent without a rect.
void RectTransform::syncChain() {
    RectTransform* chain[64];
    int n = 0;
    for (RectTransform* r = this; r && n < 64; r = r->parentRect()) chain[n++] = r;
    while (n > 0) chain[--n]->sync();
}

// Syncs deeply because the children's anchors depend on this size. Without a game object only the
// revision moves.
void RectTransform::changed() {
    ++revision_;
    if (gameObject()) sync(true);
}

bool RectTransform::screenToLocal(Vec2 screen, const Camera* camera, Vec2& local) const {
    const_cast<RectTransform*>(this)->syncChain();
    Mat4 toLocal = transform().worldToLocal();
    if (!camera) {
        // Screen pixels are world space: intersect the view ray (along z) with the plane.
        Vec3 a = toLocal.transformPoint({screen.x, screen.y, 0});
        Vec3 b = toLocal.transformPoint({screen.x, screen.y, 1});
        float dz = b.z - a.z;
        if (std::fabs(dz) < 1e-9f) return false;
        // Finds where the ray meets local z = 0: a.z = 4 and b.z = 2 give dz = -2 and t = 2.
        float t = -a.z / dz;
        Vec3 p = a + (b - a) * t;
        local = {p.x, p.y};
        return true;
    }
    // Orthographic camera: rays are parallel to its forward axis.
    Vec3 w0 = camera->screenToWorldPoint({screen.x, screen.y, 0});
    Vec3 w1 = camera->screenToWorldPoint({screen.x, screen.y, 1});
    Vec3 a = toLocal.transformPoint(w0), b = toLocal.transformPoint(w1);
    float dz = b.z - a.z;
    if (std::fabs(dz) < 1e-9f) {
        local = {a.x, a.y};
        return true;
    }
    float t = -a.z / dz;
    Vec3 p = a + (b - a) * t;
    local = {p.x, p.y};
    return true;
}

// Points on the border count as inside.
bool RectTransform::containsScreenPoint(Vec2 screen, const Camera* camera) const {
    Vec2 lp;
    if (!screenToLocal(screen, camera, lp)) return false;
    Rect r = rect();
    return lp.x >= r.x && lp.y >= r.y && lp.x <= r.x + r.width && lp.y <= r.y + r.height;
}

Vec3 screenToWorld(Vec2 screen, const Camera* camera) {
    return camera ? camera->screenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
}

// Without a camera, world units are screen pixels; depth is dropped either way.
Vec2 worldToScreen(Vec3 world, const Camera* camera) {
    if (!camera) return {world.x, world.y};
    Vec3 s = camera->worldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace zt::platform::ui
