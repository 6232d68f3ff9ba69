// The metronome and the benchmark as the shipped game offers them: a click on
// every beat of an example level's song, and a resolution search that ends
// with its figure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-timing-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / name;
}

const std::string kFirstLevel = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";

// The left channel of a 16-bit stereo WAV.
std::vector<int> leftChannel(const fs::path& p) {
    std::string bytes;
    platform::readFile(p.string(), bytes);
    std::vector<int> out;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
        int16_t s;
        std::memcpy(&s, bytes.data() + i, 2);
        out.push_back(s);
    }
    return out;
}

}  // namespace

// Two runs of the same autoplayed level, with and without the metronome, mix
// the same sound but for the clicks: their difference holds the clicks alone.
// Every click starts one beat (0.6 s at 100 bpm) after the last, the first on
// the first countdown hi-hat, the level's first sound.
TEST(Metronome, ClicksOnEveryBeatOfTheLevelsSong) {
    const fs::path with = scratch("with.wav"), without = scratch("without.wav");
    for (const auto& [wav, extra] : {std::pair{with, true}, std::pair{without, false}}) {
        std::vector<std::string> args = {"--headless", "--fixed-step", "0.016666", "--autoplay", "--frames", "900",
                                         "--audio-out", wav.string(), kFirstLevel};
        if (extra) args.insert(args.begin(), "--metronome");
        test::GameRun r = test::runGame(scratch("data"), args);
        ASSERT_EQ(r.status, 0) << r.output();
    }
    const std::vector<int> a = leftChannel(with), b = leftChannel(without);
    ASSERT_GT(b.size(), size_t(48000 * 10));
    size_t firstSound = 0;
    while (firstSound < b.size() && std::abs(b[firstSound]) < 200) ++firstSound;

    std::vector<long> onsets;
    long lastLoud = -1000000;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (std::abs(a[i] - b[i]) <= 300) continue;
        if (long(i) - lastLoud > 48000 / 5) onsets.push_back(long(i));
        lastLoud = long(i);
    }
    ASSERT_GE(onsets.size(), size_t(20));
    const long beat = 48000 * 60 / 100;
    const long tolerance = 48000 * 3 / 1000;
    EXPECT_LE(std::abs(onsets[0] - long(firstSound)), tolerance);
    for (size_t k = 0; k < onsets.size(); ++k)
        EXPECT_LE(std::abs(onsets[k] - (onsets[0] + long(k) * beat)), tolerance) << "click " << k;
}

// Under a fixed step of a sixtieth the level plays at 60 frames a second: the
// full resolution passes at the first measurement and the search ends there.
TEST(Benchmark, RunsAndLogsTheResolutionItSettlesOn) {
    test::GameRun r = test::runGame(scratch("data-bench"), {"--headless", "--fixed-step", "0.016666", "--benchmark",
                                                            "--frames", "200", kFirstLevel});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Benchmark complete! Your resolution has been set to 100%"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("averageFPS: 6"), std::string::npos) << r.log;
}
