// Start-up to the first frame, headless: a whole process, as a player starts it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Starts the real game as a child process and waits for it, so each iteration covers process
// creation, start-up, one frame and shutdown. The binary is found relative to the benchmark's own
// executable. The child inherits this environment, including the data folder set for it.
extern char** environ;

namespace {

std::string gameBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // bench_startup lives in build/bench/, the game in build/.
    return (self.parent_path().parent_path() / "zentorra").string();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    std::string bin = gameBinary();
    std::string data = (std::filesystem::temp_directory_path() / ("zt-bench-startup-" + std::to_string(::getpid()))).string();
    setenv("ZENTORRA_DATA_DIR", data.c_str(), 1);
    std::vector<std::string> args = {bin, "--headless", "--frames", "1", "--fixed-step", "0.0166667"};
    // These pointers refer into the strings of args, which must not change while argv is in use;
    // the null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game binary");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit code is meaningful only if the child exited normally, so that is tested first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
    std::filesystem::remove_all(data);
}
// The work happens in the child, so this process's CPU time would miss it.
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
