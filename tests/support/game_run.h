// Runs the shipped zentorra binary as its own process (start-up runs once per
// process) in a data folder of the test's choosing, and collects its exit
// status, standard output and log.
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
    std::string out;  // standard output: "scene:" and "result:" lines
    std::string log;  // standard error: the log
    std::string output() const { return out + log; }
};

// `extraEnv` entries ("NAME=value") are added to the environment passed on.
inline GameRun runGame(const std::filesystem::path& dataDir, std::vector<std::string> args,
                       const std::vector<std::string>& extraEnv = {}) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zentorra";
    fs::create_directories(dataDir.parent_path(), ec);
    const std::string tag = std::to_string(::getpid());
    fs::path outFile = dataDir.parent_path() / ("game-" + tag + ".out");
    fs::path logFile = dataDir.parent_path() / ("game-" + tag + ".log");
    args.insert(args.begin(), bin.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // getenv takes the first entry of a name: the extra ones go first.
    std::vector<std::string> env(extraEnv.begin(), extraEnv.end());
    env.push_back("ZENTORRA_DATA_DIR=" + dataDir.string());
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ZENTORRA_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    zt::platform::readFile(outFile.string(), r.out);
    zt::platform::readFile(logFile.string(), r.log);
    fs::remove(outFile, ec);
    fs::remove(logFile, ec);
    return r;
}

// The "scene:" lines of a run's output, in order.
inline std::vector<std::string> sceneLines(const std::string& out) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = out.find("scene: ", at)) != std::string::npos) {
        if (at == 0 || out[at - 1] == '\n') {
            size_t end = out.find('\n', at);
            names.push_back(out.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7));
        }
        at += 7;
    }
    return names;
}

}  // namespace zt::test
