// Orthographic cameras. A camera sees a box of half-height orthographicSize
// around its transform, looking along its local +z, turned by its rotation,
// and draws into its viewport rect of the screen or of a render texture.
// Screen coordinates are pixels with the origin at the bottom-left; viewport
// coordinates run 0..1 over the camera's rect; the z of a screen or viewport
// point is the distance in front of the camera.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace zt::platform {

class RenderTexture;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize() const { return size_; }
    void setOrthographicSize(float s) { size_ = s; }
    // Width / height; follows the viewport unless set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_ = -1; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    CameraClearFlags clearFlags() const { return clear_; }
    void setClearFlags(CameraClearFlags f) { clear_ = f; }
    // Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return mask_; }
    void setCullingMask(uint32_t m) { mask_ = m; }
    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (mask_ >> layer) & 1u; }
    // Viewport in normalised target coordinates.
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float v) { far_ = v; }
    // Draws into this texture instead of the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }
    // Image passes get half-float images when set.
    bool allowHDR() const { return hdr_; }
    void setAllowHDR(bool on) { hdr_ = on; }

    // Size of the target and of the viewport in pixels.
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }

    // GL convention: the view looks down -z.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    // What the camera sees, as a world box in x/y.
    Bounds viewBounds() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

    // Renders this camera now, image passes included.
    void render();

    // The first drawable camera tagged "MainCamera".
    static Camera* main();
    // Every camera that exists; allDrawable() in drawing order (depth, then creation).
    static const std::vector<Camera*>& all();
    static std::vector<Camera*> allDrawable();
    bool drawable() const;
    uint64_t sequence() const { return seq_; }

private:
    float size_ = 5;
    float aspect_ = -1;
    float depth_ = 0;
    Color background_{0.19f, 0.3f, 0.47f, 0};
    CameraClearFlags clear_ = CameraClearFlags::SolidColor;
    uint32_t mask_ = 0xffffffffu;
    Rect rect_{0, 0, 1, 1};
    float near_ = 0.3f, far_ = 1000;
    std::shared_ptr<RenderTexture> target_;
    bool hdr_ = false;
    uint64_t seq_;
};

}  // namespace zt::platform
