// Whole-frame images drawn offscreen, compared with pixels the test works out
// on its own (tolerance 2 per channel).
#include <cmath>
#include <functional>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/pipeline.h"
#include "platform/render/sprite_renderer.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

namespace {

struct GrayscalePass : Component {
    std::shared_ptr<Material> mat = Material::create("Hidden/Grayscale");
    int calls = 0;
    bool onRenderImage(RenderTexture* src, RenderTexture* dst) override {
        ++calls;
        Graphics::blit(src, dst, mat.get());
        return true;
    }
};

struct Box {
    float x0, y0, x1, y1;
    bool inside(float x, float y, float margin) const {
        return x > x0 + margin && x < x1 - margin && y > y0 + margin && y < y1 - margin;
    }
    bool nearEdge(float x, float y, float m) const {
        bool in = x > x0 - m && x < x1 + m && y > y0 - m && y < y1 + m;
        return in && !inside(x, y, m);
    }
};

SpriteRenderer* addSprite(const char* name, Color texColor, Color tint, Vec3 pos, int order,
                          const char* layer = "Default") {
    // 16x8 pixels at 8 per unit: a 2x1 box around its centre.
    auto* go = GameObject::create(name);
    go->transform().setPosition(pos);
    auto* sr = go->addComponent<SpriteRenderer>();
    sr->setSprite(solidSprite(texColor, 16, 8, 8));
    sr->setColor(tint);
    sr->setSortingOrder(order);
    sr->setSortingLayerName(layer);
    return sr;
}

float byteOf(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

using Expect = std::function<bool(float wx, float wy, float out[3])>;

// Compares every pixel whose world point the expectation can decide.
void compareFrame(const std::vector<uint8_t>& px, int w, int h, const std::function<Vec2(float, float)>& toWorld,
                  const Expect& expect) {
    int checked = 0, bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p = toWorld(x + 0.5f, y + 0.5f);
            float want[3];
            if (!expect(p.x, p.y, want)) continue;
            ++checked;
            const uint8_t* got = &px[(size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k)
                if (std::abs(float(got[k]) - want[k]) > 2) {
                    if (++bad < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " (world " << p.x << "," << p.y << ") channel "
                                      << k << ": got " << int(got[k]) << " want " << want[k];
                }
        }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(checked, w * h / 2) << "most of the frame should be decidable";
}

}  // namespace

using SceneImage = OffscreenFixture;

// Three sprites sorted by layer and order (not creation), seen through a camera
// turned 90 degrees, then a grayscale image pass over the whole picture.
TEST_F(SceneImage, SortedSpritesRotatedCameraGrayscalePass) {
    const Color bg{0.2f, 0.6f, 0.2f, 1};
    // Created first but drawn last: sorting order 1 over order 0.
    addSprite("red", {1, 0, 0, 1}, {1, 1, 1, 0.5f}, {0.5f, 0.5f, 0}, 1);
    addSprite("blue", {0, 0, 1, 1}, Color::white(), {-0.5f, 0, 0}, 0);
    // Highest order, but on the "Bg" layer: below both.
    auto* yellow = addSprite("yellow", {1, 1, 0, 1}, Color::white(), {0, -0.4f, 0}, 100, "Bg");
    yellow->transform().setLocalScale({1.5f, 2.5f, 1});

    auto* camGo = GameObject::create("cam");
    camGo->transform().setPosition({0, 0, -10});
    camGo->transform().setEulerAngles({0, 0, 90});
    auto* cam = camGo->addComponent<Camera>();
    cam->setOrthographicSize(2.25f);
    cam->setBackgroundColor(bg);
    auto* pass = camGo->addComponent<GrayscalePass>();

    Engine::step(1 / 60.0f);
    EXPECT_EQ(pass->calls, 1);
    int w = 0, h = 0;
    std::vector<uint8_t> px = Graphics::readPixels(nullptr, w, h);
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);

    // Camera space: half-height 2.25, half-width 4; the camera's +90 turn maps
    // its local (x, y) to world (-y, x).
    auto toWorld = [](float sx, float sy) {
        float lx = (sx / W - 0.5f) * 8.0f, ly = (sy / H - 0.5f) * 4.5f;
        return Vec2{-ly, lx};
    };
    const Box red{-0.5f, 0, 1.5f, 1}, blue{-1.5f, -0.5f, 0.5f, 0.5f}, yel{-1.5f, -1.65f, 1.5f, 0.85f};
    const float m = 0.08f;
    auto expect = [&](float x, float y, float out[3]) {
        for (const Box* b : {&red, &blue, &yel})
            if (b->nearEdge(x, y, m)) return false;
        float c[3] = {byteOf(bg.r), byteOf(bg.g), byteOf(bg.b)};
        auto put = [&](float r, float g, float bl) { c[0] = byteOf(r), c[1] = byteOf(g), c[2] = byteOf(bl); };
        if (yel.inside(x, y, 0)) put(1, 1, 0);
        if (blue.inside(x, y, 0)) put(0, 0, 1);
        if (red.inside(x, y, 0)) {
            for (int k = 0; k < 3; ++k) c[k] = std::round((k == 0 ? 255.0f : 0.0f) * 0.5f + c[k] * 0.5f);
        }
        float gray = std::round(0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]);
        out[0] = out[1] = out[2] = gray;
        return true;
    };
    compareFrame(px, w, h, toWorld, expect);
}

// Two cameras: the second draws only its layer into the right half, over the
// first camera's picture; each camera culls the other's layer.
TEST_F(SceneImage, CullingMaskViewportAndDepthOrder) {
    auto* left = addSprite("layer0", {0, 0, 1, 1}, Color::white(), {0, 0, 0}, 1);
    left->transform().setLocalScale({10, 10, 1});
    auto* right = addSprite("layer5", {1, 0, 0, 1}, Color::white(), {0, 0, 0}, 0);
    right->transform().setLocalScale({10, 10, 1});
    right->gameObject()->setLayer(5);

    auto makeCam = [](const char* n, float depth) {
        auto* go = GameObject::create(n);
        go->transform().setPosition({0, 0, -10});
        auto* c = go->addComponent<Camera>();
        c->setDepth(depth);
        return c;
    };
    // Created in reverse: depth decides the order.
    Camera* top = makeCam("top", 1);
    top->setCullingMask(1u << 5);
    top->setClearFlags(CameraClearFlags::DepthOnly);
    top->setRect({0.5f, 0, 0.5f, 1});
    Camera* base = makeCam("base", 0);
    base->setCullingMask(1u << 0);
    base->setBackgroundColor(Color::black());

    Engine::step(1 / 60.0f);
    int w = 0, h = 0;
    auto px = Graphics::readPixels(nullptr, w, h);
    ASSERT_EQ(w * h * 4, int(px.size()));
    auto at = [&](int x, int y) { return Color32{px[(y * w + x) * 4], px[(y * w + x) * 4 + 1], px[(y * w + x) * 4 + 2], 255}; };
    EXPECT_EQ(at(10, 45), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(at(150, 45), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(at(79, 10), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(at(80, 10), (Color32{255, 0, 0, 255}));
}

// A camera drawing into a render texture leaves the screen alone, and the
// screenshot writes the screen to a PNG that decodes to the same pixels.
TEST_F(SceneImage, TargetTextureAndScreenshot) {
    addSprite("s", {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0}, 0)->transform().setLocalScale({20, 20, 1});
    auto* go = GameObject::create("cam");
    go->transform().setPosition({0, 0, -10});
    auto* cam = go->addComponent<Camera>();
    auto rt = std::make_shared<RenderTexture>(32, 16);
    cam->setTargetTexture(rt);
    std::string path = ::testing::TempDir() + "/zt_render_shot.png";
    bool done = false, ok = false;
    ScreenCapture::captureScreenshot(path, [&](bool good, const std::string& err) {
        done = true;
        ok = good;
        EXPECT_TRUE(good) << err;
    });
    Engine::step(1 / 60.0f);
    ASSERT_TRUE(done);
    auto target = rt->readPixels();
    ASSERT_EQ(target.size(), size_t(32 * 16 * 4));
    EXPECT_EQ(target[1], 255);
    EXPECT_EQ(target[0], 0);
    std::string err;
    auto shot = Texture2D::loadFile(path, {}, &err);
    ASSERT_TRUE(shot) << err;
    EXPECT_EQ(shot->width(), W);
    EXPECT_EQ(shot->getPixel(80, 45), Color::black()) << "the camera drew into its texture only";
}
