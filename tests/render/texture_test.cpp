// Texture2D pixel access and resizing, sprites, and the sprite geometry of the
// three draw modes.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

using namespace zt::platform;

// Checks pixel stores, render target pooling and sprite meshes against values worked out by hand.
// The geometry tests share a fixture whose sprite is one unit square, and hand the same vectors to
// buildGeometry again after each change of flip, mode or size. The last test writes its own PNG
// files, points the assets folder at them and loads them by name, with the resource cache cleared
// on both sides of the switch.
TEST(Texture, PixelsAreCheckedAndClamped) {
    Texture2D t(4, 2, Color::clear());
    // A 4x2 texture needs exactly 8 colours, so 7 are refused.
    EXPECT_FALSE(t.setPixels(std::vector<Color>(7)));
    EXPECT_TRUE(t.setPixels(std::vector<Color>(8, Color{1, 0, 0, 1})));
    t.setPixel(-1, 0, Color::black());  // ignored
    // The far corner, which is where the read at (10, 10) clamps to.
    t.setPixel(3, 1, Color{0, 0, 1, 1});
    EXPECT_EQ(t.getPixel(10, 10), (Color{0, 0, 1, 1})) << "reads clamp to the edge";
    EXPECT_EQ(t.getPixel(0, 0), (Color{1, 0, 0, 1}));
}

TEST(Texture, BilinearResizeKeepsGradients) {
    // A horizontal ramp 0..255 over 256 pixels, halved: each output pixel is
    // the mean of the two it covers.
    Texture2D t(256, 1);
    for (int x = 0; x < 256; ++x) t.setPixel(x, 0, Color::fromBytes(uint8_t(x), 0, 0, 255));
    t.resizeBilinear(128, 1);
    ASSERT_EQ(t.width(), 128);
    // Output pixel 10 covers inputs 20 and 21, whose mean is 20.5; the tolerance lets it round
    // either way.
    for (int x : {0, 10, 64, 127}) EXPECT_NEAR(t.getPixels32()[size_t(x)].r, 2 * x + 0.5, 1.0) << x;
    Texture2D solid(3, 3, Color{0, 1, 0, 1});
    solid.resizeBilinear(7, 5);
    for (auto c : solid.getPixels32()) EXPECT_EQ(c, (Color32{0, 255, 0, 255}));
}

TEST(Texture, TemporaryPoolReusesBySizeAndFormat) {
    // Starts from an empty pool, so the count of temporaries below sees only this test's targets.
    RenderTexture::clearPool();
    RenderTexture* a = RenderTexture::getTemporary(64, 32);
    RenderTexture* b = RenderTexture::getTemporary(64, 32);
    EXPECT_NE(a, b);
    RenderTexture::releaseTemporary(a);
    EXPECT_EQ(RenderTexture::getTemporary(64, 32), a);
    RenderTexture* half = RenderTexture::getTemporary(64, 32, 0, TextureFormat::RGBA16F);
    EXPECT_NE(half, a);
    EXPECT_NE(half, b);
    // The first target was released and taken again, so it counts once beside the second and the
    // half-float one.
    EXPECT_EQ(RenderTexture::temporariesInUse(), 3u);
    RenderTexture::clearPool();
}

namespace {

struct SpriteGeometry : ::testing::Test {
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    SpriteRenderer* make(Vec4 border) {
        // 10x10 pixels at 10 per unit, pivot bottom-left.
        auto tex = std::make_shared<Texture2D>(20, 10);
        auto s = Sprite::create(tex, Rect{10, 0, 10, 10}, {0, 0}, 10, border);
        auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
        sr->setSprite(s);
        return sr;
    }
};

}  // namespace

TEST_F(SpriteGeometry, SimpleQuadUsesRectPivotAndFlip) {
    auto* sr = make({});
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    sr->buildGeometry(v, idx);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].position, (Vec3{0, 0, 0}));
    EXPECT_EQ(v[2].position, (Vec3{1, 1, 0}));
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.5f) << "the rect is the right half of the texture";
    EXPECT_FLOAT_EQ(v[2].uv.x, 1.0f);
    sr->setFlipX(true);
    // The vectors still hold the unflipped quad, so the check on v[2] also requires the build to
    // replace their contents and not append. The pivot is on the left edge, so mirroring moves x
    // from 0..1 to -1..0.
    sr->buildGeometry(v, idx);
    EXPECT_EQ(v[2].position, (Vec3{-1, 1, 0}));
    Bounds b = sr->bounds();
    EXPECT_FLOAT_EQ(b.min.x, -1);
    EXPECT_FLOAT_EQ(b.max.x, 0);
}

TEST_F(SpriteGeometry, SlicedKeepsBordersAndTiledRepeatsTheCentre) {
    auto* sr = make({2, 2, 2, 2});  // 0.2 units each side
    sr->setDrawMode(SpriteDrawMode::Sliced);
    sr->setSize({3, 1});
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    sr->buildGeometry(v, idx);
    ASSERT_EQ(v.size(), 9u * 4);
    // Bottom-left cell is the 0.2 border at its texture size; the centre stretches.
    EXPECT_NEAR(v[2].position.x, 0.2f, 1e-5f);
    // The border ends 2 pixels into a rect that starts at 10, and 12 / 20 is 0.6.
    EXPECT_NEAR(v[2].uv.x, 0.6f, 1e-5f);
    // Top-right corner of the second cell, the bottom middle one: 3 wide less the 0.2 right
    // border.
    EXPECT_NEAR(v[4 + 2].position.x, 2.8f, 1e-5f);

    sr->setDrawMode(SpriteDrawMode::Tiled);
    sr->setSize({2.6f, 1});  // centre 2.2 wide, tile 0.6: 3 whole tiles and a 0.4 one
    sr->buildGeometry(v, idx);
    // Each row has a border, four centre tiles and a border. The height leaves 1 - 0.4 = 0.6, one
    // whole tile, so there are 3 rows of 6 quads, 72 vertices.
    EXPECT_EQ(v.size(), size_t(3 * (4 + 2)) * 4) << "rows: border, one centre tile, border";
    EXPECT_EQ(idx.size(), v.size() / 4 * 6);

    sr->setSize({0.2f, 0.2f});  // smaller than the borders: they shrink to fit
    sr->setDrawMode(SpriteDrawMode::Sliced);
    sr->buildGeometry(v, idx);
    // The two borders want 0.4 units of a 0.2 width, yet no vertex may leave the requested size.
    for (auto& p : v) {
        EXPECT_GE(p.position.x, -1e-5f);
        EXPECT_LE(p.position.x, 0.2f + 1e-5f);
    }
}

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"

TEST(RenderResources, TexturesAndSpritesLoadByNameFromAssets) {
    std::string dir = ::testing::TempDir() + "/zt_render_assets";
    makeDirs(dir + "/Sprites");
    Texture2D t(6, 4, Color{0, 0, 1, 1});
    ASSERT_TRUE(t.writePNG(dir + "/Sprites/box.png"));
    // Begins with the real PNG signature, so it looks like a PNG until its contents are decoded.
    ASSERT_TRUE(writeFileAtomic(dir + "/Sprites/broken.png", "\x89PNG\r\n\x1a\n garbage"));
    std::string old = Paths::assetsDir();
    Paths::setAssetsDir(dir);
    installRenderResourceLoaders();
    // Drops anything cached under the previous folder, so the names below are looked up in the new
    // one.
    Resources::clearCache();
    auto s = Resources::load<Sprite>("Sprites/box");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture()->width(), 6);
    EXPECT_FLOAT_EQ(s->size().x, 0.06f) << "100 pixels per unit";
    EXPECT_EQ(Resources::load<Texture2D>("Sprites/box").get(), s->texture().get()) << "one texture per name";
    // Silences the log while the broken file is loaded, then turns it back on for what follows.
    Log::setQuiet(true);
    EXPECT_EQ(Resources::load<Sprite>("Sprites/broken"), nullptr);
    Log::setQuiet(false);
    EXPECT_EQ(Resources::load<Sprite>("Sprites/missing"), nullptr);
    Resources::clearCache();
    Paths::setAssetsDir(old);
}
