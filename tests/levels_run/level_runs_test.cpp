// Level files played by the shipped game, headless with --autoplay: levels
// holding what this version cannot use, and levels built to take it down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "levels_run/limited_run.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kTwoGigabytes = rlim_t(2) * 1024 * 1024 * 1024;

struct LevelRunTest : ::testing::Test {
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zt-level-runs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string writeLevel(const std::string& name, const std::string& text) const {
        const fs::path p = root / name / "main.qorvan";
        fs::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p.string();
    }

    LimitedRun play(const std::string& name, const std::string& level) const {
        return runLimited(root / ("data-" + name), {"--headless", "--fixed-step", "0.0166667", "--autoplay", level},
                          kTwoGigabytes, 60);
    }
};

std::string Level(const std::string& path, const std::string& settings, const std::string& actions) {
    return "{\"pathData\": \"" + path + "\", \"settings\": {\"version\": 2, \"bpm\": 240, \"songFilename\": \"\"" +
           settings + "}, \"actions\": [" + actions + "]}";
}

TEST_F(LevelRunTest, ALevelWithAnUnknownTypeAndAFloorlessActionIsWon) {
    const std::string level =
        writeLevel("kept", Level("RRRRRRRR", "",
                                 R"({"floor": 2, "eventType": "Spin", "turns": [1, 2.5]}, {"eventType": "Twirl"},)"
                                 R"({"floor": 4, "eventType": "Flash", "startColor": 12})"));
    const LimitedRun r = play("kept", level);
    EXPECT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.out.find("result: state Won"), std::string::npos) << r.output();
    EXPECT_NE(r.log.find("\"Spin\", which this game does not know"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace zt::test
