// The path rebuild of small levels read from files, floor by floor: speeds,
// twirls, turns and entry times, checkpoints, midspins, icons, the carried
// track look and offsets, and the clamping of angle offsets.
#include <cmath>

#include "levels_play/player_fixture.h"
#include "support/still_controller.h"

namespace zt::test {
namespace {

constexpr double kBeat = 0.6;  // seconds per beat at 100 bpm

struct PathRebuildTest : PlayerTest {
    // The level editor's edit mode: a paused play controller in the scene.
    bool editMode = false;
    void load(const std::string& path, const std::vector<std::string>& actions, const std::string& settings = "") {
        build();
        if (editMode) stillController()->paused = true;
        const std::string f = write("level/main.qorvan", LevelText(path, actions, settings));
        ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
        player->SetupConductorWithLevelData();
        player->RemakePath();
    }
    // Beats spent on floor k (its entry to the next floor's), at the level's bpm.
    double beatsOn(int k) const { return (floor(k + 1).entryTime - floor(k).entryTime) / kBeat; }
};

TEST_F(PathRebuildTest, SpeedsTwirlsCheckpointsAndIconsFloorByFloor) {
    load("RRRRRRRRR", {
                          R"({ "floor": 3, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 2 })",
                          R"({ "floor": 4, "eventType": "Twirl" })",
                          R"({ "floor": 5, "eventType": "Checkpoint" })",
                          R"({ "floor": 6, "eventType": "SetSpeed", "speedType": "Bpm", "beatsPerMinute": 150 })",
                          R"({ "floor": 7, "eventType": "Twirl" })",
                          R"({ "floor": 8, "eventType": "Flash" })",
                      });
    ASSERT_EQ(lm->floorCount(), 10);
    struct Row {
        float speed;
        bool ccw;
        FloorIcon icon;
    };
    const Row rows[10] = {
        {1, false, FloorIcon::None},    {1, false, FloorIcon::None},   {1, false, FloorIcon::None},
        {2, false, FloorIcon::Rabbit},  {2, true, FloorIcon::Swirl},   {2, true, FloorIcon::Checkpoint},
        {1.5f, true, FloorIcon::Snail}, {1.5f, false, FloorIcon::Swirl}, {1.5f, false, FloorIcon::Vfx},
        {1.5f, false, FloorIcon::None},
    };
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("floor " + std::to_string(k));
        EXPECT_FLOAT_EQ(floor(k).speed, rows[k].speed);
        EXPECT_EQ(floor(k).isCCW, rows[k].ccw);
        EXPECT_EQ(floor(k).floorIcon, rows[k].icon);
    }
    // A Flash alone on its floor names its type as the floor's event icon.
    EXPECT_EQ(floor(8).eventIcon, int(LevelEventType::Flash));
    // Straight floors take one beat at their own speed; floor 0 adds the countdown.
    EXPECT_NEAR(floor(1).entryTime, 4 * kBeat, 1e-6);
    for (int k = 1; k < 9; ++k) {
        SCOPED_TRACE("floor " + std::to_string(k));
        EXPECT_NEAR(beatsOn(k), 1.0 / rows[k].speed, 1e-5);
    }
    EXPECT_FLOAT_EQ(player->highestBPM, 200.0f);
}

// A right angle takes a quarter turn one way and three quarters the other:
// a twirl on the corner floor swaps the two.
TEST_F(PathRebuildTest, TwirlOnACornerTurnsTheOtherWayRound) {
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        double beats2, beats3;
    };
    const Case cases[] = {
        {"clockwise", {}, 0.5, 1.5},
        {"twirl on floor 2", {R"({ "floor": 2, "eventType": "Twirl" })"}, 1.5, 0.5},
        {"twirl on floor 3", {R"({ "floor": 3, "eventType": "Twirl" })"}, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("RRURRR", c.actions);
        ASSERT_EQ(lm->floorCount(), 7);
        EXPECT_NEAR(floor(2).entryangle, 3 * M_PI / 2, 1e-6);
        EXPECT_NEAR(floor(2).exitangle, 0, 1e-6);
        EXPECT_NEAR(beatsOn(2), c.beats2, 1e-5);
        EXPECT_NEAR(beatsOn(3), c.beats3, 1e-5);
        platform::Engine::reset();
    }
}

TEST_F(PathRebuildTest, MidspinTakesNoTimeAndSurvivesTheEventPass) {
    load("RR!RR", {R"({ "floor": 2, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 2 })"});
    ASSERT_EQ(lm->floorCount(), 6);
    EXPECT_TRUE(floor(2).midSpin);
    EXPECT_FLOAT_EQ(floor(2).speed, 2.0f);
    EXPECT_NEAR(floor(3).entryTime, floor(2).entryTime, 1e-9);
    // Holds have no event in the schema: the pass leaves the floors without one.
    for (int k = 0; k < lm->floorCount(); ++k) EXPECT_LT(floor(k).holdLength, 1);
}

TEST_F(PathRebuildTest, TrackLookOffsetsAndEasesAreCarriedForward) {
    load("RRRRRRRRR",
         {
             R"({ "floor": 2, "eventType": "PositionTrack", "positionOffset": [1, 0], "editorOnly": "Disabled" })",
             R"({ "floor": 3, "eventType": "SetPlanetRotation", "ease": "InOutSine", "easeParts": 2 })",
             R"({ "floor": 4, "eventType": "PositionTrack", "positionOffset": [0, 2], "editorOnly": "Disabled" })",
             R"({ "floor": 5, "eventType": "ColorTrack", "trackColorType": "Stripes", "trackColor": "ff0000", "secondaryTrackColor": "0000ff", "trackStyle": "Neon" })",
             R"({ "floor": 6, "eventType": "PositionTrack", "positionOffset": [5, 5], "editorOnly": "Enabled" })",
         },
         "\t\t\"bpm\": 100, \"pitch\": 100, \"trackColor\": \"00ff00\", \"trackColorType\": \"Single\"");
    const platform::Vec3 offsets[10] = {{0, 0, 0},     {0, 0, 0},     {1.5f, 0, 0}, {1.5f, 0, 0}, {1.5f, 3, 0},
                                        {1.5f, 3, 0}, {1.5f, 3, 0}, {1.5f, 3, 0}, {1.5f, 3, 0}, {1.5f, 3, 0}};
    const platform::Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("floor " + std::to_string(k));
        const scrFloor& f = floor(k);
        EXPECT_NEAR(f.offsetPos.x, offsets[k].x, 1e-5);
        EXPECT_NEAR(f.offsetPos.y, offsets[k].y, 1e-5);
        const platform::Vec3 p = f.transform().position();
        EXPECT_NEAR(p.x, f.startPos.x + offsets[k].x, 1e-5);
        EXPECT_NEAR(p.y, f.startPos.y + offsets[k].y, 1e-5);
        EXPECT_EQ(f.planetEase, k >= 3 ? platform::Ease::InOutSine : platform::Ease::Linear);
        EXPECT_EQ(f.planetEaseParts, k >= 3 ? 2 : 1);
        const platform::Color want = k < 5 ? green : ((k - 5) % 2 == 0 ? red : blue);
        ASSERT_TRUE(f.floorsprite);
        const platform::Color got = f.floorsprite->color();
        EXPECT_NEAR(got.r, want.r, 1e-3);
        EXPECT_NEAR(got.g, want.g, 1e-3);
        EXPECT_NEAR(got.b, want.b, 1e-3);
        EXPECT_EQ(f.styleNum, k >= 5 ? int(TrackStyle::Neon) : int(TrackStyle::Standard));
    }
}

TEST_F(PathRebuildTest, EditorOnlyOffsetShowsInEditModeOnly) {
    editMode = true;
    load("RRRR", {R"({ "floor": 2, "eventType": "PositionTrack", "positionOffset": [2, 0], "editorOnly": "Enabled" })"});
    EXPECT_NEAR(floor(3).offsetPos.x, 3.0f, 1e-5);
}

TEST_F(PathRebuildTest, AngleOffsetsAreClampedToTheFloorsTurn) {
    struct Case {
        const char* name;
        const char* path;
        int floor;
        float offset, want;
    };
    const Case cases[] = {
        {"past a straight floor", "RRRR", 2, 400, 180},
        {"below zero", "RRRR", 2, -20, 0},
        {"inside the turn", "RRRR", 2, 90, 90},
        {"past a quarter turn", "RRURR", 2, 120, 90},
        {"past three quarters", "RRURR", 3, 300, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.path, {R"({ "floor": )" + std::to_string(c.floor) + R"(, "eventType": "Flash", "angleOffset": )" +
                      std::to_string(c.offset) + " }"});
        // The clamped value stays in the level, so saving writes it.
        EXPECT_FLOAT_EQ(player->levelData.levelEvents.at(0)->GetFloat("angleOffset"), c.want);
        platform::Engine::reset();
    }
}

TEST_F(PathRebuildTest, RebuildingTwiceGivesTheSameFloors) {
    load("RRURRRRR", {R"({ "floor": 3, "eventType": "SetHitsound", "hitsound": "Hat", "hitsoundVolume": 50 })",
                      R"({ "floor": 4, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 0.5 })"});
    std::vector<double> times;
    for (int k = 0; k < lm->floorCount(); ++k) times.push_back(floor(k).entryTime);
    player->ApplyEventsToFloors(lm->listFloors);
    player->RemakePath();
    ASSERT_EQ(lm->floorCount(), int(times.size()));
    for (int k = 0; k < lm->floorCount(); ++k) EXPECT_DOUBLE_EQ(floor(k).entryTime, times[size_t(k)]);
    // The hit-sound change sits on its floor once, however often the pass ran.
    EXPECT_EQ(floor(3).gameObject()->getComponents<ffxSetHitsound>().size(), 1u);
    const ffxSetHitsound* hs = floor(3).gameObject()->getComponent<ffxSetHitsound>();
    ASSERT_TRUE(hs);
    EXPECT_EQ(hs->hitSound, HitSound::Hat);
    EXPECT_FLOAT_EQ(hs->volume, 0.5f);
}

TEST(TileReferences, ResolveAgainstTheEventsFloorAndClamp) {
    FloorList floors(12);  // only the count matters
    struct Case {
        const char* text;
        int tileID;
        int want;
    };
    const Case cases[] = {
        {"(-2, ThisTile)", 1, 0}, {"(0, End)", 3, 11}, {"(5, Start)", 9, 5},
        {"(3, ThisTile)", 4, 7},  {"(40, Start)", 0, 11}, {"2, End", 0, 11},
        // Offsets at the ends of the integers, as a level file can hold them.
        {"(2147483647, End)", 5, 11}, {"(2147483647, ThisTile)", 5, 11}, {"(-2147483648, ThisTile)", 3, 0},
        {"(-2147483648, End)", 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomLevel::IDFromTile(CustomLevel::StringToTile(c.text), c.tileID, floors), c.want) << c.text;
}

}  // namespace
}  // namespace zt::test
