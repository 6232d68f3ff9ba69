/*
 * Keeps a list of enabled canvases, fits the root ones to their screen or camera, and walks their
 * object trees to draw or visit the graphics. After late update a hook fits each active root,
 * rebuilds its layout and syncs it, so drawing sees settled rectangles. The overlay callback then
 * emits screen canvases back to front, while cameras reach the same emit() with their own view.
 * Nested canvases are covered by the walk from their root. Scale, group and mask rules sit at the
 * end.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace zt::platform::ui {

namespace {

// Non-owning pointers to enabled canvases: onEnable adds, onDisable and the destructor remove, so
// no entry outlives its canvas.
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> v;
    return v;
}

// Intersection of two pixel rectangles; width/height 0 when they miss.
Rect intersect(Rect a, Rect b) {
    // {0,0,100,50} and {60,20,100,100} give {60,20,40,30}. Disjoint inputs make x1 - x0 or y1 - y0
    // negative, which the clamp turns into 0.
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Screen-pixel box of a rectangle drawn with `toTarget` then `viewProj`.
Rect pixelBox(RectTransform& rt, const RenderView& view) {
    // Without a camera the world corners already are pixels. The result is axis-aligned, so a
    // rotated mask clips to the box around its corners.
    Vec3 c[4];
    rt.getWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : c) {
        Vec3 q = p;
        if (view.camera) {
            Vec3 n = view.viewProjection.transformPoint(p);
            // Maps -1..1 to pixels: n.x = 0 on a target 800 wide gives 400.
            q = {(n.x + 1) * 0.5f * float(view.pixelWidth), (n.y + 1) * 0.5f * float(view.pixelHeight), 0};
        }
        x0 = std::min(x0, q.x); y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Depth-first walk shared by forEachGraphic, which sets `visit`, and emit, which sets `list` and
// `view` together. Mask boxes are computed only with a list, and they need the view.
struct Walker {
    const Canvas::Visit* visit = nullptr;
    // Drawing state (only when drawing).
    DrawList* list = nullptr;
    const RenderView* view = nullptr;
    bool clipping = false;
    Rect clip{};

    void walk(GameObject* go, float alpha) {
        if (!go->activeInHierarchy() || go->isDestroying()) return;
        // A group multiplies into the inherited alpha, 0.5 under 0.5 giving 0.25, or replaces it
        // when it ignores its parents. A disabled group changes nothing.
        if (auto* g = go->getComponent<CanvasGroup>(); g && g->enabled())
            alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
        RectMask* mask = go->getComponent<RectMask>();
        if (mask && !mask->enabled()) mask = nullptr;
        // Hiding the mask graphic affects drawing alone; visitors still get it.
        bool drawOwn = !(mask && !mask->showMaskGraphic());
        for (Graphic* gr : go->getComponents<Graphic>()) {
            if (!gr->enabled()) continue;
            if (visit) (*visit)(*gr, alpha);
            if (list && drawOwn && alpha > 0) draw(*gr, alpha);
        }
        bool savedClipping = clipping;
        Rect savedClip = clip;
        // Set after the object's own graphics are drawn, so a mask clips its descendants but not
        // itself. Nested masks narrow the clip, and the saved values come back below so that
        // siblings are unaffected.
        if (mask && list) {
            Rect r = pixelBox(*mask->rectTransform(), *view);
            clip = clipping ? intersect(clip, r) : r;
            clipping = true;
        }
        // Copy: a visitor may reparent or create elements.
        std::vector<Transform*> kids = go->transform().children();
        for (Transform* t : kids) walk(t->gameObject(), alpha);
        clipping = savedClipping;
        clip = savedClip;
    }

    // Sets or clears the clip for each graphic, because the list keeps the state left by the one
    // before. An empty clip skips the graphic.
    void draw(Graphic& g, float alpha) {
        if (!g.hasGeometry()) return;
        if (clipping) {
            if (clip.width <= 0 || clip.height <= 0) return;
            list->setClipRect(clip);
        } else {
            list->clearClip();
        }
        g.emitTo(*list, g.transform().localToWorld(), alpha);
    }
};

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() { std::erase(registry(), this); }

void Canvas::awake() {
    setUpdating(false);
    installHooks();
    RectTransform::of(gameObject());
}

void Canvas::onEnable() {
    // The search keeps a canvas from being listed, and so drawn, twice.
    if (std::find(registry().begin(), registry().end(), this) == registry().end()) registry().push_back(this);
    fitToScreen();
}

void Canvas::onDisable() { std::erase(registry(), this); }

const std::vector<Canvas*>& Canvas::all() { return registry(); }

// Disabled canvases above are passed over, so disabling a parent canvas can turn a nested one into
// a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    // Keeps climbing after a match, so the topmost enabled canvas wins, or this one if there is
    // none.
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

// A camera-space canvas without a camera yields null and is treated in screen pixels, as
// fitToScreen does.
Camera* Canvas::eventCamera() const {
    switch (mode_) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return camera_.get();
        case RenderMode::WorldSpace: return camera_ ? camera_.get() : Camera::main();
    }
    return nullptr;
}

void Canvas::fitToScreen() {
    if (!isRootCanvas() || mode_ == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    Camera* cam = mode_ == RenderMode::ScreenSpaceCamera ? camera_.get() : nullptr;
    float w = float(Screen::width()), h = float(Screen::height());
    if (cam) {
        Rect pr = cam->pixelRect();
        w = pr.width;
        h = pr.height;
    }
    if (w <= 0 || h <= 0) return;
    // The scale must be settled before the size is derived from it. On a 1600x1200 screen, scale 2
    // gives an 800x600 canvas centred at (800, 600).
    if (auto* s = getComponent<CanvasScaler>(); s && s->enabled()) {
        setScaleFactor(s->scaleFor(w, h));
        refPpu_ = s->referencePixelsPerUnit();
    }
    Vec2 size{w / scale_, h / scale_};
    // With both anchors in one point, sizeDelta is the full size rather than an addition to a
    // parent's.
    if (rt->anchorMin() != Vec2{0, 0} || rt->anchorMax() != Vec2{0, 0} || rt->pivot() != Vec2{0.5f, 0.5f}) {
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0.5f, 0.5f});
    }
    if (rt->sizeDelta() != size) rt->setSizeDelta(size);
    Transform& t = transform();
    if (!cam) {
        t.setPosition({w * 0.5f, h * 0.5f, 0});
        t.setRotation(Quat::identity());
        t.setLocalScale({scale_, scale_, scale_});
    } else {
        Rect pr = cam->pixelRect();
        Vec3 centre = cam->screenToWorldPoint({pr.x + w * 0.5f, pr.y + h * 0.5f, planeDistance_});
        // orthographicSize is half the view height in world units: size 5 over 1000 pixels gives
        // 0.01 units per pixel.
        float unitsPerPixel = 2 * cam->orthographicSize() / h;
        t.setPosition(centre);
        t.setRotation(cam->transform().rotation());
        float s = scale_ * unitsPerPixel;
        t.setLocalScale({s, s, s});
    }
    rt->sync();  // adopts the pose as the root's anchored position
}

void Canvas::forEachGraphic(const Visit& fn) {
    Walker w;
    w.visit = &fn;
    w.walk(gameObject(), 1.0f);
}

// A view without a camera is the overlay pass, whose caller has already picked the canvases. With
// a camera, overlays are refused, camera-space canvases need their own camera, and world-space
// ones pass.
void Canvas::emit(DrawList& out, const RenderView& view) {
    if (!isRootCanvas()) return;  // drawn as part of its root
    if (view.camera) {
        if (mode_ == RenderMode::ScreenSpaceOverlay) return;
        if (mode_ == RenderMode::ScreenSpaceCamera && view.camera != camera_.get()) return;
    }
    Walker w;
    w.list = &out;
    w.view = &view;
    w.walk(gameObject(), 1.0f);
    // The last graphic may have left a clip set, which would cut whatever is added to the list
    // next.
    out.clearClip();
    refreshGlyphAtlasTextures();
}

std::vector<Canvas*> Canvas::rootsFrontToBack() {
    std::vector<Canvas*> roots;
    for (Canvas* c : registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Overlays rank above ordinary camera depths. Equal ranks fall back to sortingOrder, then to
    // the higher sequence, so depth outweighs sortingOrder between canvases of different cameras.
    auto rank = [](Canvas* c) {
        if (c->renderMode() == RenderMode::ScreenSpaceOverlay) return 1e9f;
        Camera* cam = c->eventCamera();
        return cam ? cam->depth() : 0.0f;
    };
    std::stable_sort(roots.begin(), roots.end(), [&](Canvas* a, Canvas* b) {
        float ra = rank(a), rb = rank(b);
        if (ra != rb) return ra > rb;
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
        return a->sequence() > b->sequence();
    });
    return roots;
}

void Canvas::forceUpdateCanvases() {
    // Collected first, since a canvas enabled or disabled during layout changes registry() and
    // would upset a loop over it.
    std::vector<Canvas*> roots;
    for (Canvas* c : registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    for (Canvas* c : roots) {
        // Fitting comes before layout, which works within the size set here.
        c->fitToScreen();
        rebuildLayout(c->rectTransform());
        c->rectTransform()->sync(true);
    }
}

// Called from each canvas's awake; the static flag keeps the hooks from being added again and the
// interface from being drawn twice.
void Canvas::installHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::addHook(FramePhase::AfterLateUpdate, [] { forceUpdateCanvases(); });
    RenderOverlays::add(0, [](DrawList& list, int w, int h) {
        std::vector<Canvas*> roots = rootsFrontToBack();
        RenderView view;
        // One unit is one pixel with the origin at a corner, matching the pose fitToScreen gives
        // canvases without a camera.
        view.viewProjection = Mat4::ortho(0, float(w), 0, float(h), -1000, 1000);
        view.pixelWidth = w;
        view.pixelHeight = h;
        // Back to front: the list draws in submission order.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if ((*it)->renderMode() == RenderMode::ScreenSpaceOverlay ||
                ((*it)->renderMode() == RenderMode::ScreenSpaceCamera && !(*it)->worldCamera()))
                (*it)->emit(list, view);
    });
}

// ---- CanvasScaler ----

float CanvasScaler::scaleFor(float w, float h) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constant_;
    // Guards the divisions and the logarithms below against zero or negative sizes.
    if (ref_.x <= 0 || ref_.y <= 0 || w <= 0 || h <= 0) return 1;
    float sx = w / ref_.x, sy = h / ref_.y;
    switch (match_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blend in log space so that 0.5 treats doubling width and height alike.
            float lw = std::log2(sx), lh = std::log2(sy);
            // For 1600x600 against 800x600, sx is 2 and sy is 1; weight 0.5 gives 2^0.5, about
            // 1.41.
            return std::exp2(lw + (lh - lw) * weight_);
        }
        // The smaller ratio keeps the canvas at least as large as the reference on both axes;
        // Shrink's larger one keeps it at most as large. In the example above, Expand gives
        // 1600x600 units and Shrink 800x300.
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
    }
    return 1;
}

// ---- CanvasGroup ----

float CanvasGroup::alphaAt(GameObject* go) {
    // Follows the same group rules as the walk, but upwards. A null object gives 1.
    float a = 1;
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        auto* g = t->gameObject()->getComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        a *= g->alpha();
        // Tested after multiplying, so the group's own alpha still counts.
        if (g->ignoreParentGroups()) break;
    }
    return a;
}

// One enabled group that is not interactable decides for all below it, unless a nearer group
// ignores its parents. The group's own flag is read before that cut-off. Null gives true.
bool CanvasGroup::interactableAt(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        auto* g = t->gameObject()->getComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable()) return false;
        if (g->ignoreParentGroups()) break;
    }
    return true;
}

// Same climb and cut-off as interactableAt, for the raycast flag.
bool CanvasGroup::blocksRaycastsAt(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        auto* g = t->gameObject()->getComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->blocksRaycasts()) return false;
        if (g->ignoreParentGroups()) break;
    }
    return true;
}

bool passesMasks(GameObject* go, Vec2 screen, const Camera* camera) {
    // The mask on the element itself does not clip it (its own rect is the test anyway).
    for (Transform* t = go ? go->transform().parent() : nullptr; t; t = t->parent()) {
        auto* m = t->gameObject()->getComponent<RectMask>();
        // Failing one mask is enough, so the point must lie in the overlap of all enabled masks
        // above.
        if (m && m->enabled() && !m->rectTransform()->containsScreenPoint(screen, camera)) return false;
    }
    return true;
}

}  // namespace zt::platform::ui
