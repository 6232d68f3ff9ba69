/*
 * Checks how decorations are created from level data, filed by tag, ordered by depth, carried
 * along by parallax and moved by events. AddDecoration splits the tag text and lists one
 * decoration under each of its tags; a move event later looks its targets up by those tags and
 * starts tweens on them. Calling step() advances parallax and tweens by whole frames. The manager
 * owns the created objects as children, so clearing it removes them as well as the lists.
 */
#include <gtest/gtest.h>

#include <limits>

#include "effects/decorations.h"
#include "effects/ffx_move_decorations_plus.h"
#include "effects/scr_ext_img_holder.h"
#include "effects/scr_parallax.h"
#include "images_fixture.h"

namespace zt::test {

using namespace platform;

// The manager gets its image cache before any decoration is added, because decorations look their
// picture up by name there.
struct DecorationsTest : ImagesSceneTest {
    scrDecorationManager* dm = nullptr;
    std::shared_ptr<scrExtImgHolder> cache = std::make_shared<scrExtImgHolder>();
    void SetUp() override {
        ImagesSceneTest::SetUp();
        dm = GameObject::create("DecorationHolder")->addComponent<scrDecorationManager>();
        dm->imageHolder = cache;
    }
    scrDecoration* add(const std::string& tags, Vec2 pos = {}, int depth = 0) {
        return dm->AddDecoration(tags, "", pos, {}, {1, 1}, 0, depth, nullptr);
    }
    // Each move lives on its own object, so a test can start several against the same decoration.
    // The x target is an offset from where the decoration was placed; rotation and scale are
    // absolute.
    ffxMoveDecorationsPlus* move(std::vector<std::string> tags, float x, float rot, float scale, float dur) {
        auto* fx = GameObject::create("Floor")->addComponent<ffxMoveDecorationsPlus>();
        fx->decManager = dm;
        fx->targetTags = std::move(tags);
        fx->targetX = x;
        fx->targetRot = rot;
        fx->targetScale = scale;
        fx->duration = dur;
        return fx;
    }
};

// Runs of blanks count as one separator and give no empty tags. Text with nothing but blanks still
// yields one tag, so such a decoration can be found.
TEST(DecorationTags, SplitOnBlanks) {
    struct Case { const char* text; std::vector<std::string> tags; };
    const Case cases[] = {{"", {"NO TAG"}},
                          {"   ", {"NO TAG"}},
                          {"a  b", {"a", "b"}},
                          {"  a b  ", {"a", "b"}},
                          {"one", {"one"}}};
    for (const Case& c : cases) EXPECT_EQ(scrDecorationManager::SplitTags(c.text), c.tags) << '"' << c.text << '"';
}

TEST_F(DecorationsTest, DepthSetsSideOrderAndParallax) {
    struct Case { int depth; const char* layer; int objLayer; float mult; };
    const Case cases[] = {{-1, "Default", 7, 0}, {1, "Bg", 9, 0}, {0, "Bg", 9, 0},
                          {50, "Bg", 9, 0.5f}, {-20, "Default", 7, -0.2f}};
    for (const Case& c : cases) {
        scrDecoration* d = add("t", {}, c.depth);
        EXPECT_EQ(d->spriteRenderer->sortingLayerName(), c.layer) << c.depth;
        EXPECT_EQ(d->spriteRenderer->gameObject()->layer(), c.objLayer) << c.depth;
        EXPECT_EQ(d->spriteRenderer->sortingOrder(), -c.depth);
        EXPECT_FLOAT_EQ(d->parallax->multiplier_x, c.mult) << c.depth;
    }
    // A level's depth can be the most negative integer, which has no opposite.
    scrDecoration* deepest = add("t", {}, std::numeric_limits<int>::min());
    // Plain negation would overflow, so the order stops at the largest integer and the sprite
    // remains the frontmost.
    EXPECT_EQ(deepest->spriteRenderer->sortingOrder(), std::numeric_limits<int>::max());
    EXPECT_EQ(deepest->spriteRenderer->sortingLayerName(), "Default");
}

TEST_F(DecorationsTest, FilingImagesAndClearing) {
    const std::string p = writePng(dir, "deco.png", 20, 10);
    cache->AddSprite("deco.png", p);
    // Position, pivot offset, scale and rotation land on different objects: rotation and scale on
    // the pivot, the offset on the sprite beneath it, so the picture turns around its pivot point.
    scrDecoration* a = dm->AddDecoration("x y", "deco.png", {1, 2}, {0.5f, 0}, {2, 3}, 30, 0, nullptr);
    scrDecoration* b = dm->AddDecoration("", "missing.png", {}, {}, {1, 1}, 0, 0, nullptr);
    scrDecoration* c = add("y");
    EXPECT_EQ(a->spriteRenderer->sprite(), cache->GetSprite("deco.png"));
    EXPECT_FALSE(b->spriteRenderer->sprite());            // a missing image shows nothing
    EXPECT_EQ(c->spriteRenderer->sprite(), dm->defaultSprite);  // no image named: the default
    // Two tags put the first decoration in two lists, in the order of adding, but it counts once
    // in allDecorations.
    ASSERT_EQ(dm->decorations["y"].size(), 2u);
    EXPECT_EQ(dm->decorations["y"][0].get(), a);
    EXPECT_EQ(dm->decorations["NO TAG"].size(), 1u);
    EXPECT_EQ(dm->allDecorations.size(), 3u);
    EXPECT_NEAR(a->pivotTrans->transform().localEulerAngles().z, 30, 1e-3);
    EXPECT_EQ(a->pivotTrans->transform().localScale(), (Vec3{2, 3, 1}));
    EXPECT_EQ(a->spriteRenderer->transform().localPosition(), (Vec3{0.5f, 0, 0}));
    step();
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 0}));  // depth 0 stays where it is put
    dm->ClearDecorations();
    EXPECT_TRUE(dm->allDecorations.empty());
    // The child objects must be gone at once, without waiting for a frame.
    EXPECT_EQ(dm->transform().childCount(), 0);
}

// Half of the camera's distance from the placed position is added: 2 + (10 - 2) * 0.5 = 6 across
// and 0 + 4 * 0.5 = 2 up.
TEST_F(DecorationsTest, ParallaxFollowsTheCameraByDepth) {
    scrDecoration* d = add("t", {2, 0}, 50);
    cam->transform().setPosition({10, 4, -10});
    step();
    EXPECT_NEAR(d->transform().position().x, 2 + (10 - 2) * 0.5f, 1e-4);
    EXPECT_NEAR(d->transform().position().y, 4 * 0.5f, 1e-4);
}

TEST_F(DecorationsTest, MoveTweensToTargetsAndASecondMoveFinishesTheFirst) {
    scrDecoration* a = add("a b", {1, 0});
    scrDecoration* other = add("c", {0, 0});
    // Listed under both targeted tags, it still moves once.
    move({"a", "b", "nobody"}, 2, 90, 2, 1)->StartEffect();
    // Three tweens, for position, rotation and scale. Six would mean the decoration was handled
    // once per matching tag, and the tag that nobody has is passed over.
    EXPECT_EQ(a->eventTweens.size(), 3u);
    // Thirty frames fall inside the one-second move; the wide bounds leave room for the easing and
    // exact frame time.
    step(30);
    EXPECT_GT(a->pivotPosVec.x, 1.2f);
    EXPECT_LT(a->pivotPosVec.x, 2.8f);
    EXPECT_EQ(other->pivotPosVec, (Vec2{0, 0}));
    // Starting a second move completes the running one first: 1 + 2 = 3, 90 degrees, scale 2.
    move({"a"}, -1, 0, 1, 1)->StartEffect();
    // The first move jumped to its end, completion included.
    EXPECT_NEAR(a->pivotPosVec.x, 3, 1e-4);
    EXPECT_NEAR(a->rotAngle, 90, 1e-4);
    EXPECT_NEAR(a->pivotTrans->transform().localScale().x, 2, 1e-4);
    step(70);
    // The new offset counts from the placed x of 1, giving 1 - 1 = 0; counted from the current 3
    // it would have ended at 2.
    EXPECT_NEAR(a->pivotPosVec.x, 0, 1e-4);
    EXPECT_NEAR(a->rotAngle, 0, 1e-4);
    EXPECT_NEAR(a->pivotTrans->transform().localScale().x, 1, 1e-4);
    EXPECT_EQ(a->transform().position(), (Vec3{0, 0, 0}));
}

}  // namespace zt::test
