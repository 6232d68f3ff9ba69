// The Flash level event, read from a level file and turned into a timed flash
// by the level player: colours with their opacities, the plane, the duration
// in seconds at the floor's tempo and the start time from the angle offset.
#include "effects/ffx_flash.h"
#include "levels_play/player_fixture.h"

namespace zt::test {
namespace {

struct FlashEvent : PlayerTest {
    std::vector<ffxFlashPlus*> flashesOn(int k) {
        std::vector<ffxFlashPlus*> out;
        for (auto& h : floor(k).plusEffects)
            if (auto* e = dynamic_cast<ffxFlashPlus*>(h.get())) out.push_back(e);
        return out;
    }
};

TEST_F(FlashEvent, BecomesAFlashWithOpacitiesPlaneAndSeconds) {
    build();
    // 100 bpm: 0.6 s a beat; floor 2 plays at twice the speed.
    const std::string f = write(
        "level/main.qorvan",
        LevelText("RRRRRRRR",
                  {R"({ "floor": 2, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 2 })",
                   R"({ "floor": 2, "eventType": "Flash", "duration": 2, "plane": "Foreground", "startColor": "ff0000",
                        "startOpacity": 80, "endColor": "0000ff", "endOpacity": 25, "angleOffset": 90, "eventTag": "" })",
                   R"({ "floor": 3, "eventType": "Flash", "duration": 1, "plane": "Background", "startColor": "ffffff",
                        "startOpacity": 100, "endColor": "ffffff", "endOpacity": 0, "angleOffset": 0, "eventTag": "" })"}));
    ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
    player->SetupConductorWithLevelData();
    player->RemakePath();

    auto a = flashesOn(2);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR(a[0]->duration, 0.6f, 1e-4);
    EXPECT_TRUE(a[0]->FG);
    EXPECT_FLOAT_EQ(a[0]->startColor.r, 1);
    EXPECT_FLOAT_EQ(a[0]->startColor.a, 0.8f);
    EXPECT_FLOAT_EQ(a[0]->endColor.b, 1);
    EXPECT_FLOAT_EQ(a[0]->endColor.a, 0.25f);
    EXPECT_NEAR(a[0]->startTime, floor(2).entryTime + 0.15, 1e-5);  // half a beat at the floor's speed

    auto b = flashesOn(3);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0]->FG);
    EXPECT_FLOAT_EQ(b[0]->endColor.a, 0);
    EXPECT_NEAR(b[0]->duration, 0.3f, 1e-4);
}

}  // namespace
}  // namespace zt::test
