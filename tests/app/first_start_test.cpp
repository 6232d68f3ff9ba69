// A first start in a fresh data folder, then a second start, as whole processes
// (start-up runs once per process).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "platform/core/paths.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

TEST(FirstStart, WritesTheFreshSaveFileAndASecondStartReadsItBack) {
    // The process id keeps test processes running side by side out of each other's folders, and
    // the removal clears what an earlier process with the same id left behind.
    fs::path root = fs::temp_directory_path() / ("zt-first-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // Only the parent folder is made here; the path of the data folder is handed to the game
    // before this test has put anything in it.
    fs::path data = root / "data";
    const std::vector<std::string> args = {"--headless", "--frames", "60", "--fixed-step", "0.0166667"};

    GameRun first = runGame(data, args);
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_NE(first.log.find("Version r70, ("), std::string::npos) << first.log;
    EXPECT_EQ(first.log.find("Migrated"), std::string::npos) << "an empty data folder has nothing to migrate";
    std::string saved, golden;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), saved));
    ASSERT_TRUE(zt::platform::readFile(std::string(ZT_SOURCE_DIR) + "/tests/app/golden/fresh_data.sav", golden));
    // The whole text is compared, so a change to the fresh save's fields, order or layout needs
    // the golden file changed too.
    EXPECT_EQ(saved, golden);

    GameRun second = runGame(data, args);
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_EQ(second.log.find("Migrated"), std::string::npos) << "the second start reads the saved file";
    std::string again;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), again));
    // Matching the golden file again shows that a second start leaves the save's content as it
    // was.
    EXPECT_EQ(again, golden);
    fs::remove_all(root);
}

}  // namespace
