// Shared set-up for the renderer tests: an offscreen GL display (or the null
// one) and small solid-colour sprites.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/device.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace zt::platform::test {

inline std::shared_ptr<Sprite> solidSprite(Color c, int wPx, int hPx, float ppu) {
    auto tex = std::make_shared<Texture2D>(wPx, hPx, Color::white());
    tex->setFilterMode(FilterMode::Point);
    // The colour goes in the texture, so vertex colour and texture both get exercised.
    tex->setPixels(std::vector<Color>(size_t(wPx) * hPx, c));
    return Sprite::create(tex, ppu);
}

// Offscreen GL at a small size; the test is skipped when no GL context can be made.
struct OffscreenFixture : ::testing::Test {
    static constexpr int W = 160, H = 90;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::reset();
        DisplayOptions o;
        o.width = W;
        o.height = H;
        std::string err;
        if (!Display::open(DisplayKind::Offscreen, o, &err)) GTEST_SKIP() << "no offscreen GL: " << err;
    }
    void TearDown() override {
        Engine::reset();
        RenderTexture::clearPool();
        Display::close();
    }
};

struct NullFixture : ::testing::Test {
    void SetUp() override {
        Engine::reset();
        DisplayOptions o;
        o.width = 160;
        o.height = 90;
        ASSERT_TRUE(Display::open(DisplayKind::Null, o));
    }
    void TearDown() override {
        Engine::reset();
        RenderTexture::clearPool();
        Display::close();
    }
};

}  // namespace zt::platform::test
