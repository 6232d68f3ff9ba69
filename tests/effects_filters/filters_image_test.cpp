// The filters, bloom and hall of mirrors on real pixels (offscreen GL, 64x64,
// tolerance 2 per channel).
#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/bloom.h"
#include "effects/camera_filters.h"
#include "effects/filter_shaders.h"
#include "effects/hall_of_mirrors.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/graphics.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Renders small scenes through the real pipeline and checks chosen pixels of the result. SetUp
// opens the display and builds a tagged camera carrying the filter components; a test then places
// squares, switches effects on and calls frame() to draw once, and at() picks a pixel out of the
// returned bytes. If the display can't open, SetUp skips before the camera exists, yet TearDown
// still runs. The engine, display and shared filter values are global state, so they are reset
// around each test.
struct FilterImages : ::testing::Test {
    static constexpr int W = 64, H = 64;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::reset();
        DisplayOptions o;
        o.width = W;
        o.height = H;
        std::string err;
        if (!Display::open(DisplayKind::Offscreen, o, &err)) GTEST_SKIP() << "no offscreen GL: " << err;
        // Shared values belong to the class and outlive a camera, so one left by an earlier test
        // would leak into this one.
        CameraFilter::resetSharedValues();
        camObj = GameObject::create("Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        cam->setBackgroundColor(Color::fromBytes(204, 102, 51));
        addCameraFilters(camObj);
    }
    void TearDown() override {
        // Scene objects and pooled render targets go first, while the display they were drawn with
        // is still open.
        Engine::reset();
        RenderTexture::clearPool();
        Display::close();
    }
    // A square of `units` world units (6.4 pixels each) at x.
    GameObject* square(Color c, float x, float units) {
        auto tex = std::make_shared<Texture2D>(8, 8, Color::white());
        tex->setPixels(std::vector<Color>(64, c));
        GameObject* go = GameObject::create("Square");
        // Pixels per unit is the texture width over the wanted size: for 1.5 units, 8 / 1.5 =
        // 5.33, so 8 texels span 1.5 units.
        go->addComponent<SpriteRenderer>()->setSprite(Sprite::create(tex, 8.0f / units));
        go->transform().setPosition({x, 0, 0});
        return go;
    }
    std::vector<uint8_t> frame() {
        RenderPipeline::renderFrame();
        int w = 0, h = 0;
        return Graphics::readPixels(nullptr, w, h);
    }
    // Four bytes per pixel, rows of W; alpha is dropped. Pixel (32, 32) starts at byte (32 * 64 +
    // 32) * 4 = 8320.
    static std::array<int, 3> at(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (size_t(y) * W + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Also switches the other kinds off, so a loop over kinds doesn't stack one filter on the
    // last.
    void only(Filter k) {
        for (int i = 0; i < kFilterCount; ++i) filterToComp().get(Filter(i))->setEnabled(Filter(i) == k);
    }
};

void expectNear(std::array<int, 3> got, std::array<int, 3> want, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[size_t(c)], want[size_t(c)], 2) << what << " channel " << c;
}

}  // namespace

// The scene has no sprites, so every pixel starts as the background. Invert gives 255 - 204 = 51,
// 255 - 102 = 153 and 255 - 51 = 204; the grey 127 agrees with 0.299 * 204 + 0.587 * 102 + 0.114 *
// 51.
TEST_F(FilterImages, ColourFiltersGiveTheirToneOfAFlatPicture) {
    struct Case {
        Filter kind;
        std::array<int, 3> want;
    } cases[] = {
        {Filter::Grayscale, {127, 127, 127}},
        {Filter::Sepia, {168, 150, 117}},
        {Filter::Invert, {51, 153, 204}},
    };
    expectNear(at(frame(), 32, 32), {204, 102, 51}, "unfiltered");
    for (const Case& c : cases) {
        only(c.kind);
        expectNear(at(frame(), 32, 32), c.want, "kind " + std::to_string(int(c.kind)));
    }
}

TEST_F(FilterImages, EveryKindCompilesAndDraws) {
    square(Color::white(), 0, 1.5f);
    for (int i = 0; i < kFilterCount; ++i) {
        only(Filter(i));
        // The frame comes before the program check, so the shader is looked at after the filter
        // has had its chance to draw.
        std::vector<uint8_t> px = frame();
        ASSERT_EQ(px.size(), size_t(W * H * 4));
        ASSERT_NE(filterShader(Filter(i))->program(0), nullptr) << "kind " << i << " did not compile";
    }
}

TEST_F(FilterImages, PixelateMakesBlocksOfItsSize) {
    // Centred at 33.9 and 9.6 pixels wide, the square runs from about 29.1 to 38.7. Its edges miss
    // the 8-pixel grid, so an unfiltered picture would have mixed blocks and fail.
    square(Color::white(), 0.3f, 1.5f);
    only(Filter::Pixelate);
    filterToComp().get(Filter::Pixelate)->param = 8;
    std::vector<uint8_t> px = frame();
    for (int by = 0; by < H; by += 8)
        for (int bx = 0; bx < W; bx += 8)
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    ASSERT_EQ(at(px, x, y), at(px, bx, by)) << x << "," << y;
}

TEST_F(FilterImages, BloomSpillsLightAroundBrightThingsOnly) {
    // Black lies under the 0.5 threshold, so light found outside the square can come only from the
    // square.
    cam->setBackgroundColor(Color::black());
    square(Color::white(), 0, 1);
    auto* bloom = camObj->getComponent<VideoBloom>();
    bloom->setEnabled(true);
    bloom->Threshold = 0.5f;
    bloom->MasterAmount = 1;
    bloom->KernelSize = 10;
    std::vector<uint8_t> lit = frame();
    // 6.4-pixel square centred at 32: its edge is near x = 35.
    EXPECT_GT(at(lit, 38, 32)[0], 3);
    EXPECT_GT(at(lit, 38, 32)[0], at(lit, 44, 32)[0]);  // fading with distance
    EXPECT_EQ(at(lit, 2, 2)[0], 0);
    expectNear(at(lit, 32, 32), {255, 255, 255}, "inside");
    bloom->MasterAmount = 0;
    expectNear(at(frame(), 38, 32), {0, 0, 0}, "no glow");
    bloom->MasterAmount = 1;
    // The tint colours the glow: outside the square, red must vanish while blue stays.
    bloom->Tint = Color{0, 0, 1, 1};
    std::array<int, 3> blue = at(frame(), 38, 32);
    EXPECT_EQ(blue[0], 0);
    EXPECT_GT(blue[2], 3);
}

TEST_F(FilterImages, WithoutHalfFloatTargetsBloomStillGlowsInEightBits) {
    ASSERT_TRUE(RenderTexture::supportsFormat(TextureFormat::RGBA8));
    // This override is static and would outlast the test. Only non-fatal checks stand between here
    // and the call that lifts it, so an early return can't leave it in force.
    RenderTexture::forceFormatSupport(TextureFormat::RGBA16F, false);
    EXPECT_EQ(VideoBloom::WorkingFormat(), TextureFormat::RGBA8);
    cam->setBackgroundColor(Color::black());
    square(Color::white(), 0, 1);
    auto* bloom = camObj->getComponent<VideoBloom>();
    bloom->setEnabled(true);
    bloom->Threshold = 0.5f;
    bloom->MasterAmount = 1;
    bloom->KernelSize = 10;
    std::vector<uint8_t> lit = frame();
    RenderTexture::forceFormatSupport(TextureFormat::RGBA16F, std::nullopt);
    EXPECT_TRUE(bloom->enabled());
    EXPECT_GT(at(lit, 38, 32)[0], 3);
    EXPECT_EQ(at(lit, 2, 2)[0], 0);
    expectNear(at(lit, 32, 32), {255, 255, 255}, "inside");
}

TEST_F(FilterImages, HallOfMirrorsKeepsEarlierFramesWhereTheBackgroundShows) {
    GameObject* sq = square(Color::white(), -2, 1);
    camObj->getComponent<HallOfMirrors>()->setEnabled(true);
    // The pixels are thrown away, but this frame is needed: it paints the square at -2 that the
    // next frame must still show.
    frame();
    sq->transform().setPosition({2, 0, 0});
    std::vector<uint8_t> px = frame();
    // -2 units is 12.8 pixels left of the centre.
    expectNear(at(px, 19, 32), {255, 255, 255}, "trail");
    // Two units right of the centre is 32 + 12.8 = 44.8, so pixel 45 lies inside the moved square.
    expectNear(at(px, 45, 32), {255, 255, 255}, "square");
    expectNear(at(px, 32, 5), {204, 102, 51}, "background");
    camObj->getComponent<HallOfMirrors>()->setEnabled(false);
    expectNear(at(frame(), 19, 32), {204, 102, 51}, "trail gone");
}
