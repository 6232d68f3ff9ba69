/*
 * Mirrors the camera image in a single blit by reversing its texture coordinates.
 */
#include "effects/camera_flip.h"

#include "platform/render/graphics.h"
#include "platform/render/render_texture.h"

namespace zt {

using namespace platform;

bool CameraFlip::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (!src) return true;
    // On a flipped axis, scale -1 with offset 1 sends coordinate 0.25 to 0.75.
    Graphics::blit(src, dst, Vec2{flipHorizontal ? -1.0f : 1.0f, flipVertical ? -1.0f : 1.0f},
                   Vec2{flipHorizontal ? 1.0f : 0.0f, flipVertical ? 1.0f : 0.0f});
    return true;
}

}  // namespace zt
