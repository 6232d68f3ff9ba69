// Render targets: textures a camera or a blit draws into, and a pool of
// temporary ones for image passes.
#pragma once
#include <optional>
#include <memory>
#include <vector>

#include "platform/render/texture.h"

namespace zt::platform {

class RenderTexture : public Texture {
public:
    // depthBits is kept for callers that mirror a frame's settings; the 2D
    // renderer sorts instead of depth testing, so no depth buffer is made.
    RenderTexture(int width, int height, int depthBits = 0, TextureFormat format = TextureFormat::RGBA8);
    ~RenderTexture() override;

    TextureFormat format() const { return format_; }
    int depthBits() const { return depth_; }
    // Changes size or format (drops the contents).
    void resize(int width, int height);
    void setFormat(TextureFormat f);

    // Makes the GL storage now (it is otherwise made on first use). False without GL.
    bool create() const;
    bool isCreated() const { return glNameValid() && fbo_ != 0; }
    void release() const;
    // Contents may be thrown away; kept for callers written against that contract.
    void discardContents() {}

    bool bind(int unit) const override;
    // Binds as the draw target and sets the viewport to the whole texture.
    bool bindAsTarget() const;
    unsigned framebuffer() const { return fbo_; }

    // RGBA8 contents, rows bottom-up; empty without GL.
    std::vector<uint8_t> readPixels() const;

    // Temporary pool: a released texture is reused by a later request of the
    // same size and format and freed after a few frames unused.
    static RenderTexture* getTemporary(int width, int height, int depthBits = 0,
                                       TextureFormat format = TextureFormat::RGBA8,
                                       FilterMode filter = FilterMode::Bilinear);
    static void releaseTemporary(RenderTexture* rt);
    // Called once per frame by the renderer; drops long-unused pool entries.
    static void trimPool(int maxIdleFrames = 3);
    static void clearPool();
    static size_t pooledCount();
    static size_t temporariesInUse();

    // Whether the device can draw into a texture of this format (probed once
    // per GL context; always true without GL, where nothing is drawn). A test
    // may force the answer; std::nullopt goes back to probing.
    static bool supportsFormat(TextureFormat f);
    static void forceFormatSupport(TextureFormat f, std::optional<bool> supported);

    // The target that Graphics draws into when none is given (null: the screen).
    static RenderTexture* active();
    static void setActive(RenderTexture* rt);

private:
    TextureFormat format_;
    int depth_;
    mutable unsigned fbo_ = 0;
};

}  // namespace zt::platform
