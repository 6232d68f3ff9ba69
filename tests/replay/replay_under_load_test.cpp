// A run under --fixed-step is the harness's replay: the same command must give
// the same result line, picture and mix to the byte whether it runs alone or
// beside others on a machine with every core busy. Each run has its own data
// folder, as a saved offset or progress from another run would rightly change
// what is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/paths.h"
#include "support/game_run.h"

namespace fs = std::filesystem;

namespace {

struct Replay {
    std::string result, picture, mix;
};

Replay play(const fs::path& dir) {
    fs::remove_all(dir);
    // A boss level with effects, scenery and checkpoints, far enough in for
    // the camera, the timeline and a few dozen landings to have run.
    zt::test::GameRun r = zt::test::runGame(
        dir / "data", {"--headless", "--fixed-step", "0.0166667", "--frames", "900", "--size", "320x180", "--scene",
                       "3-X", "--autoplay", "--screenshot", (dir / "shot.png").string(), "--audio-out",
                       (dir / "mix.wav").string()});
    Replay out;
    const size_t at = r.out.find("result: ");
    if (at != std::string::npos) out.result = r.out.substr(at, r.out.find('\n', at) - at);
    zt::platform::readFile((dir / "shot.png").string(), out.picture);
    zt::platform::readFile((dir / "mix.wav").string(), out.mix);
    return out;
}

TEST(ReplayUnderLoad, AFixedStepRunIsTheSameToTheByteAloneAndBesideOthersOnABusyMachine) {
    const fs::path root = fs::temp_directory_path() / ("zt-replay-" + std::to_string(::getpid()));
    const Replay alone = play(root / "alone");
    ASSERT_NE(alone.result, "") << "the run reports its result";
    ASSERT_GT(alone.picture.size(), 1000u);
    ASSERT_GT(alone.mix.size(), 1000000u);

    // Half the cores spinning (the rest of the suite runs beside this test), and
    // eight copies at once competing with each other.
    std::atomic<bool> stop{false};
    std::vector<std::thread> burners;
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency() / 2);
    for (unsigned i = 0; i < cores; ++i)
        burners.emplace_back([&] {
            volatile double x = 1;
            while (!stop.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
        });
    constexpr int kCopies = 8;
    std::vector<Replay> loaded(kCopies);
    std::vector<std::thread> runs;
    for (int i = 0; i < kCopies; ++i)
        runs.emplace_back([&, i] { loaded[size_t(i)] = play(root / ("busy" + std::to_string(i))); });
    for (auto& t : runs) t.join();
    stop = true;
    for (auto& t : burners) t.join();

    for (int i = 0; i < kCopies; ++i) {
        EXPECT_EQ(loaded[size_t(i)].result, alone.result) << "copy " << i;
        EXPECT_TRUE(loaded[size_t(i)].picture == alone.picture) << "copy " << i << ": the last frame differs";
        EXPECT_TRUE(loaded[size_t(i)].mix == alone.mix) << "copy " << i << ": the mix differs";
    }
    fs::remove_all(root);
}

}  // namespace
