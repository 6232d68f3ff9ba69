// A start after a run that died in the middle of a save, as whole processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/instance_lock.h"
#include "platform/core/paths.h"
#include "support/game_run.h"

namespace fs = std::filesystem;

namespace {

TEST(CrashRecovery, TheNextStartDropsTheUnfinishedSaveAndKeepsTheLastWholeOne) {
    fs::path root = fs::temp_directory_path() / ("zt-crash-recovery-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path data = root / "data";
    const std::vector<std::string> args = {"--headless", "--frames", "5", "--fixed-step", "0.0166667"};
    ASSERT_EQ(zt::test::runGame(data, args).status, 0);

    // The last whole save holds progress; the run that died had half of a
    // newer one under its temporary name.
    const std::string whole = "\xEF\xBB\xBF{\n\"calibrationPresets\":[],\n\"version\":70,\n\"currentLevel\":\"3-1\"\n}";
    ASSERT_TRUE(zt::platform::writeFileAtomic((data / "data.sav").string(), whole));
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const fs::path temp = data / ("data.sav.tmp" + std::to_string(dead) + "-4");
    ASSERT_TRUE(zt::platform::writeFileAtomic(temp.string(), whole.substr(0, 30)));

    zt::test::GameRun next = zt::test::runGame(data, args);
    ASSERT_EQ(next.status, 0) << next.log;
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_NE(next.log.find("Removed 1 unfinished save file"), std::string::npos) << next.log;
    EXPECT_EQ(next.log.find("could not be read"), std::string::npos) << next.log;
    std::string saved;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), saved));
    EXPECT_NE(saved.find("\"currentLevel\":\"3-1\""), std::string::npos) << saved;
    fs::remove_all(root);
}

}  // namespace

namespace {

// Two copies on one data folder would each write their whole save from
// memory, the last erasing the other's progress: the second one refuses.
TEST(SecondInstance, ASecondCopyOnTheSameDataFolderSaysSoAndWritesNothing) {
    fs::path root = fs::temp_directory_path() / ("zt-second-instance-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path data = root / "data";
    const std::vector<std::string> args = {"--headless", "--frames", "5", "--fixed-step", "0.0166667"};
    ASSERT_EQ(zt::test::runGame(data, args).status, 0);
    std::string before;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), before));
    fs::remove(data / "prefs.txt");

    {
        zt::platform::InstanceLock running;  // this test stands for the first copy
        ASSERT_EQ(running.acquire(data.string()), zt::platform::InstanceLock::Outcome::Held);
        zt::test::GameRun second = zt::test::runGame(data, args);
        EXPECT_EQ(second.status, 1);
        EXPECT_NE(second.log.find("Zentorra is already running"), std::string::npos) << second.log;
        EXPECT_EQ(second.out.find("scene:"), std::string::npos) << "it never started";
        std::string after;
        ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), after));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(data / "prefs.txt"));
    }
    EXPECT_EQ(zt::test::runGame(data, args).status, 0) << "once the first copy is gone, the game starts";
    fs::remove_all(root);
}

}  // namespace
