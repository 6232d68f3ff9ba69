// The flash overlays and the tile blur on real pixels (offscreen GL, 64x64,
// tolerance 2 per channel).
#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/ffx_flash.h"
#include "effects/scene_look.h"
#include "core/scr_flash.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/graphics.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Opens a hidden 64x64 display for each test, puts effects into a small scene and compares the
// colours that come back. Frames go from the render pipeline through frame() to at() and
// expectNear(), while the blur cases read the blurred texture directly and need no rendered frame.
// When no offscreen GL is available the tests are skipped, and fixtures built on this one have to
// check for that themselves. The display must be open before textures are made and closed only
// after the scene is gone.
struct LookImages : ::testing::Test {
    static constexpr int W = 64, H = 64;
    Camera* cam = nullptr;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The final 0 keeps a value already set in the environment, whereas the 1 above replaces
        // it.
        setenv("LP_NUM_THREADS", "4", 0);
        Engine::reset();
        DisplayOptions o;
        o.width = W;
        o.height = H;
        std::string err;
        // The skip returns from this function only; TearDown still runs, so its calls must also
        // work with no display open.
        if (!Display::open(DisplayKind::Offscreen, o, &err)) GTEST_SKIP() << "no offscreen GL: " << err;
        GameObject* camObj = GameObject::create("Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
        cam->setBackgroundColor(Color{0, 0, 0, 1});
    }
    void TearDown() override {
        // Scene objects go first, then the pooled render textures, and the display last, because
        // GL resources have to be released while their context still exists.
        Engine::reset();
        RenderTexture::clearPool();
        Display::close();
    }
    // A white square of two world units at the centre, on "Default".
    void whiteSquare() {
        auto tex = std::make_shared<Texture2D>(8, 8, Color::white());
        // 8 pixels at 4 pixels per unit give the two world units.
        GameObject::create("Square")->addComponent<SpriteRenderer>()->setSprite(Sprite::create(tex, 4.0f));
    }
    // Pixels are four bytes each, row after row, and alpha is dropped. In a 64 wide picture, (32,
    // 32) starts at byte (32 * 64 + 32) * 4 = 8320.
    static std::array<int, 3> at(const std::vector<uint8_t>& px, int w, int x, int y) {
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    std::vector<uint8_t> frame() {
        RenderPipeline::renderFrame();
        int w = 0, h = 0;
        return Graphics::readPixels(nullptr, w, h);
    }
};

void expectNear(std::array<int, 3> got, std::array<int, 3> want, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[size_t(c)], want[size_t(c)], 2) << what << " channel " << c;
}

TEST_F(LookImages, TheForegroundFlashCoversTheLevelAndTheBackgroundOneGoesBehindIt) {
    whiteSquare();
    auto* fx = GameObject::create("Floor")->addComponent<ffxFlashPlus>();
    // Equal start and end colours keep the expected pixels independent of how far the fade has
    // run.
    fx->startColor = fx->endColor = Color{1, 0, 0, 0.5f};
    fx->duration = 0;
    // One effect serves both rounds, so the second scrub also has to move the overlay from the
    // front plane to the back.
    for (bool fg : {true, false}) {
        SCOPED_TRACE(fg);
        fx->FG = fg;
        fx->ScrubToTime(1);
        const auto px = frame();
        // The square's pixels: tinted red in front, untouched behind.
        expectNear(at(px, W, 32, 32), fg ? std::array<int, 3>{255, 128, 128} : std::array<int, 3>{255, 255, 255},
                   "square");
        // Red at half opacity over the black camera background gives 0.5 * 255, about 128, on
        // either plane. Over the white square the same blend leaves red at 255 and halves green
        // and blue.
        expectNear(at(px, W, 2, 2), {128, 0, 0}, "background");
    }
}

TEST_F(LookImages, TheStaticFlashDrawsItsCurrentColour) {
    // Both ends are the same opaque blue, so the step's share of the fade cannot change the
    // result.
    scrFlash::FlashEx(Color{0, 0, 1, 1}, Color{0, 0, 1, 1}, 1);
    Engine::step(1.0f / 60);  // the overlay takes its colour in its update
    expectNear(at(frame(), W, 10, 50), {0, 0, 255}, "blue");
    scrFlash::FlashKill();
    Engine::step(1.0f / 60);
    // With the flash killed, the camera's black background shows through again.
    expectNear(at(frame(), W, 10, 50), {0, 0, 0}, "clear");
}

struct TileBlur : LookImages {
    scrBlur* blur = nullptr;
    ui::RawImage* image = nullptr;
    // Left half white, right half black.
    static std::shared_ptr<Texture2D> halves(int w, int h) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                // With w = 64, columns 0 to 31 are white and 32 to 63 black, so the edge lies
                // between 31 and 32.
                const uint8_t v = x < w / 2 ? 255 : 0;
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        return std::make_shared<Texture2D>(w, h, std::move(px));
    }
    void SetUp() override {
        LookImages::SetUp();
        // A skip in the base SetUp only leaves that function; without this check textures and
        // components would be created with no GL context.
        if (IsSkipped()) return;
        GameObject* go = GameObject::create("Preview");
        image = go->addComponent<ui::RawImage>();
        blur = go->addComponent<scrBlur>();
        // No tint by default, so the brightness checks see the blur alone.
        blur->tinting = 0;
    }
};

TEST_F(TileBlur, BlurSoftensTheEdgeAndTintsTheResult) {
    image->setTexture(halves(64, 8));
    blur->UpdateTexture();
    ASSERT_TRUE(blur->destTexture);
    EXPECT_EQ(image->texture(), std::static_pointer_cast<Texture>(blur->destTexture));
    std::vector<uint8_t> px = blur->destTexture->readPixels();
    ASSERT_EQ(px.size(), size_t(64 * 8 * 4));
    // Row 4 is sampled at both outer ends and at the two columns that touch the edge.
    const int farLeft = at(px, 64, 1, 4)[0], nearEdgeLeft = at(px, 64, 31, 4)[0], nearEdgeRight = at(px, 64, 32, 4)[0],
              farRight = at(px, 64, 62, 4)[0];
    // Far from the edge the halves must stay nearly white and nearly black; beside it each must
    // have taken on some of the other, with the white side still the lighter one.
    EXPECT_GT(farLeft, 240);
    EXPECT_LT(farRight, 15);
    EXPECT_LT(nearEdgeLeft, 230);
    EXPECT_GT(nearEdgeRight, 25);
    EXPECT_GT(nearEdgeLeft, nearEdgeRight);

    // A full blur tint at full tinting replaces the colour; the original
    // picture is blurred again, not the result of the first call.
    blur->blurTint = Color{0, 1, 0, 1};
    blur->tinting = 1;
    blur->UpdateTexture();
    px = blur->destTexture->readPixels();
    // Column 1 was almost white before, so pure green here means the tint has fully replaced the
    // blurred colour.
    expectNear(at(px, 64, 1, 4), {0, 255, 0}, "tinted");
}

TEST_F(TileBlur, NoPassesDrawOnlyTheLastStepAndTheFirstSizeIsKept) {
    image->setTexture(halves(16, 16));
    blur->UpdateTexture();
    // Holding this pointer keeps the first result alive, so the later comparison cannot match a
    // new texture at a reused address.
    auto first = blur->destTexture;
    EXPECT_EQ(first->width(), 16);

    // A picture of another size: the result keeps the first size.
    blur->passes = 0;
    // The first update left the blurred result on the image, so a new source picture has to be set
    // before the next one.
    image->setTexture(halves(32, 8));
    blur->UpdateTexture();
    EXPECT_EQ(blur->destTexture, first);
    EXPECT_EQ(blur->destTexture->width(), 16);
    EXPECT_EQ(blur->destTexture->height(), 16);
}

TEST_F(TileBlur, WithoutAPictureNothingHappens) {
    blur->UpdateTexture();
    // The missing picture must not count as a first use: init stays false and the image is given
    // no result texture.
    EXPECT_FALSE(blur->init);
    EXPECT_EQ(image->texture(), nullptr);
}

}  // namespace
