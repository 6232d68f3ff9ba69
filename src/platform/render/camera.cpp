/*
 * Maps between world, viewport and screen coordinates for orthographic cameras, and keeps the
 * registry from which the drawing order and the main camera are worked out. The pose comes from
 * the transform without its scale, the half-extents from the orthographic size and the aspect.
 * Screen conversions go through viewport coordinates and the pixel rect. Constructor and
 * destructor maintain the registry, which holds plain pointers and owns nothing.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/gameobject.h"
#include "platform/render/device.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_texture.h"

namespace zt::platform {

namespace {
// Built on first use, so a camera constructed during static initialisation still finds a live
// list.
std::vector<Camera*>& cameraRegistry() {
    static std::vector<Camera*> c;
    return c;
}
uint64_t g_cameraSeq = 0;
}  // namespace

Camera::Camera() : seq_(++g_cameraSeq) { cameraRegistry().push_back(this); }
Camera::~Camera() {
    auto& r = cameraRegistry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

int Camera::targetWidth() const { return target_ ? target_->width() : Screen::width(); }
int Camera::targetHeight() const { return target_ ? target_->height() : Screen::height(); }

// Clamps the edges rather than the size, so a rect hanging off the target is cut: x -0.25 with
// width 0.5 on an 800 pixel wide target covers pixels 0 to 200.
Rect Camera::pixelRect() const {
    float tw = float(targetWidth()), th = float(targetHeight());
    float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f), y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    return {std::round(x0 * tw), std::round(y0 * th), std::round((x1 - x0) * tw), std::round((y1 - y0) * th)};
}

// A positive override wins; otherwise the viewport's shape decides, with 1 for a viewport of no
// height.
float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

namespace {
// Camera pose without scale: the view does not stretch with the object.
Mat4 cameraToWorld(const Camera& c) {
    Transform& t = c.transform();
    return Mat4::trs(t.position(), t.rotation(), {1, 1, 1});
}
}  // namespace

// The inverse pose puts what lies ahead at +z; the flip, applied last, moves it to -z.
Mat4 Camera::worldToCameraMatrix() const {
    Mat4 flip;
    flip.at(2, 2) = -1;
    return flip * cameraToWorld(*this).inverse();
}

Mat4 Camera::projectionMatrix() const {
    float h = size_, w = size_ * aspect();
    return Mat4::ortho(-w, w, -h, h, near_, far_);
}

Bounds Camera::viewBounds() const {
    float h = size_, w = size_ * aspect();
    return Bounds::transformed(cameraToWorld(*this), {-w, -h, near_}, {w, h, far_});
}

// With size 5 and aspect 2, a local x of 5 gives 5 / 10 * 0.5 + 0.5 = 0.75. There is no flip here,
// so z stays the distance ahead.
Vec3 Camera::worldToViewportPoint(Vec3 p) const {
    Vec3 local = cameraToWorld(*this).inverse().transformPoint(p);
    float h = size_, w = size_ * aspect();
    return {local.x / w * 0.5f + 0.5f, local.y / h * 0.5f + 0.5f, local.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    float h = size_, w = size_ * aspect();
    Vec3 local{(v.x - 0.5f) * 2 * w, (v.y - 0.5f) * 2 * h, v.z};
    return cameraToWorld(*this).transformPoint(local);
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}
Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}
Vec3 Camera::worldToScreenPoint(Vec3 p) const { return viewportToScreenPoint(worldToViewportPoint(p)); }
Vec3 Camera::screenToWorldPoint(Vec3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

void Camera::render() { RenderPipeline::renderCamera(*this); }

bool Camera::drawable() const {
    GameObject* go = gameObject();
    return go && !go->isDestroying() && enabled() && go->activeInHierarchy();
}

const std::vector<Camera*>& Camera::all() { return cameraRegistry(); }

std::vector<Camera*> Camera::allDrawable() {
    std::vector<Camera*> out;
    for (Camera* c : cameraRegistry())
        if (c->drawable()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->seq_ < b->seq_;
    });
    return out;
}

// The lowest creation number wins, whatever the depth. drawable() is tested first because it rules
// out a null game object.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : cameraRegistry())
        if (c->drawable() && c->gameObject()->compareTag("MainCamera") && (!best || c->seq_ < best->seq_)) best = c;
    return best;
}

}  // namespace zt::platform
