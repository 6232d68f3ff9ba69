// The built-in levels are charted to their songs: every floor is reached on a
// note of the level's song.json, press gaps keep to the difficulty curve
// (tempo and press rate rising through the main worlds, an extra world no
// harder than the world it opens after, speed trials still playable), the
// generator's report agrees with the game's floor times, and every title and
// world text is written in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/json/reader.h"
#include "support/level_times.h"

namespace fs = std::filesystem;
namespace json = zt::platform::json;

namespace {

struct World {
    const char* key;
    int levels;
    double trialAim;
    const char* gate;  // the main world after which an extra world opens; empty for a main world
};

const World kWorlds[] = {
    {"1", 7, 1.5, ""},    {"2", 4, 1.5, ""},   {"3", 7, 1.5, ""},   {"4", 6, 1.5, ""},   {"5", 5, 1.5, ""},
    {"6", 5, 1.1, ""},    {"7", 6, 1.3, ""},   {"8", 9, 1.3, ""},   {"9", 6, 1.3, ""},   {"10", 9, 1.2, ""},
    {"11", 7, 1.2, ""},   {"12", 7, 1.2, ""},  {"B", 2, 0.0, "6"},  {"XF", 4, 1.3, "6"}, {"XO", 3, 1.0, "6"},
    {"XC", 6, 1.2, "6"},  {"XH", 4, 1.2, "6"}, {"PA", 2, 1.3, "4"}, {"XT", 9, 0.9, "6"}, {"XR", 4, 1.3, "6"}};

fs::path worldsDir() { return fs::path("assets") / "levels" / "worlds"; }

std::vector<std::string> levelsOf(const World& w) {
    std::vector<std::string> out;
    for (int n = 1; n < w.levels; ++n) out.push_back(std::string(w.key) + "-" + std::to_string(n));
    out.push_back(std::string(w.key) + "-X");
    return out;
}

// What a player meets in a level, from the game's own floor times.
struct Figures {
    double bpm = 0;
    int floors = 0;
    double minGap = 1e9;  // seconds between presses (a midspin shares its press)
    double pressRate = 0;  // presses a second from the first press to the last
    std::vector<double> presses;  // song-file seconds
    std::vector<double> files;    // every floor's song-file seconds
};

const std::map<std::string, Figures>& figures() {
    static const std::map<std::string, Figures> all = [] {
        std::map<std::string, Figures> out;
        for (const World& w : kWorlds)
            for (const std::string& level : levelsOf(w)) {
                Figures f;
                const fs::path file = worldsDir() / level / "main.qorvan";
                f.bpm = json::readFile(file.string()).value["settings"]["bpm"].asDouble();
                const auto times = zt::test::songToolTimes(file);
                f.floors = int(times.size());
                for (const auto& t : times) {
                    f.files.push_back(t.file);
                    if (t.floor >= 1 && !t.midspin) f.presses.push_back(t.file);
                }
                for (size_t i = 1; i < f.presses.size(); ++i)
                    f.minGap = std::min(f.minGap, f.presses[i] - f.presses[i - 1]);
                if (f.presses.size() > 1)
                    f.pressRate = double(f.presses.size()) / (f.presses.back() - f.presses.front());
                out[level] = f;
            }
        return out;
    }();
    return all;
}

int mainIndex(const std::string& key) {
    for (int i = 0; i < 12; ++i)
        if (key == kWorlds[i].key) return i;
    return -1;
}

// Every floor's time in the song file is the start of a note the player hears
// (the melody over the presses, or the drums), to within a millisecond.
TEST(BuiltinCharts, EveryFloorIsANoteOfItsSong) {
    ASSERT_TRUE(fs::exists(zt::test::songTool())) << zt::test::songTool();
    for (const auto& [level, f] : figures()) {
        const json::ReadResult song = json::readFile((worldsDir() / level / "song.json").string());
        ASSERT_TRUE(song.value.isObject()) << level << ": no song.json";
        std::vector<double> onsets;
        double end = 0;
        for (const json::Value& track : song.value["tracks"].items()) {
            const std::string name = track["name"].asString();
            for (const json::Value& n : track["notes"].items()) {
                end = std::max(end, n.items()[0].asDouble() + n.items()[1].asDouble());
                if (name == "lead" || name == "soft" || name == "drums") onsets.push_back(n.items()[0].asDouble());
            }
        }
        std::sort(onsets.begin(), onsets.end());
        ASSERT_GT(f.floors, 10) << level;
        int off = 0;
        std::string first;
        for (size_t k = 1; k < f.files.size(); ++k) {
            const double t = f.files[k];
            auto it = std::lower_bound(onsets.begin(), onsets.end(), t - 0.001);
            if (it != onsets.end() && *it <= t + 0.001) continue;
            if (off++ == 0) first = "floor " + std::to_string(k) + " at " + std::to_string(t) + " s";
        }
        EXPECT_EQ(off, 0) << level << ": " << off << " floors on no note, first " << first;
        EXPECT_GT(song.value["seconds"].asDouble(), end) << level << ": the song ends before its last note";
    }
}

// No press gap under 75 ms anywhere, nor at a boss level's speed-trial aim;
// none under 150 ms before world 5 (nor in an extra world opening before it).
TEST(BuiltinCharts, PressGapsKeepToTheCurve) {
    for (const World& w : kWorlds) {
        const int gate = mainIndex(*w.gate ? w.gate : w.key);
        for (const std::string& level : levelsOf(w)) {
            const Figures& f = figures().at(level);
            EXPECT_GE(f.minGap, 0.075) << level;
            if (gate < 4) {
                EXPECT_GE(f.minGap, 0.150) << level << " (before world 5)";
            }
            if (level.back() == 'X' && w.trialAim > 0) {
                EXPECT_GE(f.minGap / w.trialAim, 0.075) << level << " at its speed-trial aim " << w.trialAim;
            }
        }
    }
}

// Tempo and press rate rise world by world through the main worlds: a world
// starts no slower than the one before it ended, and each boss level is its
// world's fastest level and presses at least as often as its first.
TEST(BuiltinCharts, TempoAndPressRateRiseThroughTheMainWorlds) {
    double lastBpm = 0, lastMeanBpm = 0, lastMeanRate = 0;
    for (int i = 0; i < 12; ++i) {
        const World& w = kWorlds[i];
        const std::vector<std::string> levels = levelsOf(w);
        double bpm = 0, rate = 0, top = 0;
        for (const std::string& level : levels) {
            const Figures& f = figures().at(level);
            bpm += f.bpm / levels.size();
            rate += f.pressRate / levels.size();
            top = std::max(top, f.bpm);
        }
        const Figures& first = figures().at(levels.front());
        const Figures& boss = figures().at(levels.back());
        EXPECT_GE(first.bpm, lastBpm) << "world " << w.key << " starts slower than the world before it ends";
        EXPECT_GT(bpm, lastMeanBpm) << "world " << w.key;
        EXPECT_GE(rate, lastMeanRate) << "world " << w.key << " presses less often than the world before it";
        EXPECT_EQ(boss.bpm, top) << "world " << w.key;
        EXPECT_GE(boss.pressRate, first.pressRate) << "world " << w.key;
        lastBpm = boss.bpm;
        lastMeanBpm = bpm;
        lastMeanRate = rate;
    }
}

// A player who has just finished the world an extra world opens after meets
// nothing faster there: no shorter gap, no higher press rate.
TEST(BuiltinCharts, ExtraWorldsAreNoHarderThanTheWorldTheyOpenAfter) {
    for (const World& w : kWorlds) {
        if (!*w.gate) continue;
        double gateGap = 1e9, gateRate = 0;
        for (const World& g : kWorlds)
            if (std::string(g.key) == w.gate)
                for (const std::string& level : levelsOf(g)) {
                    gateGap = std::min(gateGap, figures().at(level).minGap);
                    gateRate = std::max(gateRate, figures().at(level).pressRate);
                }
        for (const std::string& level : levelsOf(w)) {
            EXPECT_GE(figures().at(level).minGap, gateGap - 0.0005) << level << " against world " << w.gate;
            EXPECT_LE(figures().at(level).pressRate, gateRate) << level << " against world " << w.gate;
        }
    }
}

// The generator's report works its figures out in Python; they must be the
// game's (floors and shortest gap per level).
TEST(BuiltinCharts, TheGeneratorsReportAgreesWithTheGame) {
    FILE* p = ::popen("python3 tools/levels/make_worlds.py --report", "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int seen = 0;
    while (std::fgets(line, sizeof line, p)) {
        char name[16];
        int floors = 0;
        double minGap = 0;
        const char* at = std::strstr(line, "min_gap_ms=");
        if (std::sscanf(line, "%15s", name) != 1 || !std::strstr(line, "floors=") || !at) continue;
        std::sscanf(std::strstr(line, "floors="), "floors=%d", &floors);
        std::sscanf(at, "min_gap_ms=%lf", &minGap);
        ASSERT_TRUE(figures().count(name)) << line;
        const Figures& f = figures().at(name);
        EXPECT_EQ(floors, f.floors) << name;
        EXPECT_NEAR(minGap, f.minGap * 1000, 1.0) << name;
        ++seen;
    }
    ::pclose(p);
    EXPECT_EQ(seen, int(figures().size()));
}

// Every world's name and description and every level's title and description
// is written in all twelve languages, and no two levels share a title.
TEST(BuiltinTexts, EveryWorldTextIsInEveryLanguageAndTitlesAreDistinct) {
    std::string table;
    ASSERT_TRUE(zt::platform::readFile("assets/text/TranslationsWorlds.tsv", table));
    std::map<std::string, std::vector<std::string>> rows;
    size_t at = 0;
    while (at < table.size()) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        std::vector<std::string> cells;
        size_t s = at;
        while (true) {
            const size_t tab = table.find('\t', s);
            if (tab == std::string::npos || tab > end) {
                cells.push_back(table.substr(s, end - s));
                break;
            }
            cells.push_back(table.substr(s, tab - s));
            s = tab + 1;
        }
        at = end + 1;
        if (!cells.empty()) rows[cells[0]] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
    std::set<std::string> titles;
    for (const World& w : kWorlds) {
        std::vector<std::string> keys = {std::string("world") + w.key + ".name",
                                         std::string("world") + w.key + ".description"};
        for (const std::string& level : levelsOf(w)) {
            keys.push_back(level + ".title");
            keys.push_back(level + ".description");
            EXPECT_TRUE(titles.insert(rows[level + ".title"].empty() ? "" : rows[level + ".title"][0]).second)
                << level << " shares its title";
        }
        for (const std::string& key : keys) {
            const std::vector<std::string>& cells = rows[key];
            ASSERT_EQ(cells.size(), 12u) << key;
            for (size_t i = 0; i < cells.size(); ++i) EXPECT_FALSE(cells[i].empty()) << key << " language " << i;
        }
    }
}

}  // namespace
