// Canvases: the roots that interface elements are laid out in and drawn from.
//
// A screen-space overlay canvas spans the screen in pixels and is drawn after
// every camera; a camera-space canvas spans a camera's view at planeDistance
// and is drawn by that camera; a world-space canvas is an ordinary object in
// the world, drawn by any camera that sees its layer. Within a canvas,
// elements draw in hierarchy order (later siblings on top).
#pragma once
#include <functional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

namespace zt::platform::ui {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Renderer {
public:
    Canvas();
    ~Canvas() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    RenderMode renderMode() const { return mode_; }
    void setRenderMode(RenderMode m) { mode_ = m; }
    // The camera of a camera-space canvas; world-space canvases take it for
    // pointer events (Camera::main() when unset).
    Camera* worldCamera() const { return camera_.get(); }
    void setWorldCamera(Camera* c) { camera_ = c; }
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }
    // Screen pixels per canvas unit; the scaler sets it on root canvases.
    float scaleFactor() const { return scale_; }
    void setScaleFactor(float s) { scale_ = s > 1e-4f ? s : 1e-4f; }
    float referencePixelsPerUnit() const { return refPpu_; }
    void setReferencePixelsPerUnit(float p) { refPpu_ = p; }
    // Sorting among canvases uses the Renderer's sortingOrder.

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() { return RectTransform::of(gameObject()); }
    // The camera pointer positions are seen through (null: screen pixels).
    Camera* eventCamera() const;

    // Fits a root canvas to its screen or camera (scale, size, pose).
    void fitToScreen();

    // Elements in drawing order with the alpha of their canvas groups. Only
    // active and enabled graphics are visited; a canvas group of alpha 0 still
    // passes its elements (they may block the pointer).
    using Visit = std::function<void(Graphic& g, float alpha)>;
    void forEachGraphic(const Visit& fn);

    // Adds the canvas's geometry; used by the overlay hook and by cameras.
    void emit(DrawList& out, const RenderView& view) override;

    // Every enabled root canvas, front (topmost) first: overlays over camera
    // and world canvases, then by sorting order, then later made on top.
    static std::vector<Canvas*> rootsFrontToBack();
    static const std::vector<Canvas*>& all();

    // Fits every root canvas and runs layout; the frame loop does this before
    // drawing and the event system before it looks at the pointer.
    static void forceUpdateCanvases();
    // Installs the frame-loop hook and the overlay drawing (done on first use).
    static void installHooks();

private:
    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> camera_;
    float planeDistance_ = 100;
    float scale_ = 1;
    float refPpu_ = 100;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Chooses a root canvas's scale factor from the screen size.
class CanvasScaler : public Component {
public:
    void awake() override { setUpdating(false); }

    ScaleMode uiScaleMode() const { return mode_; }
    void setUiScaleMode(ScaleMode m) { mode_ = m; }
    // ConstantPixelSize: this scale at every screen size.
    float scaleFactor() const { return constant_; }
    void setScaleFactor(float s) { constant_ = s; }
    // ScaleWithScreenSize.
    Vec2 referenceResolution() const { return ref_; }
    void setReferenceResolution(Vec2 r) { ref_ = r; }
    ScreenMatchMode screenMatchMode() const { return match_; }
    void setScreenMatchMode(ScreenMatchMode m) { match_ = m; }
    // 0 matches the width, 1 the height; between them the scale is blended in log space.
    float matchWidthOrHeight() const { return weight_; }
    void setMatchWidthOrHeight(float w) { weight_ = clamp01(w); }
    float referencePixelsPerUnit() const { return refPpu_; }
    void setReferencePixelsPerUnit(float p) { refPpu_ = p; }

    float scaleFor(float screenWidth, float screenHeight) const;

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    float constant_ = 1;
    Vec2 ref_{800, 600};
    ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
    float weight_ = 0;
    float refPpu_ = 100;
};

// Fades and gates everything below it.
class CanvasGroup : public Component {
public:
    void awake() override { setUpdating(false); }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = clamp01(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocks_; }
    void setBlocksRaycasts(bool on) { blocks_ = on; }
    // Groups above this one no longer apply below it.
    bool ignoreParentGroups() const { return ignoreParents_; }
    void setIgnoreParentGroups(bool on) { ignoreParents_ = on; }

    // Combined effect of the groups on `go` and above.
    static float alphaAt(GameObject* go);
    static bool interactableAt(GameObject* go);
    static bool blocksRaycastsAt(GameObject* go);

private:
    float alpha_ = 1;
    bool interactable_ = true, blocks_ = true, ignoreParents_ = false;
};

// Clips everything below it to its rectangle (scissor), for drawing and for
// the pointer. With a graphic of its own that graphic is drawn unless
// showMaskGraphic is off.
class RectMask : public Component {
public:
    void awake() override { setUpdating(false); }
    bool showMaskGraphic() const { return show_; }
    void setShowMaskGraphic(bool on) { show_ = on; }
    RectTransform* rectTransform() { return RectTransform::of(gameObject()); }

private:
    bool show_ = true;
};
// The shaped mask of other toolkits clips to its rectangle here.
using Mask = RectMask;

// Whether a screen point passes every mask above `go` (and on it).
bool passesMasks(GameObject* go, Vec2 screen, const Camera* camera);

}  // namespace zt::platform::ui
