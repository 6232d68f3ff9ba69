// Small pieces of the scene's look: the low-quality stand-in for the blizzard
// and the HUD texts' colour from the scene's colour scheme.
#include "core/countdown_hud.h"
#include "core/scr_flash.h"
#include "core/scr_vfx.h"
#include "effects/ffx_filter.h"
#include "objects_fixture.h"
#include "platform/ui/text.h"

namespace zt::test {
namespace {

using platform::Color;

struct Pieces : ObjectsTest {};

TEST_F(Pieces, LowQualityBlizzardFadesTheOverlayOnlyAtLowQuality) {
    const Color snow{0.9f, 0.95f, 1, 0.6f};
    auto* high = place<ffxLowQualityBlizzard>(2);
    high->color = snow;
    high->crotchets = 2;
    auto* low = place<ffxLowQualityBlizzard>(3);
    low->color = snow;
    low->crotchets = 2;
    scrFlash::FlashKill();
    landOn(2);
    expectColor(scrFlash::colorEnd, Color::clear());
    Persistence::SetVisualQuality(VisualQuality::Low);
    landOn(3);
    expectColor(scrFlash::colorEnd, snow);
    EXPECT_FLOAT_EQ(scrFlash::colorduration, 1.0f);  // two beats at 120 bpm
}

TEST_F(Pieces, HudTextsTakeTheSchemesTextColourAndKeepTheirAlpha) {
    auto* look = platform::GameObject::create("Look")->addComponent<scrVfx>();
    auto* go = platform::GameObject::create("Hud");
    auto* text = go->addComponent<platform::ui::Text>();
    text->setColor(Color{1, 1, 1, 0.5f});
    go->addComponent<scrHUDText>();
    look->currentColourScheme.colourText = Color{1, 0.8f, 0, 1};
    frame();
    expectColor(text->color(), Color{1, 0.8f, 0, 0.5f});
    // A text's own highlight stands until the scheme changes again.
    text->setColor(Color{0, 0, 1, 1});
    frame();
    expectColor(text->color(), Color{0, 0, 1, 1});
    look->currentColourScheme.colourText = Color{0, 1, 0, 1};
    frame();
    expectColor(text->color(), Color{0, 1, 0, 1});
}

}  // namespace
}  // namespace zt::test
