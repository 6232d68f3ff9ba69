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
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) { flipY_ = f; }
    SpriteDrawMode drawMode() const { return mode_; }
    void setDrawMode(SpriteDrawMode m) { mode_ = m; }
    // Size in local units for sliced and tiled modes.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    Bounds bounds() const override;
    void emit(DrawList& out, const RenderView& view) override;

    // Local-space geometry (for tests and for callers that draw it themselves).
    void buildGeometry(std::vector<Vertex>& verts, std::vector<uint32_t>& indices) const;

private:
    void localBox(Vec2& mn, Vec2& mx) const;
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
    SpriteDrawMode mode_ = SpriteDrawMode::Simple;
    Vec2 size_{1, 1};
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

}  // namespace zt::platform
