// Level files played by the shipped game, headless with --autoplay: levels
// holding what this version cannot use, and levels built to take it down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "levels_run/limited_run.h"
#include "platform/core/paths.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/render/image_codec.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Builds level texts in memory, writes them into a scratch folder and hands them to the game
// binary in a child process, so that a crash or a runaway level ends the child and not the test. A
// level goes from Level to writeLevel to play, and the LimitedRun that comes back is judged by
// exit status, ending signal, standard output and the log taken from standard error. The schema
// test plays no level: it builds a substitute asset folder and points the child at it through an
// environment variable. This address space cap applies to both kinds of run.
constexpr rlim_t kTwoGigabytes = rlim_t(2) * 1024 * 1024 * 1024;

struct LevelRunTest : ::testing::Test {
    fs::path root;
    void SetUp() override {
        // The process id and the test name together keep tests running at the same time out of
        // each other's folders.
        root = fs::temp_directory_path() /
               ("zt-level-runs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that ended before TearDown could have
        // this very name.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The text, with `piece` written `times` times in place of a "@@" in it,
    // streamed so that a file of hundreds of megabytes costs the test nothing.
    std::string writeLevel(const std::string& name, const std::string& text, const std::string& piece = "",
                           size_t times = 0) const {
        // The file name is fixed, so the folder tells levels apart. Files placed beside it
        // beforehand, such as a decoration image, stay there; a second call with the same name
        // overwrites only the level.
        const fs::path p = root / name / "main.qorvan";
        fs::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        const size_t at = text.find("@@");
        // Without a marker `at` is npos, and the minimum then writes the whole text. For "ab@@cd"
        // it is 2: "ab" goes out here, the pieces follow, and the tail starts at index 4, past the
        // marker.
        std::fwrite(text.data(), 1, std::min(at, text.size()), f);
        if (at != std::string::npos) {
            for (size_t i = 0; i < times; ++i) std::fwrite(piece.data(), 1, piece.size(), f);
            std::fwrite(text.data() + at + 2, 1, text.size() - at - 2, f);
        }
        std::fclose(f);
        return p.string();
    }

    LimitedRun play(const std::string& name, const std::string& level) const {
        // The data folder sits beside the level's folder under root, so TearDown removes it too.
        // Runs that share a name share it, but runLimited truncates the output and log files, so
        // the result holds the text of one run only. The last argument is the deadline in seconds.
        return runLimited(root / ("data-" + name), {"--headless", "--fixed-step", "0.0166667", "--autoplay", level},
                          kTwoGigabytes, 60);
    }
};

std::string Level(const std::string& path, const std::string& settings, const std::string& actions) {
    // `settings` is spliced in right after a value, so it must be empty or begin with a comma.
    // `actions` is the inside of the array and must not end with one.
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
    // Winning is not enough: the dropped event type must also be named in the log.
    EXPECT_NE(r.log.find("\"Spin\", which this game does not know"), std::string::npos) << r.log;
}

// Levels built to take the game down, each played under a 2 GB address space:
// every one ends by itself within the minute, refused with a message that
// says why, or played to its end.
TEST_F(LevelRunTest, HostileLevelsEndWithAMessageOrAPlayUnderTwoGigabytes) {
    std::string mostOnOneFloor;
    for (int i = 0; i < 199999; ++i) mostOnOneFloor += R"({"floor":1,"eventType":"Flash"},)";
    // Drops the last comma, which would make the array invalid JSON. At 32 bytes an event the text
    // is about 6.4 MB, well below the 32 MB file limit, so it is the number of events that is
    // tested.
    mostOnOneFloor.pop_back();

    // A decoration image wider than the decoder takes.
    const fs::path wideDir = root / "wide";
    // This must be the folder writeLevel uses for the name "wide", because the level names its
    // image by file name alone.
    fs::create_directories(wideDir);
    {
        // A single row of 20000 pixels at 4 bytes each takes 80000 bytes, yet its width is over
        // the 16384 limit.
        std::vector<uint8_t> px(size_t(20000) * 4, 200);
        const std::string png = platform::encodePNG(px.data(), 20000, 1);
        ASSERT_FALSE(png.empty());
        FILE* f = std::fopen((wideDir / "wide.png").c_str(), "wb");
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }

    // Each refusal should meet its own limit first. A million path letters make a file of about 1
    // MB, which passes the size check and fails on floors, one more than the letters. The 5.2
    // million events come to about 166 MB and fail on size; the event after the marker has no
    // comma and closes the list.
    const struct {
        const char* name;
        std::string text;
        const char* message;  // empty: the level is played and won
        const char* warning = "";  // also in the log
        std::string piece = "";    // written this many times in place of "@@"
        size_t times = 0;
    } cases[] = {
        {"ticks up", Level("RRRRRRRR", R"(, "countdownTicks": 2147483647)", ""),
         "\"countdownTicks\" must be at most 16 (it is 2147483647)"},
        {"ticks down", Level("RRRRRRRR", R"(, "countdownTicks": -2147483648)", ""),
         "\"countdownTicks\" must be at least 0 (it is -2147483648)"},
        {"an offset of 24 days", Level("RRRRRRRR", R"(, "offset": 2147483647)", ""),
         "\"offset\" must be at most 600000 (it is 2147483647)"},
        {"depth", Level("RRRRRRRR", "", R"({"floor": 1, "eventType": "AddDecoration", "depth": -2147483648})"), ""},
        {"tiles", Level("RRRRRRRR", "",
                        R"({"floor": 1, "eventType": "MoveTrack", "startTile": [2147483647, "ThisTile"],)"
                        R"( "endTile": [-2147483648, "End"]}, {"floor": 2, "eventType": "RecolorTrack",)"
                        R"( "startTile": [2147483647, "End"], "endTile": [2147483647, "Start"]})"),
         ""},
        {"a 200 MB text", Level("RRRR", R"(, "levelDesc": "@@")", ""), "MB, more than the 32 MB a level file may have",
         "", std::string(1 << 20, 'x'), 200},
        {"5.2 million events on one floor", Level("RRRR", "", R"(@@{"floor":1,"eventType":"Twirl"})"),
         "MB, more than the 32 MB a level file may have", "", R"({"floor":1,"eventType":"Twirl"},)", 5200000},
        {"the most events a level may have, on one floor", Level("RRRRRRRR", "", mostOnOneFloor), ""},
        {"a million floors", Level(std::string(1000000, 'R'), "", ""),
         "the path has 1000001 floors, more than the 100000 a level may have"},
        {"a 20000 pixel wide decoration", Level("RRRRRRRR", "",
                                               R"({"floor": 1, "eventType": "AddDecoration", "decorationImage": "wide.png"})"),
         "", "wide.png: image too large: 20000x1 (limit 16384 pixels a side)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the case with a warning needs the folder that holds the image.
        const std::string name = *c.warning ? "wide" : "hostile";
        const std::string level = writeLevel(name, c.text, c.piece, c.times);
        const LimitedRun r = play(name, level);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0) << "killed";
        EXPECT_LT(r.seconds, 60.0);
        // A refusal is an exit with status 1, not a signal, and the log must give both the file's
        // path and the reason.
        if (*c.message) {
            EXPECT_EQ(r.status, 1) << r.output();
            EXPECT_NE(r.log.find(std::string("Cannot play the level file: ") + level), std::string::npos) << r.log;
            EXPECT_NE(r.log.find(c.message), std::string::npos) << r.log;
        } else {
            EXPECT_EQ(r.status, 0) << r.output();
            EXPECT_NE(r.out.find("result: state Won"), std::string::npos) << r.output();
        }
        // An empty warning is found at position 0, so this check passes for the cases that expect
        // none.
        EXPECT_NE(r.log.find(c.warning), std::string::npos) << r.log;
    }
}

// The game's assets with the event schema replaced (or left out when `schema`
// is empty), for a run through ZENTORRA_ASSETS.
fs::path AssetsWithSchema(const fs::path& root, const std::string& schema) {
    // Link targets are taken from this path, and a relative target would resolve from the link's
    // own folder, so it has to be absolute. The links are created without replacing any, so `root`
    // must be fresh for each call.
    const fs::path from = ZT_ASSET_DIR;
    const fs::path to = root / "assets";
    // `data` is a real folder whose files are linked one by one. Were it a link itself, writing
    // the schema below would overwrite the game's own file.
    fs::create_directories(to / "data");
    for (const auto& e : fs::directory_iterator(from))
        if (e.path().filename() != "data") fs::create_directory_symlink(e.path(), to / e.path().filename());
    for (const auto& e : fs::directory_iterator(from / "data"))
        if (e.path().filename() != "LevelEditorProperties.json") fs::create_symlink(e.path(), to / "data" / e.path().filename());
    if (!schema.empty()) {
        FILE* f = std::fopen((to / "data" / "LevelEditorProperties.json").c_str(), "wb");
        std::fwrite(schema.data(), 1, schema.size(), f);
        std::fclose(f);
    }
    return to;
}

// A schema that is missing or broken stops the start-up on the error panel,
// with what is wrong in the message.
TEST_F(LevelRunTest, AMissingOrBrokenEventSchemaStopsTheStartUp) {
    std::string game;
    platform::readFile(std::string(ZT_ASSET_DIR) + "/data/LevelEditorProperties.json", game);
    ASSERT_FALSE(game.empty());
    // The game's own schema with its first entry given twice, or a row twice.
    std::string twiceEntry, twiceRow;
    {
        platform::json::Value schema = platform::json::read(game).value;
        platform::json::Value entries = schema["levelEvents"];
        // The expected messages name SetSpeed, so the entry that is doubled has to be that one.
        ASSERT_EQ(entries[0]["name"].asString(), "SetSpeed");
        platform::json::Value rows = schema;
        // Repeats the first property row inside the first entry; the other variant below repeats
        // the whole entry at the end of the list.
        rows["levelEvents"][0]["properties"].push(entries[0]["properties"][0]);
        twiceRow = platform::json::write(rows);
        schema["levelEvents"].push(entries[0]);
        twiceEntry = platform::json::write(schema);
    }
    const struct {
        const char* name;
        std::string schema;
        const char* message;
    } cases[] = {
        {"missing", "", "\"LevelEditorProperties\", is missing"},
        {"not an object", "[1, 2]", "the event schema is not a JSON object"},
        {"no settings", R"({"levelEvents": []})", "no \"settings\" list"},
        {"an entry twice", twiceEntry, "two schema entries are named \"SetSpeed\""},
        {"a row twice", twiceRow, "SetSpeed has two rows named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the asset links of one case from colliding with those of the
        // next.
        const fs::path dir = root / c.name;
        const fs::path assets = AssetsWithSchema(dir, c.schema);
        ::setenv("ZENTORRA_ASSETS", assets.c_str(), 1);
        // The child inherits the variable when it is forked, so it is set before this call and
        // cleared after it, out of reach of later runs. The frame count is there to end a run that
        // gets past start-up.
        const LimitedRun r = runLimited(dir / "data", {"--headless", "--frames", "5"}, kTwoGigabytes, 60);
        ::unsetenv("ZENTORRA_ASSETS");
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.log.find(c.message), std::string::npos) << r.log;
        EXPECT_NE(r.log.find("Exception"), std::string::npos) << r.log;
    }
}

}  // namespace
}  // namespace zt::test
