/*
 * Checks how a custom background is sized, repeated and moved to keep covering the camera, and how
 * level events replace it. Tests register small generated PNGs in an image cache, hand a sprite to
 * SetCustomBG, then call Place() for the layout alone or step() to run whole frames. The event
 * tests go through ffxCustomBackgroundPlus instead, which finds images by name in the same cache.
 * The scene, camera, temporary folder and captured log come from the shared fixture.
 */
#include <gtest/gtest.h>

#include "core/ffx_base.h"
#include "effects/custom_background.h"
#include "effects/ffx_custom_background_plus.h"
#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "images_fixture.h"
#include "platform/render/sprite_renderer.h"

namespace zt::test {

using namespace platform;

// The base SetUp runs first because it provides the camera. Half-height 5 and aspect 1.778 give a
// view of 17.78 by 10 units, the numbers behind the sizes expected below.
struct BackgroundTest : ImagesSceneTest {
    scrCustomBackgroundSprite* bg = nullptr;
    std::shared_ptr<scrExtImgHolder> cache = std::make_shared<scrExtImgHolder>();
    void SetUp() override {
        ImagesSceneTest::SetUp();
        cam->setOrthographicSize(5);
        cam->setAspect(1.778f);
        bg = scrCustomBackgroundSprite::Create();
        bg->imgHolder = cache;
    }
    // Writes a real file and files it under its bare name, which is the key that events later use
    // as filePath. Sizes are in pixels, 100 to a unit.
    std::shared_ptr<Sprite> image(const std::string& name, int w, int h) {
        return cache->AddSprite(name, writePng(dir, name, w, h));
    }
    SpriteRenderer* main() { return bg->displayedSprite.get(); }
};

// The view is 17.78 by 10, so 3 by 2 images need 5.9 columns and 5 rows; both go up to the even 6,
// giving 18 by 12. Looping triples that to 54 by 36.
TEST_F(BackgroundTest, TiledAreaIsAnEvenNumberOfImagesAndThreefoldWhenLooping) {
    auto s = image("tile.png", 300, 200);  // 3 by 2 units
    bg->SetCustomBG(s, Color::white(), true, true, true, 1, false);
    bg->parallax->multiplier_x = bg->parallax->multiplier_y = 1;
    bg->Place();
    EXPECT_NEAR(main()->size().x, 54, 1e-3);
    EXPECT_NEAR(main()->size().y, 36, 1e-3);
    EXPECT_EQ(main()->drawMode(), SpriteDrawMode::Tiled);
    // One enlarged tiled sprite covers the area, so the eight neighbour copies stay hidden.
    for (auto& c : bg->loopSprites) EXPECT_FALSE(c->gameObject()->activeSelf());
    bg->ToggleTiledAndLooping(true, false, true);
    // Place() has to run again before the size is read, so that it reflects the new flags.
    bg->Place();
    EXPECT_NEAR(main()->size().x, 18, 1e-3);
    EXPECT_NEAR(main()->size().y, 12, 1e-3);
}

TEST_F(BackgroundTest, FittedCopiesSurroundTheMainImageCellByCell) {
    bg->SetCustomBG(image("bg.png", 64, 32), Color{1, 0, 0, 1}, false, true, true, 3, false);
    EXPECT_EQ(bg->transform().localScale(), (Vec3{1, 1, 1}));  // fitted ignores the scale
    bg->Place();
    // A fitted image fills the view exactly, so one cell is one screen, and the eight copies sit
    // at whole-cell offsets around the main image.
    const Vec2 cell{10 * 1.778f, 10};
    EXPECT_NEAR(main()->size().x, cell.x, 1e-3);
    for (size_t i = 0; i < 8; ++i) {
        SpriteRenderer* c = bg->loopSprites[i].get();
        EXPECT_TRUE(c->gameObject()->activeSelf());
        EXPECT_EQ(c->color(), (Color{1, 0, 0, 1}));
        EXPECT_NEAR(c->transform().localPosition().x, cell.x * bg->loopCoords[i].x, 1e-3);
        EXPECT_NEAR(c->transform().localPosition().y, cell.y * bg->loopCoords[i].y, 1e-3);
    }
    // Without fitting, the scale of 3 applies to x and y, while z stays 1.
    bg->SetCustomBG(image("bg.png", 64, 32), Color::white(), false, true, false, 3, false);
    EXPECT_EQ(bg->transform().localScale(), (Vec3{3, 3, 1}));
}

// With zero parallax the background moves one cell per frame. The camera is 4.5 cells away, so
// four frames bring it to 4 cells, and the remaining half cell is too little for another step.
TEST_F(BackgroundTest, LoopingWithoutParallaxStepsOnceAFrameTowardTheCamera) {
    bg->SetCustomBG(image("bg.png", 64, 32), Color::white(), false, true, true, 1, false);
    bg->parallax->multiplier_x = bg->parallax->multiplier_y = 0;
    const float w = 10 * 1.778f;
    cam->transform().setPosition({4.5f * w, 0, -10});
    // Drops lines logged during setup, so the count below covers this one frame.
    logLines.clear();
    step();
    EXPECT_NEAR(bg->transform().position().x, w, 1e-3);
    EXPECT_EQ(bg->transform().position().y, 0);
    EXPECT_EQ(count("We didn't move?"), 1);
    step(3);
    EXPECT_NEAR(bg->transform().position().x, 4 * w, 1e-3);
    step(5);  // within one cell now: it rests
    EXPECT_NEAR(bg->transform().position().x, 4 * w, 1e-3);
}

// The camera jumps ten cells at once. With parallax active, a single frame must close the gap to
// within one cell, and without running into the repeat limit that would be logged.
TEST_F(BackgroundTest, LoopingWithParallaxWrapsInOneFrame) {
    bg->SetCustomBG(image("bg.png", 64, 32), Color::white(), false, true, true, 1, false);
    bg->parallax->multiplier_x = bg->parallax->multiplier_y = 0.5f;
    const float w = 10 * 1.778f;
    cam->transform().setPosition({10 * w, 0, -10});
    step();
    const float dx = cam->transform().position().x - bg->transform().position().x;
    EXPECT_LE(std::fabs(dx), w + 1e-3);
    EXPECT_EQ(count("Too many repeats! >:("), 0);
}

// The camera moves far enough to trigger a loop step; with no image the background must stay at
// the origin.
TEST_F(BackgroundTest, NoImageMeansNoPlacement) {
    bg->SetPlainBG();
    cam->transform().setPosition({100, 0, -10});
    step(2);
    EXPECT_EQ(bg->transform().position(), (Vec3{0, 0, 0}));
}

TEST_F(BackgroundTest, ScrubShowsTheLatestBackgroundStartedByThen) {
    image("one.png", 4, 4);
    image("two.png", 8, 8);
    auto* vfx = GameObject::create("Vfx")->addComponent<scrVfxPlus>();
    GameObject* holder = GameObject::create("Floor");
    std::vector<ffxCustomBackgroundPlus*> fx;
    const char* files[] = {"one.png", "two.png"};
    for (int i = 0; i < 2; ++i) {
        auto* e = holder->addComponent<ffxCustomBackgroundPlus>();
        e->startTime = 1.0 + i;
        e->filePath = files[i];
        e->color = Color{0.1f * float(i + 1), 0, 0, 1};
        e->parallax = {0.25f, 0.75f};
        // Pushed straight into the list, so the loop itself has to add the events in time order.
        vfx->effects.push_back(e);
        fx.push_back(e);
    }
    // The call is made on the first event but covers the whole timeline: at 0.5 nothing has
    // started, and at 2.5 both are marked triggered and the second one's image, colour and
    // parallax win.
    fx[0]->ScrubToTime(0.5);
    EXPECT_FALSE(main()->sprite());
    EXPECT_FALSE(fx[0]->triggered);
    fx[0]->ScrubToTime(2.5);
    EXPECT_TRUE(fx[0]->triggered && fx[1]->triggered);
    ASSERT_TRUE(main()->sprite());
    EXPECT_EQ(main()->sprite(), cache->GetSprite("two.png"));
    // The event's colour goes to the camera: 0.1 * 2 = 0.2 for the second event.
    EXPECT_FLOAT_EQ(cam->backgroundColor().r, 0.2f);
    EXPECT_EQ(bg->parallax->multiplier_y, 0.75f);
}

TEST_F(BackgroundTest, EffectWithoutImageShowsTheBackdropUnlessAVideoPlays) {
    GameObject* backdrop = GameObject::create("EditorBG");
    GameObject* video = GameObject::create("VideoBG");
    bg->editorBG = backdrop;
    bg->videoBG = video;
    auto* e = GameObject::create("Floor")->addComponent<ffxCustomBackgroundPlus>();
    // An image is shown first, so that the event has something to remove.
    bg->SetCustomBG(image("one.png", 4, 4), Color::white(), false, true, true, 1, false);
    e->StartEffect();
    EXPECT_FALSE(main()->sprite());
    EXPECT_FALSE(backdrop->activeSelf());  // the video's object is active
    video->setActive(false);
    e->StartEffect();
    EXPECT_TRUE(backdrop->activeSelf());
}

}  // namespace zt::test
