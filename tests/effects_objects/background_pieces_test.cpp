// The small background pieces: a scrolling strip, a picture that keeps its
// screen size as the camera zooms, one that cancels its parent's roll, and
// the stretch of a painting on wide screens.
#include "effects/background_pieces.h"
#include "effects/scr_parallax.h"
#include "objects_fixture.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace zt::test {
namespace {

using platform::GameObject;
using platform::Vec3;

TEST(BackgroundPieces, ScrollWrapsLeftOnlyAndPaintingsStretchOnWideScreens) {
    EXPECT_FLOAT_EQ(scrScroller::Advance(-9.5f, -1, 10), 0);
    EXPECT_FLOAT_EQ(scrScroller::Advance(-8, -1, 10), -9);
    EXPECT_FLOAT_EQ(scrScroller::Advance(50, 1, 10), 51);  // a rightward strip never wraps
    EXPECT_FLOAT_EQ(PaintingStretch::StretchFor(16.0f / 9, 4.0f / 3), (16.0f / 9) / (4.0f / 3) * 10);
    EXPECT_FLOAT_EQ(PaintingStretch::StretchFor(4.0f / 3, 16.0f / 9), 0);
}

struct Pieces3 : ObjectsTest {};

TEST_F(Pieces3, StripFollowsTheCameraAndScrolls) {
    GameObject* strip = nullptr;
    scrScroller* s = nullptr;
    {
        platform::BuildScope scene;
        strip = spriteObject("strip");
        strip->transform().setPosition({0, 2, 0});
        s = strip->addComponent<scrScroller>();
        s->scrollspeed = -2;
        s->jumpOffset = 3;
    }
    frame();
    EXPECT_FLOAT_EQ(s->jumpamount, 3);
    run(1.0);
    const Vec3 view = cam->transform().position();
    EXPECT_NEAR(strip->transform().position().x - view.x, -2, 0.05);
    EXPECT_NEAR(strip->transform().position().y - view.y, 2, 1e-3);
    run(0.6);  // past -3: back to the start
    EXPECT_GT(s->curroffset, -1.0f);
}

TEST_F(Pieces3, SizeFollowsZoomAndRollIsCancelled) {
    GameObject* bg = spriteObject("bg");
    auto* f = bg->addComponent<scrBackgroundSizeFollowCamera>();
    frame();
    cam->camobj->setOrthographicSize(f->startCamScale * 2);
    cam->isSizeTweening = false;
    f->update();
    EXPECT_NEAR(bg->transform().localScale().x, 2.2f, 1e-3);

    GameObject* parent = GameObject::create("turning");
    parent->transform().setEulerAngles({0, 0, 30});
    GameObject* kid = spriteObject("upright", parent);
    kid->addComponent<scrBGCamNoRotate>();
    frame();
    EXPECT_NEAR(kid->transform().eulerAngles().z, 0, 1e-3);
}

TEST_F(Pieces3, ParallaxTuningKeysOnlyInDebugForTheChosenArt) {
    GameObject* go = spriteObject("art");
    auto* p = go->addComponent<scrParallax>();
    p->d_id = 4;
    scrParallax::d_currentArtID = 4;
    platform::Input::keyEvent(platform::Key::LeftShift, true);
    platform::Input::keyEvent(platform::Key::V, true);
    frame();
    EXPECT_FLOAT_EQ(p->multiplier_x, 0);  // the debug flag is off
    platform::Input::keyEvent(platform::Key::V, false);
    platform::Input::keyEvent(platform::Key::LeftShift, false);
}

}  // namespace
}  // namespace zt::test
