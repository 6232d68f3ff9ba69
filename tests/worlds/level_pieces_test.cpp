// The pieces the built-in levels name in worlds.json: each has a builder once
// the game is installed, and levels showing each kind load and are won with
// every press Perfect and nothing logged as an error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "scenes/builtin_levels.h"
#include "scenes/install_game.h"
#include "support/game_run.h"

namespace fs = std::filesystem;

namespace {

TEST(LevelPieces, EveryNamedPieceHasABuilder) {
    zt::platform::Engine::reset();
    zt::installGame();
    std::set<std::string> named;
    for (const auto& [level, info] : zt::scenes::builtinLevels())
        for (const std::string& piece : info.setPieces) {
            named.insert(piece);
            EXPECT_TRUE(zt::scenes::hasSetPiece(piece)) << level << " names \"" << piece << "\"";
        }
    // The worlds do show pieces: bars, scenery and set pieces among them.
    for (const char* kind : {"spectrumBarsBlue", "floatingDiscs", "turningSquares", "butterflyRing", "diamondBurst"})
        EXPECT_TRUE(named.count(kind)) << kind << " is named by no level";
}

struct PieceLevel {
    const char* level;
    const char* shows;
};
void PrintTo(const PieceLevel& c, std::ostream* os) { *os << c.level << " (" << c.shows << ")"; }

// One level per kind of piece: bars with butterflies, scenery with diamonds,
// turning scenery on a plain level, gold bars.
const PieceLevel kLevels[] = {{"3-X", "spectrumBarsBlue"}, {"4-X", "diamondBurst"}, {"2-1", "turningSquares"},
                              {"6-X", "spectrumBarsGold"}};

class LevelWithPieces : public ::testing::TestWithParam<PieceLevel> {};

TEST_P(LevelWithPieces, LoadsAndIsWonAllPerfect) {
    const PieceLevel c = GetParam();
    const auto& levels = zt::scenes::builtinLevels();
    ASSERT_TRUE(levels.count(c.level));
    const auto& pieces = levels.at(c.level).setPieces;
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), c.shows), pieces.end()) << c.level;

    const fs::path data =
        fs::temp_directory_path() / ("zt-pieces-" + std::string(c.shows) + "-" + std::to_string(::getpid())) / "data";
    fs::create_directories(data);
    const zt::test::GameRun r =
        zt::test::runGame(data, {"--headless", "--fixed-step", "0.0166667", "--autoplay", "--scene", c.level});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("result: state (\\w+),.*"))) << r.output();
    const std::string line = m[0];
    EXPECT_EQ(m[1], "Won") << line;
    for (const char* grade : {"TooEarly", "VeryEarly", "EarlyPerfect", "LatePerfect", "VeryLate", "TooLate"})
        EXPECT_NE(line.find(std::string(grade) + " 0"), std::string::npos) << line;
    EXPECT_EQ(r.log.find("[Error]"), std::string::npos) << r.log;
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, LevelWithPieces, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.shows); });

}  // namespace
