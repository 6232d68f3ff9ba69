// Sprites: a rectangle of a texture with its size in world units (pixels per
// unit), a pivot and an optional 9-slice border.
#pragma once
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace zt::platform {

class Sprite {
public:
    // rect in texture pixels (origin bottom-left); pivot normalised over the
    // rect (0.5, 0.5 is the centre); border (left, bottom, right, top) in pixels.
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
           Vec4 border = {});
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, Vec4 border = {});
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return ppu_; }
    Vec4 border() const { return border_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Size in world units, and the local box around the pivot.
    Vec2 size() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    Vec2 localMin() const { return {-pivot_.x * size().x, -pivot_.y * size().y}; }
    // Normalised texture coordinates of the rect: (u0, v0, u1, v1).
    Vec4 uvRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float ppu_;
    Vec4 border_;
    std::string name_;
};

// Texture2D and Sprite resources by name from assets/ ("name" + .png/.jpg/.jpeg),
// registered by Display::open; also callable on its own (logic tests).
void installRenderResourceLoaders();

}  // namespace zt::platform
