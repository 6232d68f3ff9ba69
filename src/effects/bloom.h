// VideoBloom: the level camera's glow. Keeps what is brighter than a threshold
// on a copy about 396 pixels high, blurs it at a medium and an optional large
// radius with half-float steps, and adds or screens the tinted glows over the
// picture.
#pragma once
#include "platform/render/texture.h"
#include <functional>
#include <memory>

#include "foundation/qor_base.h"
#include "platform/core/math.h"

namespace zt::platform {
class Material;
class RenderTexture;
class Shader;
}  // namespace zt::platform

namespace zt {

class VideoBloom : public QorBase {
public:
    enum class BlendingMode { Add = 0, Screen = 1 };

    float Threshold = 0.75f;
    float MasterAmount = 0.5f;
    float MediumAmount = 1;
    float LargeAmount = 0;
    platform::Color Tint = platform::Color::white();
    float KernelSize = 50;
    float MediumKernelScale = 1;
    float LargeKernelScale = 3;
    BlendingMode BlendMode = BlendingMode::Add;
    std::shared_ptr<platform::Shader> videoBloomShader;
    std::shared_ptr<platform::Material> videoBloomMaterial;

    float masterAmount() const { return MasterAmount; }
    void setMasterAmount(float v) { MasterAmount = v; }

    // Half-float targets and the shader; switches the component off without them.
    bool CheckResources();
    // The format of the work images: half-float where the device draws into
    // it, else 8 bits a channel.
    static platform::TextureFormat WorkingFormat();
    // Blur steps for a radius, with the fraction of the last one.
    static float videoBlurGetMaxScaleFor(float radius);
    void BloomBlit(platform::RenderTexture* source, platform::RenderTexture* blur1, platform::RenderTexture* blur2,
                   float radius1, float radius2);

    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

    // Sees every pass the bloom runs (pass index, _Param0, _Param2, source and
    // target heights), so the step plan can be checked without pixels.
    struct PassRecord {
        int pass;
        platform::Vec4 param0;
        float param2;
        int fromHeight, toHeight;
    };
    static std::function<void(const PassRecord&)>& passObserver();

private:
    void runPass(platform::RenderTexture* from, platform::RenderTexture* to, int pass);
};

}  // namespace zt
