// Draws a sprite: simple (its own size), sliced (9-slice stretched to `size`)
// or tiled (centre repeated to fill `size`, borders kept).
#pragma once
#include <memory>

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace zt::platform {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) {
        if (s == sprite_) return;
        sprite_ = std::move(s);
        boundsChanged();
    }
    // While a colour blend is set it is the colour shown and read; setColor
    // keeps its colour for when the blend is cleared.
    Color color() const { return blendWeight_ ? lerp(blendFrom_, blendTo_, *blendWeight_) : color_; }
    void setColor(Color c) { color_ = c; }
    // From `from` to `to` by a weight shared with other renderers, so one
    // animation of the weight moves them all.
    void setColorBlend(Color from, Color to, std::shared_ptr<const float> weight) {
        blendFrom_ = from;
        blendTo_ = to;
        blendWeight_ = std::move(weight);
    }
    void clearColorBlend() { blendWeight_.reset(); }
    bool hasColorBlend() const { return bool(blendWeight_); }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) {
        if (flipX_ == f) return;
        flipX_ = f;
        boundsChanged();
    }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) {
        if (flipY_ == f) return;
        flipY_ = f;
        boundsChanged();
    }
    SpriteDrawMode drawMode() const { return mode_; }
    void setDrawMode(SpriteDrawMode m) {
        mode_ = m;
        boundsChanged();
    }
    // Size in local units for sliced and tiled modes.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) {
        size_ = s;
        boundsChanged();
    }

    Bounds bounds() const override;
    bool boundsFollowTransform() const override { return true; }
    // Clear with the default (blended) material: nothing reaches the screen.
    bool drawsNothing() const override { return !sprite_ || (color().a <= 0 && !sharedMaterial()); }
    void emit(DrawList& out, const RenderView& view) override;

    // Local-space geometry (for tests and for callers that draw it themselves).
    void buildGeometry(std::vector<Vertex>& verts, std::vector<uint32_t>& indices) const;

private:
    void localBox(Vec2& mn, Vec2& mx) const;
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    Color blendFrom_, blendTo_;
    std::shared_ptr<const float> blendWeight_;
    bool flipX_ = false, flipY_ = false;
    SpriteDrawMode mode_ = SpriteDrawMode::Simple;
    Vec2 size_{1, 1};
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

}  // namespace zt::platform
