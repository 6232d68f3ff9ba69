// Graphics: the drawn elements of a canvas. A Graphic builds a mesh in its
// rectangle's local space; the canvas multiplies in the colour, the tint of
// colour transitions and the canvas groups' alpha when it draws.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"

namespace zt::platform {
class Camera;
class Material;
class Texture;
}

namespace zt::platform::ui {

class Canvas;

struct UIMesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Runs of indices by texture; empty means one run with the graphic's mainTexture().
    struct Part {
        const Texture* texture;
        uint32_t firstIndex, indexCount;
    };
    std::vector<Part> parts;
    void clear() { vertices.clear(); indices.clear(); parts.clear(); }
    // A quad from corners bottom-left, top-right with uv corners likewise.
    void addQuad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color c = Color::white());
};

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;
    void update() override;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Colour transitions multiply this in (see crossFadeColor).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; fade_.active = false; }
    // Blends the tint toward `target` over `duration` seconds.
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    bool raycastTarget() const { return raycast_; }
    void setRaycastTarget(bool on) { raycast_ = on; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    RectTransform* rectTransform() { return RectTransform::of(gameObject()); }
    // The nearest canvas above (or on) this element.
    Canvas* canvas() const;

    // The mesh is rebuilt on the next draw.
    void setVerticesDirty() { dirty_ = true; }
    // Whether a point in local space hits the element (already inside its rect).
    virtual bool raycastHit(Vec2 local) const { return true; }
    // Whether the element wants to be drawn at all this frame (e.g. empty text).
    virtual bool hasGeometry() const { return true; }
    // Adds the element to a list: positions through `toTarget` (local to world
    // or to screen pixels), colours multiplied by `alpha`.
    void emitTo(DrawList& list, const Mat4& toTarget, float alpha);
    // The current mesh in local space (rebuilt when needed).
    const UIMesh& mesh();

protected:
    virtual void populateMesh(UIMesh& mesh) = 0;
    virtual const Texture* mainTexture() const { return nullptr; }
    // Extra reasons to rebuild (text atlas resets, sprite swaps).
    virtual bool meshStale() const { return false; }
    // True when the mesh's vertex colours already hold color() (text with
    // colour tags): drawing then multiplies in only the tint and alpha.
    virtual bool colorInMesh() const { return false; }

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    struct Fade {
        bool active = false, unscaled = true;
        Color from, to;
        float duration = 0, t = 0;
    } fade_;
    bool raycast_ = true;
    std::shared_ptr<Material> material_;
    UIMesh mesh_;
    bool dirty_ = true;
    Rect lastRect_{};
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Where filling starts. Horizontal: Left/Right; vertical: Bottom/Top; radial 90
// takes the corners (BottomLeft..BottomRight); radial 180 and 360 the edges.
enum class FillOrigin {
    Left = 0, Right = 1,
    Bottom = 0, Top = 1,
    BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3,
    Radial180Bottom = 0, Radial180Left = 1, Radial180Top = 2, Radial180Right = 3,
    Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3,
};

class Image : public Graphic, public LayoutSource {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); setVerticesDirty(); }
    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; setVerticesDirty(); }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; setVerticesDirty(); }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = clamp01(f); setVerticesDirty(); }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int o) { fillOrigin_ = o; setVerticesDirty(); }
    void setFillOrigin(FillOrigin o) { setFillOrigin(int(o)); }
    bool fillClockwise() const { return clockwise_; }
    void setFillClockwise(bool on) { clockwise_ = on; setVerticesDirty(); }
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool on) { fillCenter_ = on; setVerticesDirty(); }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; setVerticesDirty(); }
    float pixelsPerUnitMultiplier() const { return ppuMul_; }
    void setPixelsPerUnitMultiplier(float m) { ppuMul_ = m > 0.01f ? m : 0.01f; setVerticesDirty(); }
    // Sizes the rectangle to the sprite's pixels (in canvas units).
    void setNativeSize();
    // Canvas units per sprite pixel.
    float pixelsPerUnit() const;

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void populateMesh(UIMesh& mesh) override;
    const Texture* mainTexture() const override;

private:
    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool clockwise_ = true, fillCenter_ = true, preserveAspect_ = false;
    float ppuMul_ = 1;
};

// A texture drawn over the rectangle, with the part of it shown as a uv rect.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    Rect uvRect() const { return uv_; }
    void setUvRect(Rect r) { uv_ = r; setVerticesDirty(); }
    void setNativeSize();

protected:
    void populateMesh(UIMesh& mesh) override;
    const Texture* mainTexture() const override { return texture_.get(); }

private:
    std::shared_ptr<Texture> texture_;
    Rect uv_{0, 0, 1, 1};
};

// Mesh builders for images, in local space (also used by tests).
namespace mesh {
void simple(UIMesh& m, Rect r, Vec4 uv);
// border: left, bottom, right, top in local units; uvBorder the matching uvs.
void sliced(UIMesh& m, Rect r, Vec4 uv, Vec4 border, Vec4 uvBorder, bool fillCenter);
void tiled(UIMesh& m, Rect r, Vec4 uv, Vec2 tileSize);
void filled(UIMesh& m, Rect r, Vec4 uv, FillMethod method, float amount, int origin, bool clockwise);
}  // namespace mesh

}  // namespace zt::platform::ui
