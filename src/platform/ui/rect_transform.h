// RectTransform: a rectangle laid on top of the object's Transform. Its size
// and pivot position follow from the parent rectangle through anchors, so an
// element keeps its place when the screen or its parent changes size.
//
// The Transform's local position is derived (anchor point + anchoredPosition);
// moving the Transform directly (a tween of localPosition) is folded back into
// anchoredPosition at the next sync, so both ways of moving an element work.
#pragma once
#include "platform/core/component.h"
#include "platform/core/gameobject.h"
#include "platform/core/math.h"

namespace zt::platform {
class Camera;
}

namespace zt::platform::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    void awake() override { sync(); }

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; changed(); }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; changed(); }
    void setAnchors(Vec2 mn, Vec2 mx) { anchorMin_ = mn; anchorMax_ = mx; changed(); }
    void setPivot(Vec2 v) { pivot_ = v; changed(); }
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; changed(); }
    // Edges relative to the anchor corners: lower-left and upper-right.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Stretch over the whole parent (anchors 0..1, no offsets).
    void stretchToParent() { setAnchors({0, 0}, {1, 1}); setAnchoredPosition({}); setSizeDelta({}); }

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    Vec2 size() const { Rect r = rect(); return {r.width, r.height}; }
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors this edge of the parent and places the rectangle `inset` from it.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners: bottom-left, top-left, top-right, bottom-right.
    void getLocalCorners(Vec3 out[4]) const;
    void getWorldCorners(Vec3 out[4]) const;

    // The parent's RectTransform, if it has one.
    RectTransform* parentRect() const;
    // Writes the derived local position (and, with `deep`, the children's).
    void sync(bool deep = false);
    // Syncs the chain from the root down to this element so world queries are current.
    void syncChain();

    // Whether a screen point (pixels, origin bottom-left) lies in the rectangle;
    // `camera` null means the element's world space is screen pixels.
    bool containsScreenPoint(Vec2 screen, const Camera* camera) const;
    // The screen point in this rectangle's local space (on its z = 0 plane);
    // false when the point cannot be projected.
    bool screenToLocal(Vec2 screen, const Camera* camera, Vec2& local) const;

    // Bumped whenever something that moves or resizes this element changes.
    uint64_t revision() const { return revision_; }

    static RectTransform* of(GameObject* go) { return go ? go->getOrAddComponent<RectTransform>() : nullptr; }

private:
    void changed();
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPos_{}, sizeDelta_{100, 100};
    Vec2 lastLocal_{};
    bool synced_ = false;
    uint64_t revision_ = 0;
};

// The screen point as a world point on a camera's view (or itself without one).
Vec3 screenToWorld(Vec2 screen, const Camera* camera);
Vec2 worldToScreen(Vec3 world, const Camera* camera);

}  // namespace zt::platform::ui
