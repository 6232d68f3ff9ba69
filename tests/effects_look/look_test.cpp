// The scene look: the colour scheme a low-fidelity world takes, and the tile
// flash that fades a copy of its tile by frames rather than by time.
#include "core/scr_camera.h"
#include "core/scr_vfx.h"
#include "effects/scene_look.h"
#include "foundation/kv_constants.h"
#include "look_fixture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace zt::test {
namespace {

using platform::Color;
using platform::GameObject;

// Steps small scenes frame by frame and compares component state, without reading pixels. The tile
// flash is made as a child of a tile and followed until it removes itself, at three frame rates
// that must all give the same count. The scheme test creates a look component with the
// low-fidelity flag off and then on, and compares it with the shared constants after one frame.
// Destroyed objects get one more frame so that they are gone before the next round.
TEST_F(LookTest, ATileFlashFadesOverTwentyFiveFramesAtAnyFrameRate) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        auto* tile = GameObject::create("Tile");
        auto* tileRenderer = tile->addComponent<platform::SpriteRenderer>();
        tileRenderer->setSprite(platform::Sprite::create(std::make_shared<platform::Texture2D>(4, 4, Color::white()), 4));
        tileRenderer->setSortingOrder(42);
        auto* go = GameObject::create("TileFlash", &tile->transform());
        auto* f = go->addComponent<TileFlash>();
        f->color = Color{1, 0.5f, 0, 1};
        // The handle goes false once the object is destroyed, so the end can be tested without
        // touching a dead pointer.
        platform::Handle<GameObject> h(go);
        frame(dt);
        auto* r = go->getComponent<platform::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sprite(), tileRenderer->sprite());
        EXPECT_EQ(r->sortingOrder(), 42);
        // Each frame takes 1/25 = 0.04 off the opacity, so the first leaves 0.96 and the 25th
        // leaves 0.
        EXPECT_NEAR(r->color().a, 0.96f, 1e-4);
        EXPECT_FLOAT_EQ(r->color().g, 0.5f);
        for (int i = 2; i <= 25; ++i) frame(dt);
        // Must hold before f and r are read below, since both belong to this object.
        ASSERT_TRUE(h);
        EXPECT_NEAR(f->time, 0, 1e-5);
        EXPECT_NEAR(r->color().a, 0, 1e-4);
        frame(dt);
        EXPECT_FALSE(h) << "gone on the 26th frame";
        GameObject::destroy(tile);
        frame(dt);
    }
}

struct SchemeLook : LookTest {
    scrCamera* cam = nullptr;
    void buildExtra() override {
        // Runs while the scene is being built, after the level parts, so the main camera must
        // already exist by then.
        cam = GameObject::find("Main Camera")->addComponent<scrCamera>();
    }
};

TEST_F(SchemeLook, OnlyTheLowFidelityBuildTakesTheWorldsSchemeFromTheConstants) {
    const auto& schemes = KvConstants::data().worldColourScheme;
    ASSERT_GE(schemes.size(), 3u);
    for (bool lofi : {false, true}) {
        SCOPED_TRACE(lofi);
        // Set before the component is created, so that its creation and its first frame see the
        // same flag. The base TearDown sets it back to false.
        GCS::lofiVersion = lofi;
        auto* look = GameObject::create("Look")->addComponent<scrVfx>();
        // Copied before the first frame, as that frame may replace the scheme.
        const ColourScheme own = look->currentColourScheme;
        EXPECT_EQ(look->startFrame, platform::Time::frameCount());
        frame();
        // Without a play controller the scene is no game world: world 0.
        const ColourScheme want = lofi ? schemes[0] : own;
        expectColor(look->currentColourScheme.colourBg, want.colourBg);
        expectColor(look->currentColourScheme.colourText, want.colourText);
        if (lofi) expectColor(cam->schemeBg, want.colourBg);
        GameObject::destroy(look->gameObject());
        frame();
    }
}

}  // namespace
}  // namespace zt::test
