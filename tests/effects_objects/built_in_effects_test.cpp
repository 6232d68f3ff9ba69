// Built-in levels place their timed effects on the floors as components: the
// player times them and carries the track colours on from floor to floor.
#include "effects/ffx_change_track.h"
#include "effects/ffx_sprite_effects.h"
#include "levels/custom_level.h"
#include "objects_fixture.h"

namespace zt::test {
namespace {

using platform::Color;

struct BuiltIn : ObjectsTest {
    Color tile(int k) { return lm->floorAt(k)->floorsprite->color(); }
};

TEST_F(BuiltIn, PlacedEffectsAreTimedAndColoursCarryOn) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const Color base = tile(0);
    auto* ct = floorObject(2)->addComponent<ffxChangeTrack>();
    ct->color1 = red;
    ct->color2 = blue;
    ct->colorType = TrackColorType::Stripes;
    auto* rot = place<ffxRotateObjPlus>(3);
    rot->degreeOffset = 180;  // one beat
    rot->duration = 2;        // beats, in component notation
    auto* plain = floorObject(5)->addComponent<ffxChangeTrack>();  // clear colours: the base colour
    CustomLevel::SetFxPlusFromComponents(lm->listFloors, true);

    EXPECT_NEAR(rot->startTime, lm->floorAt(3)->entryTime + 0.5, 1e-6);
    EXPECT_FLOAT_EQ(rot->duration, 1);
    ASSERT_EQ(lm->floorAt(3)->plusEffects.size(), 1u);
    EXPECT_EQ(lm->floorAt(3)->plusEffects[0].get(), rot);

    expectColor(tile(1), base);
    expectColor(tile(2), red);
    expectColor(tile(3), blue);
    expectColor(tile(4), red);
    ASSERT_NE(floorObject(4)->getComponent<ffxChangeTrack>(), nullptr);
    EXPECT_EQ(floorObject(4)->getComponent<ffxChangeTrack>()->colorType, TrackColorType::Stripes);
    EXPECT_EQ(plain->colorType, TrackColorType::Single);
    expectColor(tile(5), base);
    expectColor(tile(6), base);
}

}  // namespace
}  // namespace zt::test
