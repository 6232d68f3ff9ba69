/*
 * Adds a glow to the rendered picture. The source is shrunk to a working height of about 396, cut
 * by a threshold, blurred into a medium and an optional large glow, and blended back over the
 * source. The passes share one material and reuse its _Param slots, so each value has to be set
 * just before the pass that reads it. Working pictures are temporaries that must go back once
 * their last reader has run.
 */
#include "effects/bloom.h"

#include <cmath>

#include "effects/filter_shaders.h"
#include "platform/core/log.h"
#include "platform/render/device.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"

namespace zt {

using namespace platform;

namespace {

RenderTexture* temp(int w, int h) {
    return RenderTexture::getTemporary(std::max(w, 1), std::max(h, 1), 0, VideoBloom::WorkingFormat(),
                                       FilterMode::Bilinear);
}

// The four tap offsets of blur step k at step length d.
Vec4 stepOffsets(int k, float d) {
    // The sign flips on every other step: k = 0, d = 1 gives about (1.33, 0.33, 0.33, -1.33), and
    // k = 1 negates the first and third.
    const float s = (k % 2 == 0) ? 1.0f : -1.0f;
    return {4.0f / 3.0f * s * d, 1.0f / 3.0f * d, 1.0f / 3.0f * s * d, -4.0f / 3.0f * d};
}

}  // namespace

std::function<void(const VideoBloom::PassRecord&)>& VideoBloom::passObserver() {
    static std::function<void(const PassRecord&)> f;
    return f;
}

bool VideoBloom::CheckResources() {
    // The null renderer draws nothing, so it supports everything.
    if (!videoBloomShader) videoBloomShader = zt::videoBloomShader();
    // An unsupported shader is dropped, which disables the component; onRenderImage then copies
    // the picture through unchanged.
    if (videoBloomShader && !videoBloomShader->isSupported()) videoBloomShader.reset();
    if (!videoBloomShader) {
        setEnabled(false);
        return false;
    }
    if (!videoBloomMaterial) videoBloomMaterial = Material::create(videoBloomShader);
    return true;
}

TextureFormat VideoBloom::WorkingFormat() {
    // Without half-float targets the glow is worked out in 8 bits a channel:
    // coarser steps in dark gradients, but still a glow.
    return RenderTexture::supportsFormat(TextureFormat::RGBA16F) ? TextureFormat::RGBA16F : TextureFormat::RGBA8;
}

float VideoBloom::videoBlurGetMaxScaleFor(float radius) {
    const double r = radius;
    // Turns a blur radius into a number of steps: 5 gives about 0.73, 20 about 2.74 and 100 gives
    // 8. The pieces meet at their borders, so a growing radius causes no jump.
    double s;
    if (r < 10) s = r * 0.1 * 1.468417;
    else if (r < 36.3287) s = 0.194737 + r * 0.127368;
    else s = 0.8 * std::sqrt(r);
    return s <= 0 ? 0.0f : float(s);
}

void VideoBloom::runPass(RenderTexture* from, RenderTexture* to, int pass) {
    Material& m = *videoBloomMaterial;
    if (auto& obs = passObserver())
        obs({pass, m.getVector("_Param0"), m.getFloat("_Param2"), from ? from->height() : 0, to ? to->height() : 0});
    Graphics::blit(from, to, &m, pass);
}

void VideoBloom::BloomBlit(RenderTexture* source, RenderTexture* blur1, RenderTexture* blur2, float r1, float r2) {
    Material& m = *videoBloomMaterial;
    const float s1 = videoBlurGetMaxScaleFor(r1), s2 = videoBlurGetMaxScaleFor(r2);
    // The whole part is the count of full steps and the fraction goes to pass 1 in _Param2: 2.74
    // means two steps, then 0.74.
    const int n1 = int(s1), n2 = int(s2);
    if (r1 == 0) {
        Graphics::blit(source, blur1);
        return;
    }
    RenderTexture* t = temp(source->width(), source->height());
    Graphics::blit(source, t);
    float d = 1;
    int k = 0;
    // Reads t, writes a fresh temporary, then releases the old one, so one picture is carried
    // forward. The step length doubles every two steps.
    auto step = [&] {
        m.setVector("_Param0", stepOffsets(k, d));
        RenderTexture* next = temp(source->width(), source->height());
        runPass(t, next, 0);
        RenderTexture::releaseTemporary(t);
        t = next;
        d *= 1.4142135f;
        ++k;
    };
    while (k < n1) step();
    m.setVector("_Param0", stepOffsets(k, d));
    m.setFloat("_Param2", s1 - float(n1));
    runPass(t, blur1, 1);
    // The large blur carries on from the medium one's picture, k and d, which is why the caller
    // keeps r2 at or above r1.
    if (blur2) {
        while (k < n2) step();
        m.setVector("_Param0", stepOffsets(k, d));
        m.setFloat("_Param2", s2 - float(n2));
        runPass(t, blur2, 1);
    }
    RenderTexture::releaseTemporary(t);
}

bool VideoBloom::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (!src) {
        Log::info("source is null");
        return true;
    }
    if ((MediumAmount == 0 && LargeAmount == 0) || MasterAmount == 0 || !CheckResources()) {
        Graphics::blit(src, dst);
        return true;
    }
    // A 1920x1080 source gives q of about 0.367 and a working picture near 704x396. The radii
    // below are scaled by q too, so a radius of 30 source pixels becomes 11.
    const float q = 396.0f / float(src->height());
    const int w = int(q * float(src->width())), h = int(q * float(src->height()));
    RenderTexture* thresholded = temp(w, h);
    RenderTexture* medium = temp(w, h);
    Material& m = *videoBloomMaterial;
    m.setFloat("_Param2", Threshold);
    if (q > 0.99f) {
        runPass(src, thresholded, 2);
    } else {
        // Reduced in two steps, so the threshold pass samples no more than 2x2.
        RenderTexture* big = temp(2 * w, 2 * h);
        Graphics::blit(src, big);
        runPass(big, thresholded, 2);
        RenderTexture::releaseTemporary(big);
    }
    const float mediumRadius = q * KernelSize * MediumKernelScale;
    const float largeRadius = q * KernelSize * LargeKernelScale;
    RenderTexture* large = LargeAmount != 0 ? temp(w, h) : nullptr;
    BloomBlit(thresholded, medium, large, mediumRadius, std::max(largeRadius, mediumRadius));

    m.setTexture("_MediumBloom", static_cast<const Texture*>(medium));
    // The shader always samples a large glow; its strength is 0 without one.
    m.setTexture("_LargeBloom", static_cast<const Texture*>(large ? large : medium));
    // Set only after BloomBlit, which uses _Param0 for its tap offsets.
    m.setVector("_Param0", {MasterAmount * 0.5f * MediumAmount, MasterAmount * 0.5f * LargeAmount, 0, 0});
    m.setVector("_Param1", {Tint.r, Tint.g, Tint.b, 1});
    runPass(src, dst, BlendMode == BlendingMode::Screen ? 4 : 3);

    // Released after the final pass, because the material still samples the glow pictures there.
    RenderTexture::releaseTemporary(thresholded);
    RenderTexture::releaseTemporary(medium);
    if (large) RenderTexture::releaseTemporary(large);
    return true;
}

}  // namespace zt
