// Small pieces of a scene's look: TileFlash fades out a copy of its parent
// tile's sprite, and scrBlur shows a blurred, tinted copy of an interface
// image's picture under a tile overlay (the preview tiles of level lists).
#pragma once
#include <memory>

#include "foundation/qor_base.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform {
class Material;
class RenderTexture;
class Shader;
class Texture;
namespace ui { class RawImage; }
}  // namespace zt::platform

namespace zt {

class TileFlash : public platform::Component {
public:
    float duration = 0.5f;  // seconds at 50 frames a second
    platform::Color color = platform::Color::white();
    float time = 0;         // seconds left

    // Fixed per frame, not the frame's time, so the fade is a count of frames.
    static constexpr float kStepPerFrame = 0.02f;

    void start() override;
    void update() override;
};

class scrBlur : public QorBase {
public:
    std::shared_ptr<platform::Texture> tileTexture;
    float tinting = 0.4f;
    float blurSize = 4;
    int passes = 8;
    platform::Color baseTint = platform::Color::clear();
    platform::Color blurTint = platform::Color::clear();
    std::shared_ptr<platform::Texture> texture;
    std::shared_ptr<platform::Material> blurMaterial;
    std::shared_ptr<platform::RenderTexture> destTexture;
    bool init = false;
    platform::Handle<platform::ui::RawImage> rawImage;

    // Blurs the image's current picture and shows the result in it; set the
    // tints first.
    void UpdateTexture();
    std::shared_ptr<platform::RenderTexture> BlurTexture(const platform::Texture* sourceTexture);

    // The tile blur shader under the constants asset's name: pass 0 blurs
    // across, pass 1 down, pass 2 tints and lays the tile over.
    static std::shared_ptr<platform::Shader> TileBlurShader();

private:
    void Setup(const platform::Texture& picture);
};

}  // namespace zt
