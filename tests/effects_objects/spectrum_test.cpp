// The bar and tracker arithmetic, and the placed bars' flash on judged presses.
#include <cmath>
#include <limits>

#include "core/scr_vfx.h"
#include "effects/spectrum_bars.h"
#include "objects_fixture.h"

namespace zt::test {
namespace {

// Checks two pieces of pure arithmetic, how many bars cross a view and which spectrum bin each bar
// reads, and the logarithmic level behind the trackers. It then builds a live set of bars with one
// bar and two trackers, and samples their colour, scale and alpha as frames run. Flash and Damage
// are called on the set, and the result is read from the bar's own sprite renderer.
TEST(BarMaker, BarsAcrossTheViewAndTheirBins) {
    EXPECT_EQ(scrBarMaker::BarCount(17.3f, 1), 18);
    EXPECT_EQ(scrBarMaker::BarCount(4, 1), 5);
    EXPECT_EQ(scrBarMaker::BarCount(4, 0), 0);
    // 50 + i/n x 950 + 20, halves to even.
    EXPECT_EQ(scrBarMaker::BinOf(0, 18, 50, 1000), 70);
    EXPECT_EQ(scrBarMaker::BinOf(9, 18, 50, 1000), 545);
    EXPECT_EQ(scrBarMaker::BinOf(1, 4, 0, 2), 20);  // 20.5 rounds to 20
    EXPECT_EQ(scrBarMaker::BinOf(3, 4, 0, 2), 22);  // 21.5 rounds to 22
}

TEST(VolumeTracker, LogOfTheLevel) {
    EXPECT_FLOAT_EQ(scrVolumeTrackerScale::Multiplier(1, 1, 1.5f), 1);
    EXPECT_NEAR(scrVolumeTrackerScale::Multiplier(std::exp(-10.0f), 1, 1.5f), 0.5f, 1e-5);
    // The logarithm of zero is minus infinity, and the multiplier passes it on unclamped, so
    // callers have to cope with a silent level.
    EXPECT_EQ(scrVolumeTrackerScale::Multiplier(0, 1, 1.5f), -std::numeric_limits<float>::infinity());
}

struct Bars : ObjectsTest {};

TEST_F(Bars, AHitFlashFadesBackToTheIdleColourAndSilenceLeavesTrackersAlone) {
    auto* row = platform::GameObject::create("Bars")->addComponent<scrBackgroundBars>();
    auto* barObj = spriteObject("bar", row->gameObject());
    auto* bar = barObj->addComponent<scrBgbar>();
    // The bar is entered in the set's list by hand; Flash and Damage below go to the set, not to
    // the bar.
    row->arrBgbars.emplace_back(bar);
    auto* grow = spriteObject("grow")->addComponent<scrVolumeTrackerScale>();
    grow->transform().setLocalScale({2, 2, 1});
    grow->originalScale = {2, 2, 1};
    auto* fade = spriteObject("fade")->addComponent<scrVolumeTrackerFade>();
    frame();
    ColourScheme scheme;
    scheme.colourBarsHit = platform::Color{1, 0, 0, 1};
    scheme.colourBarsIdle = platform::Color{0, 0, 1, 1};
    scheme.colourBarsMiss = platform::Color{0, 1, 0, 1};
    platform::GameObject::create("Look")->addComponent<scrVfx>()->currentColourScheme = scheme;
    auto colour = [&] { return barObj->getComponent<platform::SpriteRenderer>()->color(); };
    run(0.35);  // past the set's own second start-up flash
    row->Flash(BarStatus::hit);
    frame();
    // One frame has already passed, so the fade has begun and the red is only required to be near
    // full.
    EXPECT_GT(colour().r, 0.9f);
    run(0.45);
    expectColor(colour(), scheme.colourBarsIdle);
    row->Damage();
    frame();
    EXPECT_GT(colour().g, 0.9f);
    // The fixture's song is silent: the scale stays, the disc is drawn clear.
    run(0.2);
    EXPECT_EQ(grow->transform().localScale(), (platform::Vec3{2, 2, 1}));
    // Only an upper bound is checked, so a negative alpha counts as clear too.
    EXPECT_LE(fade->getComponent<platform::SpriteRenderer>()->color().a, 0);
}

}  // namespace
}  // namespace zt::test
