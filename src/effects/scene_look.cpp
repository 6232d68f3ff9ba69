#include "effects/scene_look.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "foundation/kv_constants.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace zt {

using namespace platform;

void TileFlash::start() {
    auto* own = gameObject()->getComponent<SpriteRenderer>();
    if (!own) own = gameObject()->addComponent<SpriteRenderer>();
    Transform* p = transform().parent();
    if (auto* src = p ? p->gameObject()->getComponent<SpriteRenderer>() : nullptr) {
        own->setSprite(src->sprite());
        own->setSortingLayerID(src->sortingLayerID());
        own->setSortingOrder(src->sortingOrder());
    }
    Log::info("flash!");
    time = duration;
}

void TileFlash::update() {
    // The float steps land a hair above zero: that counts as zero, so a fade
    // of 0.5 ends on its 25th frame.
    if (time <= 1e-5f) {
        GameObject::destroy(gameObject());
        return;
    }
    time -= kStepPerFrame;
    if (auto* r = gameObject()->getComponent<SpriteRenderer>()) {
        Color c = color;
        c.a = duration > 0 ? std::max(0.0f, time) / duration : 0.0f;
        r->setColor(c);
    }
}

namespace {

// Nine taps along one axis, spread by _BlurSize texels and a little wider on
// each repetition so eight passes reach far without a wide kernel.
std::string blurPass(const char* axis) {
    return std::string(
               "uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\n"
               "uniform float _BlurSize;\nuniform float _Pass;\n"
               "void main() {\n"
               "    vec2 dir = ") +
           axis +
           " * _MainTex_TexelSize.xy * _BlurSize * (1.0 + _Pass * 0.25) / 4.0;\n"
           "    float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);\n"
           "    vec4 c = texture(_MainTex, v_uv) * w[0];\n"
           "    for (int i = 1; i < 5; ++i) {\n"
           "        c += texture(_MainTex, v_uv + dir * float(i)) * w[i];\n"
           "        c += texture(_MainTex, v_uv - dir * float(i)) * w[i];\n"
           "    }\n"
           "    fragColor = c;\n"
           "}\n";
}

// The blurred picture pulled toward _BlurTint by _Tinting (a black tint
// dims it, so texts over it stay readable), patterned by the tile overlay
// (multiplied in by its alpha), over _BaseTint where the picture is clear.
const char* kComposite =
    "uniform sampler2D _MainTex;\nuniform sampler2D _TileTex;\n"
    "uniform vec4 _BaseTint;\nuniform vec4 _BlurTint;\nuniform float _Tinting;\n"
    "void main() {\n"
    "    vec4 b = texture(_MainTex, v_uv);\n"
    "    vec3 c = mix(b.rgb, _BlurTint.rgb, clamp(_BlurTint.a * _Tinting, 0.0, 1.0));\n"
    "    vec4 tile = texture(_TileTex, v_uv);\n"
    "    c = mix(c, c * tile.rgb, tile.a);\n"
    "    float a = max(b.a, _BaseTint.a);\n"
    "    vec3 under = _BaseTint.rgb * _BaseTint.a;\n"
    "    fragColor = vec4(a > 0.0 ? (c * b.a + under * (1.0 - b.a)) / a : c, a);\n"
    "}\n";

}  // namespace

std::shared_ptr<Shader> scrBlur::TileBlurShader() {
    std::string name = KvConstants::data().tileBlurShader;
    if (name.empty()) name = "Shaders/TileBlur";
    if (auto s = Shader::find(name)) return s;
    auto s = Shader::create(name, {ShaderPass{blurPass("vec2(1.0, 0.0)"), "", BlendMode::Opaque},
                                   ShaderPass{blurPass("vec2(0.0, 1.0)"), "", BlendMode::Opaque},
                                   ShaderPass{kComposite, "", BlendMode::Opaque}});
    s->defaults().setFloat("_Pass", 0);
    s->defaults().setFloat("_BlurSize", 4);
    s->defaults().setFloat("_Tinting", 0.4f);
    s->defaults().setColor("_BaseTint", Color::clear());
    s->defaults().setColor("_BlurTint", Color::clear());
    Shader::add(s);
    return s;
}

void scrBlur::Setup(const Texture& picture) {
    rawImage = getComponent<ui::RawImage>();
    blurMaterial = Material::create(TileBlurShader());
    // Shown as it is: eight bits a channel are enough (the passes between keep more).
    destTexture = std::make_shared<RenderTexture>(picture.width(), picture.height(), 0, TextureFormat::RGBA8);
    destTexture->create();
    init = true;
}

void scrBlur::UpdateTexture() {
    ui::RawImage* img = rawImage.get() ? rawImage.get() : getComponent<ui::RawImage>();
    if (!img || !img->texture()) {
        Log::warning("scrBlur: no picture to blur on " + gameObject()->name());
        return;
    }
    // The result is shown in the image, so the picture kept is the one it showed
    // first: blurring the blur again would smear it further each call.
    if (!texture || img->texture() != std::static_pointer_cast<Texture>(destTexture)) texture = img->texture();
    if (!init) Setup(*texture);
    rawImage = img;
    blurMaterial->setTexture("_BaseTex", texture);
    blurMaterial->setTexture("_TileTex", tileTexture);
    blurMaterial->setColor("_BaseTint", baseTint);
    blurMaterial->setColor("_BlurTint", blurTint);
    blurMaterial->setFloat("_Tinting", tinting);
    blurMaterial->setFloat("_BlurSize", blurSize);
    img->setTexture(BlurTexture(texture.get()));
}

std::shared_ptr<RenderTexture> scrBlur::BlurTexture(const Texture* source) {
    RenderTexture* previous = RenderTexture::active();
    RenderTexture* a = nullptr;
    RenderTexture* b = nullptr;
    try {
        if (!source) throw std::runtime_error("no source picture");
        if (!blurMaterial) blurMaterial = Material::create(TileBlurShader());
        if (!destTexture) {
            destTexture = std::make_shared<RenderTexture>(source->width(), source->height(), 0, TextureFormat::RGBA8);
            destTexture->create();
        }
        a = RenderTexture::getTemporary(source->width(), source->height(), 0, TextureFormat::RGBA16F);
        b = RenderTexture::getTemporary(source->width(), source->height(), 0, TextureFormat::RGBA16F);
        for (int i = 0; i < passes; ++i) {
            blurMaterial->setFloat("_Pass", float(i));
            Graphics::blit(i == 0 ? source : b, a, blurMaterial.get(), 0);
            Graphics::blit(a, b, blurMaterial.get(), 1);
        }
        Graphics::blit(b, destTexture.get(), blurMaterial.get(), 2);
    } catch (const std::exception& e) {
        Log::exception(std::string("scrBlur: ") + e.what());
    }
    if (a) RenderTexture::releaseTemporary(a);
    if (b) RenderTexture::releaseTemporary(b);
    RenderTexture::setActive(previous);
    return destTexture;
}

}  // namespace zt
