// Runs the shipped zentorra binary as its own process (start-up runs once per
// process) with a data folder of the test's, its output collected.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"

extern char** environ;

namespace zt::test {

struct GameRun {
    int status = -1;
    std::string output;
};

// `extraEnv` entries ("NAME=value") are added to the environment passed on.
inline GameRun runGame(const std::filesystem::path& dataDir, std::vector<std::string> args,
                       const std::vector<std::string>& extraEnv = {}) {
    std::error_code ec;
    std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zentorra";
    std::filesystem::path log = dataDir.parent_path() / "game.log";
    args.insert(args.begin(), bin.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"ZENTORRA_DATA_DIR=" + dataDir.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ZENTORRA_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    // getenv takes the first entry of a name: the extra ones go first.
    env.insert(env.begin(), extraEnv.begin(), extraEnv.end());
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

}  // namespace zt::test
