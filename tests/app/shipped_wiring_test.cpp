// Features a player meets only once the game installs them, seen through the
// shipped binary: custom-level results and the saved global volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "support/game_run.h"

namespace fs = std::filesystem;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

const std::string kLevel = std::string(ZT_SOURCE_DIR) + "/assets/levels/01-first-light/main.qorvan";

fs::path freshRoot(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("zt-wiring-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    return root;
}

void writeSave(const fs::path& data, const std::string& json) {
    ASSERT_TRUE(zt::platform::writeFileAtomic((data / "data.sav").string(), json));
}

GameRun playLevel(const fs::path& data, const fs::path& wav) {
    return runGame(data, {"--headless", "--fixed-step", "0.0166667", "--autoplay", "--audio-out", wav.string(), kLevel});
}

double rms(const fs::path& wav) {
    std::string bytes;
    if (!zt::platform::readFile(wav.string(), bytes) || bytes.size() <= 44) return 0;
    double sum = 0;
    size_t n = (bytes.size() - 44) / 2;
    for (size_t i = 0; i < n; ++i) {
        int16_t s = int16_t(uint8_t(bytes[44 + 2 * i]) | (uint8_t(bytes[45 + 2 * i]) << 8));
        sum += double(s) * s;
    }
    return std::sqrt(sum / double(n));
}

TEST(ShippedGame, AWonCustomLevelSavesItsResultsUnderItsHashAndLeavesTheCurrentLevel) {
    fs::path root = freshRoot("custom");
    writeSave(root / "data", R"({"version":70,"currentLevel":"2-3"})");
    GameRun r = playLevel(root / "data", root / "mix.wav");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_NE(r.output.find("result: state Won"), std::string::npos) << r.output;
    std::string saved;
    ASSERT_TRUE(zt::platform::readFile((root / "data" / "data.sav").string(), saved));
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("CustomWorld_[0-9a-f]{32}_Completion":1\b)"))) << saved;
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("CustomWorld_[0-9a-f]{32}_Accuracy":1\.)"))) << saved;
    EXPECT_NE(saved.find(R"("currentLevel":"2-3")"), std::string::npos) << "the editor scene never writes it: " << saved;
    fs::remove_all(root);
}

TEST(ShippedGame, TheSavedGlobalVolumeSetsTheLoudnessOfTheMix) {
    fs::path loud = freshRoot("volume10"), quiet = freshRoot("volume2");
    writeSave(loud / "data", R"({"version":70,"globalVolume":10})");
    writeSave(quiet / "data", R"({"version":70,"globalVolume":2})");
    ASSERT_EQ(playLevel(loud / "data", loud / "mix.wav").status, 0);
    ASSERT_EQ(playLevel(quiet / "data", quiet / "mix.wav").status, 0);
    const double a = rms(loud / "mix.wav"), b = rms(quiet / "mix.wav");
    ASSERT_GT(a, 100.0) << "the level is heard at the default volume";
    // The listener follows 0.5 x (volume / 10)^2: step 2 is a 25th of step 10 in amplitude.
    EXPECT_NEAR(b / a, 0.04, 0.004);
    fs::remove_all(loud);
    fs::remove_all(quiet);
}

}  // namespace
