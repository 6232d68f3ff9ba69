// The built-in worlds through the shipped binary: every level is won with
// every press Perfect, every world's speed trial at its aim is won, a win is
// saved, and the level files differ from one another and bring each world an
// idea of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/json/reader.h"
#include "support/game_run.h"
#include "support/level_times.h"

namespace fs = std::filesystem;
namespace json = zt::platform::json;
using zt::test::runGame;

namespace {

struct World {
    const char* key;
    int levels;
    double trialAim;
};

// The world table's keys, level counts and speed-trial aims, in order.
const World kWorlds[] = {{"1", 7, 1.5},  {"2", 4, 1.5},  {"3", 7, 1.5},  {"4", 6, 1.5},  {"5", 5, 1.5},
                         {"6", 5, 1.1},  {"7", 6, 1.3},  {"8", 9, 1.3},  {"9", 6, 1.3},  {"10", 9, 1.2},
                         {"11", 7, 1.2}, {"12", 7, 1.2}, {"B", 2, 0.0},  {"XF", 4, 1.3}, {"XO", 3, 1.0},
                         {"XC", 6, 1.2}, {"XH", 4, 1.2}, {"PA", 2, 1.3}, {"XT", 9, 0.9}, {"XR", 4, 1.3}};

std::vector<std::string> levelsOf(const World& w) {
    std::vector<std::string> out;
    for (int n = 1; n < w.levels; ++n) out.push_back(std::string(w.key) + "-" + std::to_string(n));
    out.push_back(std::string(w.key) + "-X");
    return out;
}

std::vector<std::string> allLevels() {
    std::vector<std::string> out;
    for (const World& w : kWorlds)
        for (auto& l : levelsOf(w)) out.push_back(l);
    return out;
}

fs::path freshData(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("zt-worlds-" + name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "data");
    return root / "data";
}

fs::path worldsDir() { return fs::path("assets") / "levels" / "worlds"; }

json::Value readLevel(const std::string& level) {
    json::ReadResult read = json::readFile((worldsDir() / level / "main.qorvan").string());
    EXPECT_TRUE(read.value.isObject()) << level;
    return read.value;
}

std::string testName(const std::string& level) {
    std::string s;
    for (char c : level) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

// "result: state Won, ..., Perfect 53, ..." with no grade but Perfect above 0.
void expectAllPerfectWin(const zt::test::GameRun& r, const std::string& what) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("result: state (\\w+),.*"))) << what << ": no result line\n"
                                                                                    << r.output();
    const std::string line = m[0];
    EXPECT_EQ(m[1], "Won") << what << ": " << line;
    for (const char* grade : {"TooEarly", "VeryEarly", "EarlyPerfect", "LatePerfect", "VeryLate", "TooLate"})
        EXPECT_NE(line.find(std::string(grade) + " 0"), std::string::npos) << what << ": " << line;
    EXPECT_EQ(r.status, 0) << what;
}

std::vector<std::string> kGameArgs(const std::string& level) {
    // A 60 Hz step keeps every automatic press inside the Perfect window.
    return {"--headless", "--fixed-step", "0.0166667", "--autoplay", "--scene", level};
}

class EveryLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLevel, IsWonWithEveryPressPerfect) {
    const std::string level = GetParam();
    const zt::test::GameRun r = runGame(freshData(testName(level)), kGameArgs(level));
    expectAllPerfectWin(r, level);
    for (const char* bad : {"[Error]", "[Exception]", "[Assert]", "[Warning]"})
        EXPECT_EQ(r.log.find(bad), std::string::npos) << level << "\n" << r.log;
}

INSTANTIATE_TEST_SUITE_P(Worlds, EveryLevel, ::testing::ValuesIn(allLevels()),
                         [](const auto& info) { return testName(info.param); });

class SpeedTrial : public ::testing::TestWithParam<World> {};

TEST_P(SpeedTrial, IsWonAtItsAim) {
    const World w = GetParam();
    const std::string boss = std::string(w.key) + "-X";
    std::vector<std::string> args = kGameArgs(boss);
    args.insert(args.begin(), {"--speed-trial", std::to_string(w.trialAim)});
    const zt::test::GameRun r = runGame(freshData("trial-" + testName(boss)), args);
    expectAllPerfectWin(r, boss + " at " + std::to_string(w.trialAim));
}

std::vector<World> trialWorlds() {
    std::vector<World> out;
    for (const World& w : kWorlds)
        if (w.trialAim > 0) out.push_back(w);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Worlds, SpeedTrial, ::testing::ValuesIn(trialWorlds()),
                         [](const auto& info) { return "World" + testName(info.param.key); });

// A won level is saved as tutorial progress, a won boss level as the world's
// completion, accuracy and attempts, a won speed trial as its multiplier.
TEST(BuiltinProgress, WinsAreSaved) {
    const fs::path data = freshData("progress");
    expectAllPerfectWin(runGame(data, kGameArgs("2-1")), "2-1");
    expectAllPerfectWin(runGame(data, kGameArgs("2-X")), "2-X");
    std::vector<std::string> trial = kGameArgs("2-X");
    trial.insert(trial.begin(), {"--speed-trial", "1.5"});
    expectAllPerfectWin(runGame(data, trial), "2-X at 1.5");
    json::ReadResult read = json::readFile((data / "data.sav").string());
    ASSERT_TRUE(read.value.isObject()) << "no save file in " << data;
    const json::Value& save = read.value;
    // World "2" has index 1, written with two digits.
    EXPECT_EQ(save["tutorialProgress01"].asInt(0), 1);
    EXPECT_DOUBLE_EQ(save["percentCompletion01"].asDouble(0), 1.0);
    EXPECT_GT(save["bestPercentAccuracy01"].asDouble(0), 1.0);
    EXPECT_EQ(save["worldAttempts01"].asInt(0), 2);
    EXPECT_NEAR(save["bestSpeedMultiplier01"].asDouble(0), 1.5, 1e-4);
    EXPECT_EQ(save["currentLevel"].asString(), "2-X");
}

// A press after a win travels on: to the world's next level, or from the boss
// level back to the level select.
TEST(BuiltinTravel, APressAfterTheWinTravelsOn) {
    struct Case {
        const char* level;
        double pressAt;  // seconds: after the level is won
        const char* next;
    };
    for (const Case& c : {Case{"1-1", 70, "1-2"}, Case{"1-6", 90, "1-X"}, Case{"2-X", 110, "scnMobileMenu"}}) {
        const fs::path data = freshData(std::string("travel-") + testName(c.level));
        const fs::path script = data.parent_path() / "travel.txt";
        ASSERT_TRUE(zt::platform::writeFileAtomic(script.string(), std::to_string(c.pressAt) + " key Space\n"));
        std::vector<std::string> args = kGameArgs(c.level);
        args.insert(args.begin(), {"--input", script.string(), "--frames", std::to_string(int(c.pressAt * 60) + 300)});
        const zt::test::GameRun r = runGame(data, args);
        const std::vector<std::string> scenes = zt::test::sceneLines(r.out);
        ASSERT_FALSE(scenes.empty()) << r.output();
        EXPECT_EQ(scenes.front(), c.level);
        EXPECT_EQ(scenes.back(), c.next) << c.level << "\n" << r.out;
    }
}

using zt::test::FloorTime;

std::vector<FloorTime> songToolTimes(const std::string& level) {
    EXPECT_TRUE(fs::exists(zt::test::songTool())) << zt::test::songTool();
    return zt::test::songToolTimes(worldsDir() / level / "main.qorvan");
}

// One press per floor from floor 1 up to `last`; a midspin floor is passed
// with the press that lands on the floor after it.
std::string pressesUpTo(const std::vector<FloorTime>& times, int last) {
    std::string out;
    for (const FloorTime& t : times)
        if (t.floor >= 1 && t.floor <= last && !t.midspin) out += std::to_string(t.entry) + "\n";
    return out;
}

// A fall after a checkpoint, then a press: the level's scene is loaded again
// and play resumes at the checkpoint. The presses are the exact floor times the
// song tool reports, up to a few floors past the first checkpoint.
TEST(BuiltinCheckpoint, ARetryAfterAFallStartsAtTheCheckpoint) {
    const std::string level = "11-1";
    const json::Value data = readLevel(level);
    int checkpoint = -1;
    for (const json::Value& a : data["actions"].items())
        if (a["eventType"].asString() == "Checkpoint") {
            checkpoint = int(a["floor"].asInt());
            break;
        }
    ASSERT_GT(checkpoint, 0);

    const fs::path dataDir = freshData("checkpoint");
    const fs::path presses = dataDir.parent_path() / "presses.txt", input = dataDir.parent_path() / "retry.txt";
    ASSERT_TRUE(zt::platform::writeFileAtomic(presses.string(), pressesUpTo(songToolTimes(level), checkpoint + 6)));
    // Well after the fall: the press that retries.
    ASSERT_TRUE(zt::platform::writeFileAtomic(input.string(), "60 key Space\n"));
    const zt::test::GameRun r =
        runGame(dataDir, {"--headless", "--fixed-step", "0.0166667", "--presses", presses.string(), "--input",
                          input.string(), "--frames", "6000", "--scene", level});
    EXPECT_EQ(zt::test::sceneLines(r.out), (std::vector<std::string>{level, level})) << r.output();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("floors (\\d+)/\\d+.*Perfect (\\d+), LatePerfect"))) << r.out;
    // The second attempt got past the checkpoint with only the presses after it.
    EXPECT_GE(std::stoi(m[1]), checkpoint) << r.out;
    EXPECT_LT(std::stoi(m[2]), checkpoint / 2) << r.out;
}

// A hold keeps the planet circling its floor for two beats a unit: a player
// pressing on the song's floor times (holds counted as the song tool counts
// them) presses every floor Perfect, holds included. The levels: the world
// that brings holds in, a two-unit hold, and holds between speed changes.
TEST(BuiltinHolds, PressesOnTheSongsFloorTimesAreAllPerfect) {
    for (const char* level : {"7-1", "8-3", "10-6"}) {
        const std::vector<FloorTime> times = songToolTimes(level);
        ASSERT_GT(times.size(), 10u) << level;
        int holds = 0;
        for (const FloorTime& t : times) holds += t.hold > 0;
        EXPECT_GT(holds, 0) << level << " has no hold";
        const fs::path data = freshData(std::string("holds-") + testName(level));
        const fs::path presses = data.parent_path() / "presses.txt";
        ASSERT_TRUE(zt::platform::writeFileAtomic(presses.string(), pressesUpTo(times, times.back().floor)));
        expectAllPerfectWin(runGame(data, {"--headless", "--fixed-step", "0.0166667", "--presses", presses.string(),
                                           "--scene", level}),
                            level);
    }
}

// --- the level files themselves ---

// Absolute letters: directions in degrees counter-clockwise from screen-right.
const std::map<char, double> kLetters = {{'R', 0},   {'p', 15},  {'J', 30},  {'E', 45},  {'T', 60},  {'o', 75},
                                         {'U', 90},  {'q', 105}, {'G', 120}, {'Q', 135}, {'H', 150}, {'W', 165},
                                         {'L', 180}, {'x', 195}, {'N', 210}, {'Z', 225}, {'F', 240}, {'V', 255},
                                         {'D', 270}, {'Y', 285}, {'B', 300}, {'C', 315}, {'M', 330}, {'A', 345}};
// Relative letters: the clockwise turn they give.
const std::map<char, double> kRelative = {{'5', 108}, {'6', 252}, {'7', 900.0 / 7}, {'8', 360 - 900.0 / 7},
                                          {'9', 210}, {'h', 120}, {'j', 240},       {'t', 60},
                                          {'y', 300}};

// What a level asks of the player: the letters, the turns (degrees clockwise)
// it takes, its event types and the speed multipliers it sets.
std::set<std::string> ideasOf(const json::Value& level) {
    std::set<std::string> out;
    const std::string path = level["pathData"].asString();
    double heading = 0;
    for (char c : path) {
        out.insert(std::string("letter ") + c);
        double next = heading;
        if (auto a = kLetters.find(c); a != kLetters.end())
            next = a->second;
        else if (auto r = kRelative.find(c); r != kRelative.end())
            next = heading + 180 - r->second;
        else if (c == '!')
            next = heading + 180;
        const double turn = std::fmod(std::fmod(heading + 180 - next, 360) + 360, 360);
        out.insert("turn " + std::to_string(int(std::lround(turn)) % 360));
        heading = next;
    }
    for (const json::Value& a : level["actions"].items()) {
        const std::string type = a["eventType"].asString();
        out.insert("event " + type);
        if (type == "SetSpeed")
            out.insert(a["speedType"].asString() == "Bpm"
                           ? "tempo change"
                           : "multiplier " + std::to_string(a["bpmMultiplier"].asDouble()));
    }
    return out;
}

TEST(BuiltinLevelFiles, NoTwoShareAPath) {
    std::map<std::string, std::string> seen;
    for (const std::string& level : allLevels()) {
        const std::string path = readLevel(level)["pathData"].asString();
        ASSERT_FALSE(path.empty()) << level;
        auto [it, fresh] = seen.emplace(path, level);
        EXPECT_TRUE(fresh) << level << " has the path of " << it->second;
    }
}

// The levels the index lists with holds (level files carry none).
std::set<std::string> levelsWithHolds() {
    std::set<std::string> out;
    json::ReadResult index = json::readFile((worldsDir() / "worlds.json").string());
    for (const json::Value& entry : index.value["levels"].items())
        if (!entry["holds"].items().empty()) out.insert(entry["name"].asString());
    return out;
}

TEST(BuiltinLevelFiles, EachWorldBringsANewIdea) {
    const std::set<std::string> holding = levelsWithHolds();
    std::set<std::string> before;
    for (const World& w : kWorlds) {
        std::set<std::string> mine;
        for (const std::string& level : levelsOf(w)) {
            for (const std::string& idea : ideasOf(readLevel(level))) mine.insert(idea);
            if (holding.count(level)) mine.insert("hold");
        }
        std::vector<std::string> fresh;
        for (const std::string& idea : mine)
            if (!before.count(idea)) fresh.push_back(idea);
        EXPECT_FALSE(fresh.empty()) << "world " << w.key << " uses nothing the worlds before it did not";
        before.insert(mine.begin(), mine.end());
    }
}

// Floor centres as the game lays them: floor 0 at the origin, every letter a
// step of 1.5 units on from the floor before. A twirl written into the path
// ("/") swaps the sides of the sharp relative turns.
std::vector<std::pair<double, double>> floorCentres(const std::string& path) {
    constexpr double kStep = 1.5, kDeg = 3.14159265358979323846 / 180;
    std::vector<std::pair<double, double>> out = {{0, 0}};
    double heading = 0;
    int twirls = 0;
    for (char c : path) {
        if (auto a = kLetters.find(c); a != kLetters.end()) {
            heading = a->second;
        } else if (auto r = kRelative.find(c); r != kRelative.end()) {
            const bool swapped = twirls % 2 == 1 && (c == 't' || c == 'y');
            heading += 180 - (swapped ? 360 - r->second : r->second);
        } else if (c == '!') {
            heading += 180;
        } else {
            twirls += c == '/';
            continue;  // speed marks and twirls sit on the floor before
        }
        const auto [x, y] = out.back();
        out.emplace_back(x + kStep * std::cos(heading * kDeg), y + kStep * std::sin(heading * kDeg));
    }
    return out;
}

// No floor lies on another: floors more than two apart along the path keep
// nearly a step apart. Only the next floor and the one after may come closer
// (a hairpin, or a midspin laying its next floor on the place it came from).
TEST(BuiltinLevelFiles, NoFloorLiesOnAnother) {
    constexpr double kClear = 0.9 * 1.5;
    // The finder itself: a square, a hairpin and a midspin.
    EXPECT_NEAR(floorCentres("RULD").back().first, 0, 1e-9);
    EXPECT_NEAR(floorCentres("RULD").back().second, 0, 1e-9);
    EXPECT_NEAR(floorCentres("RR!")[3].first, floorCentres("RR!")[1].first, 1e-9);
    for (const std::string& level : allLevels()) {
        const auto centres = floorCentres(readLevel(level)["pathData"].asString());
        ASSERT_GT(centres.size(), 10u) << level;
        int crowded = 0;
        std::string first;
        for (size_t j = 3; j < centres.size(); ++j)
            for (size_t i = 0; i + 3 <= j; ++i) {
                const double d = std::hypot(centres[j].first - centres[i].first, centres[j].second - centres[i].second);
                if (d >= kClear) continue;
                if (crowded++ == 0)
                    first = "floors " + std::to_string(i) + " and " + std::to_string(j) + " are " + std::to_string(d) +
                            " apart";
            }
        EXPECT_EQ(crowded, 0) << level << ": " << crowded << " floors lie on others, first " << first;
    }
}

TEST(BuiltinLevelFiles, CheckpointsWhereTheWorldHasThem) {
    const std::set<std::string> withCheckpoints = {"11", "B", "XO", "XH", "PA", "XT", "XR"};
    for (const World& w : kWorlds) {
        int checkpoints = 0;
        for (const std::string& level : levelsOf(w)) {
            const json::Value file = readLevel(level);
            for (const json::Value& a : file["actions"].items())
                checkpoints += a["eventType"].asString() == "Checkpoint";
        }
        if (withCheckpoints.count(w.key))
            EXPECT_GT(checkpoints, 0) << "world " << w.key;
        else
            EXPECT_EQ(checkpoints, 0) << "world " << w.key;
    }
}

}  // namespace

namespace {

// Every level's title, and every world's name and description, has its English text.
TEST(BuiltinTexts, EveryTitleNameAndDescriptionIsInEnglish) {
    std::string table;
    ASSERT_TRUE(zt::platform::readFile("assets/text/TranslationsWorlds.tsv", table));
    std::map<std::string, std::string> english;
    size_t at = 0;
    while (at < table.size()) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        const std::string line = table.substr(at, end - at);
        at = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const size_t tab2 = line.find('\t', tab + 1);
        english[line.substr(0, tab)] =
            line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
    }
    for (const World& w : kWorlds) {
        for (const char* what : {".name", ".description"})
            EXPECT_FALSE(english[std::string("world") + w.key + what].empty()) << "world" << w.key << what;
        for (const std::string& level : levelsOf(w)) EXPECT_FALSE(english[level + ".title"].empty()) << level;
    }
}

}  // namespace
