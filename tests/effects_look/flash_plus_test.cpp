// The Flash event's timed effect: the plane it puts the "FlashPlus" overlay
// on, the fade it plays, the visual-effects gate, and scrubbing to any time.
#include "effects/ffx_flash.h"
#include "look_fixture.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace zt::test {
namespace {

using platform::Color;

struct FlashPlus : LookTest {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f}, green{0, 1, 0, 1};
    ffxFlashPlus* flash(int k, double start, float duration, Color from, Color to, bool fg) {
        auto* e = add<ffxFlashPlus>(k, start, duration);
        e->startColor = from;
        e->endColor = to;
        e->FG = fg;
        return e;
    }
    platform::GameObject* overlay() const { return platform::GameObject::find("FlashPlus"); }
    Color color() const {
        auto* r = overlay()->getComponent<platform::Renderer>();
        return r->sharedMaterial()->getColor("_Color", Color::clear());
    }
    void expectPlane(bool fg) {
        auto* r = overlay()->getComponent<platform::Renderer>();
        EXPECT_EQ(overlay()->layer(), fg ? 7 : 10);
        EXPECT_EQ(r->sortingLayerName(), fg ? "FgFlash" : "Default");
    }
};

TEST_F(FlashPlus, EveryFlashOfTheSceneSharesOneOverlayAndMaterial) {
    auto* a = flash(1, 0, 1, red, Color::clear(), true);
    auto* b = flash(2, 1, 1, red, Color::clear(), false);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(a->flash.get(), b->flash.get());
    EXPECT_EQ(a->material, b->material);
    EXPECT_EQ(platform::GameObject::findObjectsOfType<FlashQuad>().size(), 1u);
}

// The overlay is looked up once per scene through the timeline; a replaced or
// renamed overlay is found again, never a dead one used.
TEST_F(FlashPlus, TheOverlayIsKeptUntilItIsReplaced) {
    auto* a = flash(1, 0, 1, red, Color::clear(), true);
    platform::GameObject* first = a->flash.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(vfx->SceneObject("FlashPlus"), first);

    platform::GameObject::destroyImmediate(first);
    auto* b = flash(2, 0, 1, red, Color::clear(), true);
    ASSERT_TRUE(b->flash.get());
    EXPECT_EQ(b->flash->name(), "FlashPlus");
    ASSERT_TRUE(b->flash->getComponent<platform::Renderer>());

    // A scene object renamed away no longer stands for the overlay; one the
    // scene adds under the name is the one taken.
    b->flash->setName("Old overlay");
    auto* placed = platform::GameObject::create("FlashPlus");
    auto* c = flash(3, 0, 1, red, Color::clear(), true);
    EXPECT_EQ(c->flash.get(), placed);
    EXPECT_TRUE(placed->getComponent<platform::Renderer>()) << "the overlay gets its quad";
}

TEST_F(FlashPlus, StartFadesFromStartToEndOnItsPlane) {
    for (bool fg : {true, false}) {
        SCOPED_TRACE(fg);
        auto* e = flash(3, 0, 1, red, blue, fg);
        e->StartEffect();
        expectPlane(fg);
        expectColor(color(), red);
        run(1.0 / 6);
        const Color c = color();
        EXPECT_LT(c.r, 1.0f);
        EXPECT_GT(c.r, 0.0f);
        run(1);
        expectColor(color(), blue);  // exactly the end colour
    }
}

TEST_F(FlashPlus, ALaterFlashReplacesARunningOne) {
    flash(3, 0, 2, red, Color::clear(), true)->StartEffect();
    run(0.5);
    flash(4, 0, 0.5f, green, blue, false)->StartEffect();
    expectColor(color(), green);
    run(1);
    expectColor(color(), blue);
    run(2);
    expectColor(color(), blue);  // the first fade is gone, not resumed
}

TEST_F(FlashPlus, MinimumEffectsSkipThePlayButAScrubStillApplies) {
    Persistence::SetVisualEffects(VisualEffects::Minimum);
    auto* e = flash(3, 0, 1, red, blue, true);
    e->StartEffect();
    EXPECT_NE(overlay(), nullptr);
    expectColor(color(), Color::clear());
    e->ScrubToTime(5);
    expectColor(color(), blue);
    EXPECT_TRUE(e->triggered);
}

TEST_F(FlashPlus, AScrubGivesTheStateOfTheLatestFlashStartedByThen) {
    // Two flashes: 1..2 s foreground red to clear, 3..5 s background green to blue.
    struct Case {
        double t;
        bool changes;      // false: before every flash
        bool fg;
        Color want;
        int triggeredCount;
    };
    const Case cases[] = {
        {0.5, false, false, Color::clear(), 0},
        {1.5, true, true, Color{1, 0, 0, 1}, 1},  // mid-fade: checked for "between" below
        {2.5, true, true, Color::clear(), 1},
        {4.0, true, false, Color{0, 1, 0, 1}, 2},
        {9.0, true, false, Color{0, 0, 1, 0.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        platform::Tweens::reset();
        vfx->Reset();
        auto* a = flash(2, 1, 1, red, Color::clear(), true);
        auto* b = flash(6, 3, 2, green, blue, false);
        if (auto* o = overlay()) o->getComponent<platform::Renderer>()->sharedMaterial()->setColor("_Color", Color::clear());
        vfx->ScrubToTime(c.t);
        EXPECT_EQ(int(a->triggered) + int(b->triggered), c.triggeredCount);
        EXPECT_EQ(vfx->effects.size(), size_t(2 - c.triggeredCount));  // scrubbed past: out of the list
        if (!c.changes) {
            expectColor(color(), Color::clear());
            continue;
        }
        expectPlane(c.fg);
        const bool mid = (c.t > 1 && c.t < 2) || (c.t > 3 && c.t < 5);
        if (!mid) {
            expectColor(color(), c.want);
            continue;
        }
        // Positioned at the time since that flash began, and running on from there.
        const ffxFlashPlus* cur = c.t < 3 ? a : b;
        // The first effect of the list does the scrub for the flashes it folds.
        EXPECT_NEAR(a->timePos(), float(c.t - cur->startTime), 1e-4);
        const Color now = color();
        EXPECT_GT(now.a, std::min(cur->startColor.a, cur->endColor.a) - 1e-4f);
        run(3);
        expectColor(color(), cur->endColor);
    }
}

}  // namespace
}  // namespace zt::test
