// MoveCamera and ShakeScreen events and the level's camera settings, read from
// a level file and turned into camera effects by the level player.
#include "effects/ffx_camera_plus.h"
#include "effects/ffx_shake_screen_plus.h"
#include "levels_play/player_fixture.h"
#include "support/still_controller.h"

namespace zt::test {
namespace {

struct CameraEvents : PlayerTest {
    template <class T>
    std::vector<T*> effectsOn(int k) {
        // Collects the floor's effects of type T in the order they were added. The pointers do not
        // own the effects, so they must not be used once the floor has dropped them.
        std::vector<T*> out;
        for (auto& h : floor(k).plusEffects)
            if (auto* e = dynamic_cast<T*>(h.get())) out.push_back(e);
        return out;
    }
    // The camera text is joined on after a trailing comma, so it must be bare settings with no
    // comma in front. A failed ASSERT_TRUE ends load() but not the test that called it.
    void load(const std::vector<std::string>& actions, const std::string& camera) {
        build();
        const std::string settings =
            "\t\t\"bpm\": 100, \"offset\": 0, \"pitch\": 100, \"songFilename\": \"\",\n" + camera;
        const std::string f = write("level/main.qorvan", LevelText("RRRRRRRR", actions, settings));
        ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
        player->SetupConductorWithLevelData();
        // The effects the tests look at are there after this call, so GCS and controller settings
        // that shape them must be set before it.
        player->RemakePath();
    }
};

TEST_F(CameraEvents, EventsBecomeCameraAndShakeEffectsInWorldUnitsAndSeconds) {
    struct Case {
        float speedRun;
        float moveSeconds, shakeSeconds;
    };
    // One beat is 0.6 s at 100 bpm; floor 2 plays at twice the speed.
    for (const Case c : {Case{1.0f, 0.6f, 0.6f}, Case{1.2f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.speedRun);
        // The speed has to be in place before load(), because the durations are worked out while
        // the level is built.
        GCS::speedTrialMode = c.speedRun != 1.0f;
        GCS::currentSpeedRun = c.speedRun;
        load({R"({ "floor": 2, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 2 })",
              R"({ "floor": 2, "eventType": "MoveCamera", "duration": 2, "relativeTo": "Tile", "position": [1.04, -1.96],
                   "rotation": 45, "zoom": 150, "angleOffset": 90, "ease": "InOutSine", "eventTag": "" })",
              R"({ "floor": 2, "eventType": "ShakeScreen", "duration": 2, "strength": 50, "intensity": 33,
                   "fadeOut": "Disabled", "angleOffset": 0, "eventTag": "" })"},
             "\t\t\"relativeTo\": \"Global\", \"position\": [2, 1], \"rotation\": 10, \"zoom\": 200");
        auto moves = effectsOn<ffxCameraPlus>(2);
        ASSERT_EQ(moves.size(), 1u);
        ffxCameraPlus& m = *moves[0];
        // Two beats at twice the speed last 2 x 0.3 = 0.6 s, and a run at 1.2 shortens that to 0.6
        // / 1.2 = 0.5 s. The shake has the same length in beats and so the same two results.
        EXPECT_NEAR(m.duration, c.moveSeconds, 1e-4);
        // (1.04, -1.96) is read to one decimal: (1.0, -2.0) tiles.
        EXPECT_FLOAT_EQ(m.targetX, 1.5f);
        EXPECT_FLOAT_EQ(m.targetY, -3.0f);
        EXPECT_FLOAT_EQ(m.targetRot, 45);
        EXPECT_FLOAT_EQ(m.targetZoom, 1.5f);
        EXPECT_EQ(m.ease, platform::Ease::InOutSine);
        EXPECT_EQ(m.movementType, CamMovementType::Tile);
        // Half a beat at the floor's speed after its entry, in song time.
        EXPECT_NEAR(m.startTime, floor(2).entryTime + 0.15, 1e-5);
        EXPECT_EQ(m.floorPos, floor(2).transform().position());

        auto shakes = effectsOn<ffxShakeScreenPlus>(2);
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_NEAR(shakes[0]->duration, c.shakeSeconds, 1e-4);
        EXPECT_FLOAT_EQ(shakes[0]->strength, 0.5f);
        EXPECT_FLOAT_EQ(shakes[0]->intensity, 0.33f);
        EXPECT_FALSE(shakes[0]->fadeOut);

        // The starting camera: floor 0, at once, from the camera settings.
        auto start = effectsOn<ffxCameraPlus>(0);
        // Exactly one effect shows that floor 2's move did not land here too.
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0]->startTime, 0);
        EXPECT_EQ(start[0]->duration, 0);
        EXPECT_EQ(start[0]->ease, platform::Ease::Linear);
        // The settings use the same units as the event: (2, 1) tiles become (3.0, 1.5) and a zoom
        // of 200 becomes 2.0.
        EXPECT_FLOAT_EQ(start[0]->targetX, 3.0f);
        EXPECT_FLOAT_EQ(start[0]->targetY, 1.5f);
        EXPECT_FLOAT_EQ(start[0]->targetRot, 10);
        EXPECT_FLOAT_EQ(start[0]->targetZoom, 2.0f);
        EXPECT_EQ(start[0]->movementType, CamMovementType::Global);
        // The starting camera is added after any other effects of floor 0, so it is last in the
        // list.
        EXPECT_EQ(floor(0).plusEffects.back().get(), start[0]);
    }
}

TEST_F(CameraEvents, EditModeMakesNoStartingCamera) {
    build();
    const std::string f = write("level/main.qorvan", LevelText("RRRR", {}));
    ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
    // A paused controller is what makes this edit mode. It must be set before RemakePath, which
    // would otherwise add the starting camera to floor 0.
    test::stillController()->paused = true;
    player->RemakePath();
    EXPECT_TRUE(effectsOn<ffxCameraPlus>(0).empty());
}

}  // namespace
}  // namespace zt::test
