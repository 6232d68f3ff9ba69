// What a floor shows and does beyond its tile: the icons of holds, events and
// multi-planet floors, the pivot snapped onto it, and the letters typing mode
// leaves where a planet lands.
#include <cmath>

#include "core/floor_sprites.h"
#include "core/scr_floor.h"
#include "foundation/level_event_type.h"
#include "foundation/startup.h"
#include "play_fixture.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"

namespace zt::test {
namespace {

struct FloorIcons : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        // The icon art, as the game's display start-up loads it.
        platform::installRenderResourceLoaders();
        FloorSprites::reload();
        QorStartup::LoadLevelEventSprites();
        path = "RRRUUUR";  // floor 3 turns up, floor 6 turns right again
        build();
        ASSERT_TRUE(runUntil([&] { return ctl->waitingForFirstPress; }, 1.0));
    }
    scrFloor& floor(int i) { return *lm->floorAt(i); }
    static const platform::Sprite* icon(scrFloor& f) { return f.iconsprite->sprite().get(); }
    static float iconZ(scrFloor& f) {
        float z = std::fmod(f.iconsprite->transform().eulerAngles().z, 360.0f);
        return z < 0 ? z + 360 : z;
    }
};

// A hold shows its arrow on the held floor and the release mark on the next,
// both pointing along the path out of the held floor.
TEST_F(FloorIcons, AHoldShowsItsArrowAndTheReleaseOnTheNextFloor) {
    const FloorSprites& spr = FloorSprites::get();
    struct Case {
        int hold;
        const platform::Sprite *arrow, *release;
    };
    const Case cases[] = {{0, spr.sprIconHoldArrowShort.get(), spr.sprIconHoldReleaseShort.get()},
                          {3, spr.sprIconHoldArrowLong.get(), spr.sprIconHoldReleaseLong.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        ASSERT_TRUE(c.arrow && c.release);
        floor(3).holdLength = c.hold;
        floor(3).UpdateIconSprite();
        floor(4).UpdateIconSprite();
        EXPECT_EQ(icon(floor(3)), c.arrow);
        EXPECT_EQ(icon(floor(4)), c.release);
        // Floor 3 leaves upward: the arrows (drawn pointing right) turn a quarter anticlockwise.
        EXPECT_NEAR(iconZ(floor(3)), 90, 0.01);
        EXPECT_EQ(floor(5).shownIcon(), FloorIcon::None);
    }
    floor(3).holdLength = -1;
    floor(3).UpdateIconSprite();
    floor(4).UpdateIconSprite();
    EXPECT_EQ(icon(floor(3)), nullptr);
    EXPECT_EQ(icon(floor(4)), nullptr);
}

// The event icons show while play is paused (the editor's view): a floor whose
// events are all of one kind shows that kind's own icon, smaller and tinted.
TEST_F(FloorIcons, EventAndMultiPlanetIcons) {
    const FloorSprites& spr = FloorSprites::get();
    const int flash = int(LevelEventType::Flash);
    ASSERT_TRUE(GCS::levelEventIcons.count(flash));
    struct Case {
        const char* name;
        FloorIcon kind;
        int event;
        bool paused;
        const platform::Sprite* want;
        float scale;
    };
    const Case cases[] = {
        {"one kind of event", FloorIcon::Vfx, flash, true, GCS::levelEventIcons[flash].get(), 0.6f},
        {"mixed events", FloorIcon::Vfx, 0, true, spr.sprIconVfx.get(), 1},
        {"events while playing", FloorIcon::Vfx, flash, false, nullptr, 1},
        {"two planets", FloorIcon::MultiPlanetTwo, 0, false, spr.sprIconMultiPlanetTwo.get(), 1},
        {"three planets", FloorIcon::MultiPlanetThreeMore, 0, false, spr.sprIconMultiPlanetThreeMore.get(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrFloor& f = floor(2);
        f.floorIcon = c.kind;
        f.eventIcon = c.event;
        ctl->paused = c.paused;
        f.UpdateIconSprite();
        EXPECT_EQ(icon(f), c.want);
        EXPECT_FLOAT_EQ(f.iconsprite->transform().localScale().x, c.scale);
        const platform::Color tint = f.iconsprite->color();
        EXPECT_EQ(tint == FloorSprites::vfxIconColor, c.scale != 1);
    }
    ctl->paused = false;
}

TEST_F(FloorIcons, ForceSnapPutsThePivotOnTheFloor) {
    floor(5).ForceSnap();
    const platform::Vec3 at = ctl->chosenplanet->transform().position();
    const platform::Vec3 want = floor(5).transform().position();
    EXPECT_NEAR(at.x, want.x, 1e-5);
    EXPECT_NEAR(at.y, want.y, 1e-5);
}

// In typing mode a landing leaves what was typed that frame, in capitals, on
// the floor; out of it a landing leaves nothing.
TEST_F(FloorIcons, TypingModeLeavesTheTypedLettersOnTheFloor) {
    for (bool typing : {false, true}) {
        SCOPED_TRACE(typing);
        GCS::typingMode = typing;
        ctl->typingLetters.clear();
        platform::Input::textEvent("zen!");
        platform::Input::beginFrame();
        floor(4).LightUp(HitMargin::Perfect);
        ASSERT_EQ(ctl->typingLetters.size(), typing ? 1u : 0u);
        if (!typing) continue;
        platform::Component* letter = ctl->typingLetters[0].get();
        ASSERT_NE(letter, nullptr);
        auto* text = letter->getComponent<platform::TextMesh>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "ZEN!");
        const platform::Vec3 at = letter->transform().position(), want = floor(4).transform().position();
        EXPECT_NEAR(at.x, want.x, 1e-5);
        EXPECT_NEAR(at.y, want.y, 1e-5);
    }
    GCS::typingMode = false;
}

}  // namespace
}  // namespace zt::test
