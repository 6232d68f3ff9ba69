// Immediate drawing: blits with a material, clears, and drawing a DrawList
// into a target. Every call does nothing without GL.
#pragma once
#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace zt::platform {

class Material;
class RenderTexture;
class Texture;

class Graphics {
public:
    // Draws `src` over the whole of `dst` (null: the screen) through a pass of
    // the material (-1: every pass in order), with `src` as "_MainTex". No
    // material copies.
    static void blit(const Texture* src, RenderTexture* dst, const Material* material = nullptr, int pass = -1);
    // Copies with a scale and offset applied to the source coordinates.
    static void blit(const Texture* src, RenderTexture* dst, Vec2 scale, Vec2 offset);
    // Draws `src` into a pixel rectangle of `dst` (null: the screen).
    static void blitToRect(const Texture* src, RenderTexture* dst, Rect pixels, const Material* material = nullptr,
                           int pass = -1);
    static void clear(RenderTexture* target, Color c);
    // Clears only a pixel rectangle of the target (null: the screen).
    static void clearRect(RenderTexture* target, Rect pixels, Color c);
    // Copies a pixel rectangle of `from` (null: the screen) over the whole of `to`.
    static void copyRegion(const RenderTexture* from, Rect pixels, RenderTexture* to);
    // Sorts, batches and draws a list. `viewport` in target pixels (whole target
    // when null); draws are clipped to it.
    static void drawList(DrawList& list, const Mat4& viewProjection, RenderTexture* target,
                         const Rect* viewport = nullptr);
    // Makes ready what drawing `texture` through `material` (null: the default
    // sprite material) into the screen needs: the upload, the program and the
    // driver's code for that state, which a software driver builds on first
    // use; likewise for filling a solid rectangle. It draws one transparent
    // pixel into the screen, so call it outside the frame's drawing (the
    // frame clears the screen first).
    static void prepareDraw(const Texture* texture, const Material* material);
    // Reads pixels of a target (null: the screen), RGBA8, rows bottom-up.
    static std::vector<uint8_t> readPixels(const RenderTexture* src, int& width, int& height);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int blits = 0;
        int solidFills = 0;  // batches filled by a clear rather than shaded
    };
    static const Stats& frameStats();
    static void resetFrameStats();
    // Drops the GL objects the draw code keeps (the context is going away).
    static void releaseGL();
};

}  // namespace zt::platform
