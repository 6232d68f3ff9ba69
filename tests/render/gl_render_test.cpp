// GL paths: property blocks, custom multi-pass shaders through blit, shader
// errors, and the HDR pool textures.
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/pipeline.h"
#include "platform/render/shader.h"
#include "platform/render/sprite_renderer.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

using GLRender = OffscreenFixture;

namespace {
// The bytes are RGBA with four per pixel, and `w` is the row length in pixels, so it must be the
// width of the image that was read. With w = 160, pixel (62, 45) starts at byte (45 * 160 + 62) *
// 4 = 29048. Nothing checks x and y against the buffer, so callers must pass a point inside it.
Color32 pixelAt(const std::vector<uint8_t>& px, int w, int x, int y) {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

// Both sprites draw with the same material object, so only the property block can make them
// differ. A sprite of 8 pixels at 8 per unit is 1 unit wide, or 9 screen pixels. At x = -2 it
// covers about 57.5 to 66.5, and the sampled column 62 is its middle.
TEST_F(GLRender, PropertyBlockTintsOneRendererOfASharedMaterial) {
    auto mat = Material::create("Sprites/Default");
    auto sprite = solidSprite(Color::white(), 8, 8, 8);
    auto make = [&](float x) {
        auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
        sr->setSprite(sprite);
        sr->setSharedMaterial(mat);
        sr->transform().setPosition({x, 0, 0});
        return sr;
    };
    make(-2);
    auto* tinted = make(2);
    MaterialPropertyBlock block;
    block.setColor("_Color", Color{0, 1, 0, 1});
    tinted->setPropertyBlock(block);
    // The shared material turns red only after the block was set. The left sprite must pick up
    // this late change, while the block's green must still win on the right one.
    mat->setColor(Color{1, 0, 0, 1});
    GameObject::create("cam")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
    Engine::step(1 / 60.0f);
    int w, h;
    auto px = Graphics::readPixels(nullptr, w, h);
    // Size 5 over 90 px: 9 px per unit, centre (80, 45).
    EXPECT_EQ(pixelAt(px, w, 80 - 18, 45), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(px, w, 80 + 18, 45), (Color32{0, 255, 0, 255}));
}

// Neither sprite is given a material here, so the test also shows that writing through
// `material()` on one renderer does not reach the other. The left sprite has to stay pure blue.
TEST_F(GLRender, SpriteFlashBlendsTowardWhiteForItsRendererOnly) {
    auto sprite = solidSprite(Color::white(), 8, 8, 8);
    auto make = [&](float x) {
        auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
        sr->setSprite(sprite);
        sr->setColor(Color{0, 0, 1, 1});
        sr->transform().setPosition({x, 0, 0});
        return sr;
    };
    make(-2);
    make(2)->material()->setFloat("_Flash", 0.5f);
    GameObject::create("cam")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
    Engine::step(1 / 60.0f);
    int w, h;
    auto px = Graphics::readPixels(nullptr, w, h);
    EXPECT_EQ(pixelAt(px, w, 80 - 18, 45), (Color32{0, 0, 255, 255}));
    const Color32 lit = pixelAt(px, w, 80 + 18, 45);
    // A flash of 0.5 moves each channel halfway to white: red and green go from 0 to 127.5, which
    // is 128 after rounding, and blue is already at 255. The tolerance of 2 allows for rounding in
    // the shader and the target.
    EXPECT_NEAR(lit.r, 128, 2);
    EXPECT_NEAR(lit.g, 128, 2);
    EXPECT_EQ(lit.b, 255);
}

TEST_F(GLRender, MultiPassShaderBlitsEachPassAndTexelSize) {
    // Pass 0 writes the texel width as red; pass 1 adds a fixed blue.
    auto sh = Shader::create(
        "Test/TwoPass",
        {ShaderPass{"uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\n"
                    "void main() { fragColor = vec4(_MainTex_TexelSize.x * 16.0, 0.0, 0.0, 1.0); }\n",
                    {}, BlendMode::Opaque},
         ShaderPass{"uniform float _Blue;\nvoid main() { fragColor = vec4(0.0, 0.0, _Blue, 1.0); }\n", {},
                    BlendMode::Additive}});
    ASSERT_TRUE(sh->isSupported());
    Material mat(sh);
    mat.setFloat("_Blue", 0.5f);
    // The width, the height and the target size all differ, so a mixed-up texel size shows. The
    // right value is 1/32 * 16 = 0.5, stored as 128. Taking the height of 4 or the target's 8
    // would give 4.0 or 2.0, and both clamp to 255.
    Texture2D src(32, 4);
    RenderTexture dst(8, 8);
    // Pass index 0 runs the first pass alone, so blue must still be 0 here.
    Graphics::blit(&src, &dst, &mat, 0);
    auto px = dst.readPixels();
    EXPECT_EQ(pixelAt(px, 8, 3, 3), (Color32{128, 0, 0, 255}));
    // An index of -1 runs the passes in order. The opaque pass 0 writes red 128 again, then the
    // additive pass 1 adds blue 0.5, also 128, without removing the red.
    Graphics::blit(&src, &dst, &mat, -1);
    px = dst.readPixels();
    EXPECT_EQ(pixelAt(px, 8, 3, 3), (Color32{128, 0, 128, 255}));
}

TEST_F(GLRender, BrokenShaderLogsAndDrawsNothing) {
    std::vector<std::string> errors;
    // The hook keeps a reference to `errors`, so it must be removed before this function returns.
    // It still has to receive entries while the log is quiet, because the checks at the end depend
    // on them.
    int hook = Log::addHook([&](const LogEntry& e) {
        if (e.type == LogType::Error) errors.push_back(e.message);
    });
    Log::setQuiet(true);
    auto sh = Shader::create("Test/Broken", {ShaderPass{"void main() { fragColor = nope; }\n", {}, BlendMode::Alpha}});
    EXPECT_FALSE(sh->isSupported());
    Material mat(sh);
    RenderTexture dst(4, 4);
    // The blue fill gives the target known contents. A blit with an unsupported shader must leave
    // them alone, so blue read back afterwards means that nothing was drawn.
    Graphics::clear(&dst, Color{0, 0, 1, 1});
    Graphics::blit(nullptr, &dst, &mat);
    EXPECT_EQ(pixelAt(dst.readPixels(), 4, 1, 1), (Color32{0, 0, 255, 255}));
    // Quiet mode and the hook are undone before the ASSERT below, since a failing ASSERT returns
    // from the test at once and would leave both in place for later tests.
    Log::setQuiet(false);
    Log::removeHook(hook);
    ASSERT_FALSE(errors.empty());
    // Looking at the first entry also fixes the order: the compile error must be logged before any
    // error that using the shader might add.
    EXPECT_NE(errors[0].find("GLSL compile error"), std::string::npos);
}

TEST_F(GLRender, HalfFloatTargetsKeepValuesAboveOne) {
    auto sh = Shader::create("Test/Bright", {ShaderPass{"void main() { fragColor = vec4(3.0, 0.5, 0.0, 1.0); }\n",
                                                        {}, BlendMode::Opaque}});
    Material mat(sh);
    RenderTexture* hdr = RenderTexture::getTemporary(4, 4, 0, TextureFormat::RGBA16F);
    RenderTexture* ldr = RenderTexture::getTemporary(4, 4);
    Graphics::blit(nullptr, hdr, &mat);
    // Halve on the way down: 3.0 survives only if the float target kept it.
    Material half(Shader::create("Test/Half", {ShaderPass{"uniform sampler2D _MainTex;\n"
                                                          "void main() { fragColor = texture(_MainTex, v_uv) * 0.25; }\n",
                                                          {}, BlendMode::Opaque}}));
    // The shader multiplies by 0.25, so a kept 3.0 becomes 0.75 and is stored as 191. Had the
    // first target clamped it to 1.0, red would come out as 64. Green goes from 0.5 to 0.125,
    // which is 32.
    Graphics::blit(hdr, ldr, &half);
    Color32 c = pixelAt(ldr->readPixels(), 4, 2, 2);
    EXPECT_NEAR(c.r, 191, 1);
    EXPECT_NEAR(c.g, 32, 1);
    // Both textures go back to the pool only after the pixels were copied out, because a pooled
    // texture may be handed to another caller.
    RenderTexture::releaseTemporary(hdr);
    RenderTexture::releaseTemporary(ldr);
}

// The quad spans x 0 to 10 and y 0 to 5, and a pixel is covered when its centre is inside. Pixel
// (9, 4) has its centre at (9.5, 4.5) and is white, while columns from 10 and rows from 5 keep the
// camera's black. If the overlay ran before the camera, the clear would wipe it out.
TEST_F(GLRender, OverlayDrawsInScreenPixelsAfterCameras) {
    GameObject::create("cam")->addComponent<Camera>()->setBackgroundColor(Color::black());
    int id = RenderOverlays::add(0, [](DrawList& list, int w, int h) {
        Vertex q[4] = {{{0, 0, 0}, {}, Color{1, 1, 1, 1}},
                       {{10, 0, 0}, {}, Color{1, 1, 1, 1}},
                       {{10, 5, 0}, {}, Color{1, 1, 1, 1}},
                       {{0, 5, 0}, {}, Color{1, 1, 1, 1}}};
        list.addQuad(q, nullptr, nullptr, Mat4::identity());
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
    });
    Engine::step(1 / 60.0f);
    RenderOverlays::remove(id);
    int w, h;
    auto px = Graphics::readPixels(nullptr, w, h);
    EXPECT_EQ(pixelAt(px, w, 9, 4), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(px, w, 10, 4).r, 0);
    EXPECT_EQ(pixelAt(px, w, 9, 5).r, 0);
}

// Rows written into a texture that has been drawn reach its next draw, and
// only they change.
TEST_F(GLRender, WrittenRowsReachTheTexturesNextDraw) {
    Texture2D tex(4, 6, Color{1, 0, 0, 1});
    tex.setFilterMode(FilterMode::Point);
    Graphics::clear(nullptr, Color::black());
    // This first draw matters: it makes the texture one that has already been used, so the later
    // write has to update it rather than be part of its first use. Drawing 4x6 texels into a 4x6
    // rectangle maps each texel to one pixel.
    Graphics::blitToRect(&tex, nullptr, Rect{0, 0, 4, 6});
    const std::vector<uint8_t> blue = [] {
        std::vector<uint8_t> v;
        for (int i = 0; i < 4 * 3; ++i) v.insert(v.end(), {0, 0, 255, 255});
        return v;
    }();
    ASSERT_TRUE(tex.writeRows(2, 3, blue.data()));
    // Rows 4 to 6 would be needed but the last row is 5. The call must refuse as a whole, because
    // the loop below still expects row 5 to be red.
    EXPECT_FALSE(tex.writeRows(4, 3, blue.data())) << "past the last row";
    Graphics::blitToRect(&tex, nullptr, Rect{0, 0, 4, 6});
    int w, h;
    auto px = Graphics::readPixels(nullptr, w, h);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(px, w, x, y), (y >= 2 && y < 5 ? Color32{0, 0, 255, 255} : Color32{255, 0, 0, 255}))
                << x << "," << y;
}

// A camera's picture copied onto the screen gives the pixels the copy shader
// gives, and making a draw ready between frames leaves the next frame as it was.
TEST_F(GLRender, PlainCopiesAndPreparedDrawsLeaveThePixelsAsTheyWere) {
    RenderTexture* image = RenderTexture::getTemporary(W, H);
    Texture2D noise(W, H);
    std::vector<Color32> px(size_t(W) * H);
    // The fixed seed makes the same noise on each run. Alpha is 128 plus a value from 0 to 127, so
    // most pixels are partly transparent, and a copy that blended where the other one overwrote
    // would give different colours.
    uint32_t r = 12345;
    for (auto& c : px) {
        r = r * 1664525u + 1013904223u;
        c = {uint8_t(r >> 24), uint8_t(r >> 16), uint8_t(r >> 8), uint8_t(128 + (r >> 25))};
    }
    noise.setPixels32(px);
    // The temporary material lives until the end of the statement, which is long enough for the
    // blit that takes its raw pointer.
    Graphics::blit(&noise, image, Material::create(Shader::blitCopy()).get());
    int w, h;
    Graphics::clear(nullptr, Color::black());
    Graphics::blitToRect(image, nullptr, Rect{0, 0, float(W), float(H)}, Material::create(Shader::blitCopy()).get());
    const auto shaded = Graphics::readPixels(nullptr, w, h);
    // Without this second clear, the pixels of the shaded copy would still be on the screen, and
    // the comparison would pass even if the plain copy drew nothing.
    Graphics::clear(nullptr, Color::black());
    Graphics::blitToRect(image, nullptr, Rect{0, 0, float(W), float(H)});
    EXPECT_TRUE(Graphics::readPixels(nullptr, w, h) == shaded);
    RenderTexture::releaseTemporary(image);

    auto sprite = solidSprite(Color{0.2f, 0.7f, 0.4f, 1}, 8, 8, 8);
    GameObject::create("s")->addComponent<SpriteRenderer>()->setSprite(sprite);
    GameObject::create("cam")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
    Engine::step(1 / 60.0f);
    const auto before = Graphics::readPixels(nullptr, w, h);
    // The two calls prepare a texture without a material and a material without a texture. Nothing
    // in the scene moves, so the frames before and after them must match byte for byte.
    Graphics::prepareDraw(sprite->texture().get(), nullptr);
    Graphics::prepareDraw(nullptr, Material::create(Shader::find("Sprites/Additive")).get());
    Engine::step(1 / 60.0f);
    EXPECT_TRUE(Graphics::readPixels(nullptr, w, h) == before);
}

TEST_F(GLRender, ResolutionChangeResizesTheOffscreenScreen) {
    ASSERT_TRUE(Screen::setResolution(64, 36, false));
    EXPECT_EQ(Screen::width(), 64);
    GameObject::create("cam")->addComponent<Camera>()->setBackgroundColor(Color{0, 0, 1, 1});
    Engine::step(1 / 60.0f);
    auto shot = ScreenCapture::captureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 64);
    // (63, 35) is the last column and row of the new size, so the camera must have filled the
    // whole 64x36 screen and the capture must use that size too.
    EXPECT_EQ(shot->getPixel(63, 35), (Color{0, 0, 1, 1}));
}
