// Track events of a level file become the track and tile effects: every floor
// carries its track settings, the timeline gets the tile animations, and the
// RecolorTrack, MoveTrack and Checkpoint events become their components with
// converted fields.
#include <algorithm>

#include "effects/ffx_change_track.h"
#include "effects/ffx_checkpoint.h"
#include "effects/ffx_custom_background_plus.h"
#include "effects/ffx_flash.h"
#include "effects/ffx_camera_plus.h"
#include "effects/ffx_move_floor.h"
#include "effects/ffx_recolor.h"
#include "levels_play/player_fixture.h"

namespace zt::test {
namespace {

struct TrackEventsTest : PlayerTest {
    void load(const std::vector<std::string>& actions) {
        build();
        const std::string f = write("level/main.qorvan", LevelText("RRRRRRRRR", actions));
        ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
        player->SetupConductorWithLevelData();
        player->RemakePath();
    }
    template <class T> T* on(int i) { return floor(i).gameObject()->getComponent<T>(); }
    template <class T> int inTimeline() {
        auto& fx = scrVfxPlus::instance()->effects;
        return int(std::count_if(fx.begin(), fx.end(), [](auto& h) { return dynamic_cast<T*>(h.get()) != nullptr; }));
    }
};

TEST_F(TrackEventsTest, AnimateTrackGivesEveryLaterFloorItsTileAnimations) {
    load({R"({ "floor": 4, "eventType": "AnimateTrack", "trackAnimation": "Grow", "beatsAhead": 2,
               "trackDisappearAnimation": "Shrink", "beatsBehind": 1 })"});
    for (int k = 0; k < lm->floorCount(); ++k) {
        SCOPED_TRACE(k);
        auto* ct = on<ffxChangeTrack>(k);
        ASSERT_TRUE(ct) << "every floor carries its track settings";
        EXPECT_EQ(ct->animationType, k >= 4 ? TrackAnimationType::Grow : TrackAnimationType::None);
        if (k >= 4) EXPECT_FLOAT_EQ(ct->tilesAhead, 2);
    }
    player->PrepVfx(true);
    // Floors 4..9 appear; 4..8 leave (the last floor's disappear is spent at once).
    EXPECT_EQ(inTimeline<ffxFloorAppearPlus>(), 6);
    EXPECT_EQ(inTimeline<ffxFloorDisappearPlus>(), 5);
    // Waiting hidden until their time.
    EXPECT_EQ(floor(6).transform().localScale().x, 0);
    EXPECT_EQ(floor(3).transform().localScale().x, 1);
}

TEST_F(TrackEventsTest, RecolorAndMoveTrackFieldsFromTheEvent) {
    load({R"({ "floor": 1, "eventType": "RecolorTrack", "startTile": [-2, "ThisTile"], "endTile": [0, "End"],
               "trackColorType": "Stripes", "trackColor": "ff0000", "secondaryTrackColor": "0000ffff",
               "trackColorAnimDuration": 2, "trackColorPulse": "Forward", "trackPulseLength": 4,
               "trackStyle": "Neon", "angleOffset": 90 })",
          R"({ "floor": 3, "eventType": "MoveTrack", "startTile": [5, "Start"], "endTile": [1, "ThisTile"],
               "duration": 2, "positionOffset": [1, -2], "rotationOffset": 45, "scale": 50, "opacity": 25,
               "ease": "InOutSine" })",
          R"({ "floor": 5, "eventType": "Checkpoint" })"});
    auto* rc = on<ffxRecolorFloorPlus>(1);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->start, 0);
    EXPECT_EQ(rc->end, lm->floorCount() - 1);
    EXPECT_EQ(rc->colorType, TrackColorType::Stripes);
    EXPECT_EQ(rc->color1, (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(rc->color2, (platform::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(rc->colorAnimDuration, 2);
    EXPECT_EQ(rc->pulseType, TrackColorPulse::Forward);
    EXPECT_EQ(rc->pulseLength, 4);
    EXPECT_EQ(rc->style, TrackStyle::Neon);
    EXPECT_NEAR(rc->startTime, floor(1).entryTime + 0.3, 1e-5);  // a quarter turn is half a beat

    auto* mv = on<ffxMoveFloorPlus>(3);
    ASSERT_TRUE(mv);
    EXPECT_EQ(mv->start, 5);
    EXPECT_EQ(mv->end, 4);
    EXPECT_NEAR(mv->duration, 1.2f, 1e-5);  // two beats at 100 bpm
    EXPECT_FLOAT_EQ(mv->targetX, 1.5f);
    EXPECT_FLOAT_EQ(mv->targetY, -3.0f);
    EXPECT_FLOAT_EQ(mv->targetRot, 45);
    EXPECT_FLOAT_EQ(mv->targetScale, 0.5f);
    EXPECT_FLOAT_EQ(mv->targetOpacity, 0.25f);
    EXPECT_EQ(mv->ease, platform::Ease::InOutSine);
    EXPECT_EQ(floor(3).plusEffects.size(), 1u);

    EXPECT_TRUE(on<ffxCheckpoint>(5));
    EXPECT_EQ(floor(5).floorIcon, FloorIcon::Checkpoint);
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// Image backgrounds are made when the timeline is built, with the copies the
// floor's RepeatEvents asks for, and only from that floor's own events.
TEST_F(TrackEventsTest, ImageBackgroundsRepeatOnTheirOwnFloorOnly) {
    load({R"({ "floor": 2, "eventType": "RepeatEvents", "repetitions": 1, "interval": 2, "tag": "x" })",
          R"({ "floor": 2, "eventType": "CustomBackground", "bgImage": "sky.png", "eventTag": "x" })",
          R"({ "floor": 2, "eventType": "CustomBackground", "bgImage": "sea.png", "eventTag": "y" })",
          R"({ "floor": 5, "eventType": "CustomBackground", "bgImage": "sky.png", "eventTag": "x" })",
          R"({ "floor": 6, "eventType": "CustomBackground", "bgImage": "" })"});
    player->PrepVfx(true);
    struct Row {
        int floor;
        std::vector<std::pair<std::string, double>> images;  // file, beats after the floor's entry
    };
    for (const Row& row : {Row{2, {{"sky.png", 0}, {"sky.png", 2}, {"sea.png", 0}}}, Row{5, {{"sky.png", 0}}},
                           Row{6, {}}, Row{3, {}}}) {
        SCOPED_TRACE(row.floor);
        std::vector<ffxCustomBackgroundPlus*> made;
        for (auto* fx : floor(row.floor).gameObject()->getComponents<ffxCustomBackgroundPlus>())
            if (!fx->filePath.empty()) made.push_back(fx);
        ASSERT_EQ(made.size(), row.images.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->filePath, row.images[i].first);
            EXPECT_NEAR(made[i]->startTime, floor(row.floor).entryTime + row.images[i].second * 0.6, 1e-5);
        }
    }
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// A RepeatEvents below its schema range still loads: below 0 it hides the
// floor's events, 0 plays them once, and above 0 adds that many copies.
TEST_F(TrackEventsTest, RepeatsOfZeroOrBelowPlayOnceOrHide) {
    for (const auto& [reps, flashes] : std::vector<std::pair<int, size_t>>{{-1, 0}, {0, 1}, {2, 3}}) {
        SCOPED_TRACE(reps);
        load({R"({ "floor": 3, "eventType": "RepeatEvents", "repetitions": )" + std::to_string(reps) +
                  R"(, "interval": 1, "tag": "a" })",
              R"({ "floor": 3, "eventType": "Flash", "eventTag": "a" })"});
        EXPECT_EQ(floor(3).gameObject()->getComponents<ffxFlashPlus>().size(), flashes);
    }
}

// A camera zoom of 0 stays in the level, but the camera gets 1 %: at 0 the
// view would shrink to nothing.
TEST_F(TrackEventsTest, ACameraZoomOfZeroGivesTheCameraOnePercent) {
    load({R"({ "floor": 3, "eventType": "MoveCamera", "zoom": 0 })",
          R"({ "floor": 4, "eventType": "MoveCamera", "zoom": 250 })"});
    EXPECT_EQ(player->levelData.levelEvents[0]->GetInt("zoom"), 0);
    for (const auto& [k, zoom] : std::vector<std::pair<int, float>>{{3, 0.01f}, {4, 2.5f}}) {
        auto* cam = on<ffxCameraPlus>(k);
        ASSERT_TRUE(cam) << k;
        EXPECT_FLOAT_EQ(cam->targetZoom, zoom) << k;
    }
}

}  // namespace
}  // namespace zt::test
