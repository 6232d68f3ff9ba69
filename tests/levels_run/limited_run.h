// Runs the shipped zentorra binary under a cap on its address space and a
// deadline, as a player's machine would meet a level built to exhaust it: the
// run must end by itself, not be killed by the deadline or the kernel.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/paths.h"

namespace zt::test {

// AddressSanitizer reserves terabytes of shadow address space up front, so a
// checked build cannot run under the cap; there the cap is left off and the
// plain build's run keeps it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kCheckedBuild = true;
#else
inline constexpr bool kCheckedBuild = false;
#endif
#else
inline constexpr bool kCheckedBuild = false;
#endif

struct LimitedRun {
    int status = -1;         // exit status; -1 when a signal ended it
    int signal = 0;          // the signal that ended it, 0 when it exited
    bool timedOut = false;   // killed at the deadline
    double seconds = 0;
    std::string out, log;
    std::string output() const { return out + log; }
};

inline LimitedRun runLimited(const std::filesystem::path& dataDir, std::vector<std::string> args,
                             rlim_t addressSpaceBytes, int deadlineSeconds) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zentorra";
    fs::create_directories(dataDir, ec);
    const fs::path outFile = dataDir / "run.out", logFile = dataDir / "run.log";
    args.insert(args.begin(), bin.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    LimitedRun r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!kCheckedBuild) {
            const rlimit as{addressSpaceBytes, addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &as);
        }
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int l = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(l, 2);
        ::setenv("ZENTORRA_DATA_DIR", dataDir.c_str(), 1);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    int st = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &st, WNOHANG);
        if (done == pid) break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > deadlineSeconds) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    platform::readFile(outFile.string(), r.out);
    platform::readFile(logFile.string(), r.log);
    return r;
}

}  // namespace zt::test
