// A first start in a fresh data folder, then a second start, as whole processes
// (start-up runs once per process).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::string output;
};

GameRun runGame(const fs::path& dataDir, std::vector<std::string> args) {
    std::error_code ec;
    fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zentorra";
    fs::path log = dataDir.parent_path() / "game.log";
    args.insert(args.begin(), bin.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"ZENTORRA_DATA_DIR=" + dataDir.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ZENTORRA_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    GameRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    zt::platform::readFile(log.string(), r.output);
    return r;
}

TEST(FirstStart, WritesTheFreshSaveFileAndASecondStartReadsItBack) {
    fs::path root = fs::temp_directory_path() / ("zt-first-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path data = root / "data";
    const std::vector<std::string> args = {"--headless", "--frames", "60", "--fixed-step", "0.0166667"};

    GameRun first = runGame(data, args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Version r70, ("), std::string::npos) << first.output;
    std::string saved, golden;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), saved));
    ASSERT_TRUE(zt::platform::readFile(std::string(ZT_SOURCE_DIR) + "/tests/app/golden/fresh_data.sav", golden));
    EXPECT_EQ(saved, golden);

    GameRun second = runGame(data, args);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("Migrated"), std::string::npos) << "the second start reads the saved file";
    std::string again;
    ASSERT_TRUE(zt::platform::readFile((data / "data.sav").string(), again));
    EXPECT_EQ(again, golden);
    fs::remove_all(root);
}

}  // namespace
