// A scene reset puts the level's background back with the parallax its load
// gave: the level's own values while the inspector row is on, none while off.
#include <filesystem>

#include "effects/custom_background.h"
#include "effects/scr_parallax.h"
#include "foundation/gcs.h"
#include "levels/level_event_info.h"
#include "player_fixture.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

// Loads a level with a background image and parallax [50, 20], then runs the same steps with the
// inspector row on and off. Each pass builds the background, overwrites its multipliers as play
// would, and asks SetStartingBG to restore them. The row is looked up in the shared settings
// table, so its switch must be set before SetBackground and put back at the end.
struct BackgroundReset : PlayerTest {};

TEST_F(BackgroundReset, TheStartingBackgroundHonoursTheParallaxSwitch) {
    build();
    std::filesystem::create_directories(dir / "level");
    std::filesystem::copy_file(std::filesystem::path(ZT_SOURCE_DIR) / "tests/app/fixtures/images/bg2.png",
                               dir / "level" / "bg2.png");
    const std::string f = write("level/main.qorvan",
                                LevelText("RRRR", {},
                                          "\t\t\"bpm\": 100, \"offset\": 0, \"pitch\": 100, \"songFilename\": \"\", "
                                          "\"bgImage\": \"bg2.png\", \"parallax\": [50, 20]"));
    ASSERT_TRUE(player->LoadLevel(f)) << player->lastLoadResult.message;
    auto info = FindInfo(GCS::settingsInfo, "BackgroundSettings");
    ASSERT_TRUE(info);
    std::shared_ptr<PropertyInfo> row;
    for (const auto& [name, p] : info->propertiesInfo)
        if (name == "parallax") row = p;
    ASSERT_TRUE(row);

    struct Case { bool enabled; float x, y; };
    // Percentages become factors: 50 and 20 give 0.5 and 0.2. With the row off both factors are 1.
    for (const Case c : {Case{true, 0.5f, 0.2f}, Case{false, 1, 1}}) {
        SCOPED_TRACE(c.enabled);
        row->isEnabled = c.enabled;
        player->SetBackground();
        scrCustomBackgroundSprite* bg = player->custBG.get();
        ASSERT_TRUE(bg && bg->parallax && bg->baseSprite);
        const float loadX = bg->parallax->multiplier_x, loadY = bg->parallax->multiplier_y;
        // Neither case expects 7, so a reset that does nothing fails both.
        bg->parallax->multiplier_x = bg->parallax->multiplier_y = 7;  // play moved it on
        player->SetStartingBG();
        EXPECT_FLOAT_EQ(bg->parallax->multiplier_x, c.x);
        EXPECT_FLOAT_EQ(bg->parallax->multiplier_y, c.y);
        EXPECT_FLOAT_EQ(loadX, c.x);
        EXPECT_FLOAT_EQ(loadY, c.y);
    }
    // The row outlives this test, and later ones in the same process would otherwise see it off.
    row->isEnabled = true;
}

}  // namespace
}  // namespace zt::test
