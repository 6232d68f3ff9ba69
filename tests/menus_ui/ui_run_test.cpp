// What a player meets of the error dialog, the calibration bar and names
// shown in rich text, through the shipped binary and its screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using zt::platform::Color;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

// Gives each test its own folder under the system's temporary folder. The process id in the name
// keeps two test runs at once apart, and a leftover of the same name is deleted first. For "bar"
// in process 4242 the folder is "zt-ui-bar-4242". The "data" folder inside is made here because
// the tests hand it to the game as its data folder.
fs::path freshRoot(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("zt-ui-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    return root;
}

// Makes the parent folders first, so a test can write into "level" without creating it. The
// assertion is fatal only inside this helper: on a failed write the test is marked failed, but the
// caller goes on with its next line.
void writeText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(zt::platform::writeFileAtomic(p.string(), s));
}

std::vector<std::string> headless(const std::string& png, std::vector<std::string> more) {
    std::vector<std::string> a{"--headless", "--fixed-step", "0.0166667", "--size", "1280x720", "--screenshot", png};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// A screenshot loaded for pixel checks. A failed load is recorded as a test failure but leaves
// `tex` null, and both readers dereference it, so a test has to assert `tex` before it looks at
// pixels.
struct Shot {
    std::shared_ptr<zt::platform::Texture2D> tex;
    explicit Shot(const fs::path& png) {
        std::string err;
        tex = zt::platform::Texture2D::loadFile(png.string(), {}, &err);
        EXPECT_TRUE(tex) << err;
    }
    // The texture's rows run bottom-up: y here counts from the top, as on screen.
    Color at(int x, int y) const { return tex->getPixel(x, tex->height() - 1 - y); }
    // Counts the pixels for which `f` holds. The right and bottom edges are left out: 0, 28 to
    // 720, 104 looks at 720 by 76 pixels.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Color)>& f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(at(x, y));
        return n;
    }
};

// Compares in steps of 0 to 255 and allows 3 either way on each channel, so a rounding difference
// in drawing does not matter. A channel of 0.15 becomes 38 and matches 35 to 41. Alpha is ignored.
bool near(Color c, int r, int g, int b) {
    auto d = [](float v, int want) { return std::abs(int(std::lround(v * 255)) - want); };
    return d(c.r, r) <= 3 && d(c.g, g) <= 3 && d(c.b, b) <= 3;
}
// The limits are loose so that blended edges of letters can count too: red above about 178 of 255,
// green and blue below about 77.
bool red(Color c) { return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f; }
bool whiteish(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

// Every file under a folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
    // Keys are paths relative to `dir`, and folders are entered with empty bytes. Comparing two of
    // these maps therefore shows a changed, added or removed file, and a new empty folder as well.
    std::map<std::string, std::string> m;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        std::string bytes;
        if (e.is_regular_file()) zt::platform::readFile(e.path().string(), bytes);
        m[fs::relative(e.path(), dir).string()] = bytes;
    }
    return m;
}

// A level file that cannot be played is the player's file, not a fault of the
// game: a notice names it and says why over the level select (never the error
// report), the run ends with status 1, and the file stays as it was.
TEST(ShippedNotices, ABrokenLevelFileIsANoticeNamingItAndWhyNotTheErrorReport) {
    fs::path root = freshRoot("broken");
    // The text stops in the middle of the array, so it cannot be parsed as a whole object.
    writeText(root / "level" / "main.qorvan", "{ \"angleData\": [0, 90,\n");
    // Taken before the run, so that the comparison at the end covers whatever the game did to the
    // folder.
    const auto before = contents(root / "level");

    GameRun shown = runGame(root / "data", headless((root / "shown.png").string(),
                                                    {"--frames", "200", "--autoplay", (root / "level" / "main.qorvan").string()}));
    EXPECT_EQ(shown.status, 1) << "the level was not played";
    EXPECT_NE(shown.log.find("Notice: The level main.qorvan cannot be played: the file is not a level"),
              std::string::npos)
        << shown.log;
    // The message must not be preceded by the folder: this searches for the same words with the
    // end of the path in front.
    EXPECT_EQ(shown.log.find("/level/main.qorvan cannot"), std::string::npos) << "named by its name, not its path";
    EXPECT_EQ(shown.out.find("result:"), std::string::npos) << "nothing was played, so nothing is reported";
    EXPECT_EQ(zt::test::sceneLines(shown.out).back(), "scnMobileMenu");
    Shot a(root / "shown.png");
    ASSERT_TRUE(a.tex);
    // The colour looked for is the one the rating prompt's box has further down; here it must be
    // absent from the middle of the screen.
    EXPECT_FALSE(near(a.at(640, 400), 38, 40, 52)) << "no error dialog";
    EXPECT_FALSE(near(a.at(420, 540), 52, 110, 200)) << "no Send report button";
    EXPECT_GT(a.count(20, 36, 700, 116, whiteish), 300) << "the notice's three lines are on the bar";
    EXPECT_EQ(contents(root / "level"), before) << "the level's folder is untouched";
    fs::remove_all(root);
}

// A data folder the game cannot write to: the save keeps failing, and the
// player is told why in words and that nothing is lost, never the error report.
// Needs root for the mounts (the suite runs as root here and in CI).
struct SmallDisk {
    // Holds a mount for as long as the object lives. `mounted` is true only if the user is root
    // and the mount command returned 0, and only then does the destructor unmount. Keep one object
    // for each mount, since a copy would unmount the same folder again.
    fs::path dir;
    bool mounted = false;
    explicit SmallDisk(const fs::path& d) : dir(d) {
        fs::create_directories(dir);
        mounted = ::getuid() == 0 && std::system(("mount -t tmpfs -o size=256k tmpfs '" + dir.string() + "'").c_str()) == 0;
    }
    // Remounting keeps the files already on the disk, so a save written earlier can still be read
    // afterwards.
    bool remountReadOnly() { return std::system(("mount -o remount,ro '" + dir.string() + "'").c_str()) == 0; }
    ~SmallDisk() {
        if (mounted) std::system(("umount '" + dir.string() + "'").c_str());
    }
};

TEST(ShippedNotices, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheLastSave) {
    // Starts with the three bytes of a UTF-8 byte order mark. The test compares the whole string
    // at the end, so even a rewrite with the same values but other bytes would be noticed.
    const std::string save = "\xEF\xBB\xBF{\n\"calibrationPresets\":[],\n\"version\":70,\n\"currentLevel\":\"3-1\"\n}";
    const struct {
        const char* what;
        const char* reason;
    } cases[] = {{"full", "the disk is full"}, {"read-only", "the folder is read-only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path root = freshRoot(std::string("disk-") + c.what);
        SmallDisk disk(root / "data");
        // Skipping returns from the whole test, not just from this pass of the loop.
        if (!disk.mounted) GTEST_SKIP() << "mounting a small disk needs root";
        // Has to come before the disk is filled or made read-only, because after that this write
        // would fail itself.
        writeText(root / "data" / "data.sav", save);
        if (std::string(c.what) == "full") {
            // Writes blocks of 4096 bytes until one fails. A disk of 256k holds at most 64 of
            // them, so the loop is short. The stream closes at the end of this branch, before the
            // game starts.
            std::ofstream fill(root / "data" / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (fill.write(block.data(), block.size())) {}
        } else {
            ASSERT_TRUE(disk.remountReadOnly());
        }
        // The screenshot goes beside the data folder, not into it, so it can be written although
        // the small disk takes nothing more.
        GameRun r = runGame(root / "data", headless((root / "shot.png").string(), {"--frames", "200"}));
        EXPECT_EQ(r.status, 0) << r.log;
        EXPECT_NE(r.log.find(std::string("Notice: Your progress could not be saved: ") + c.reason), std::string::npos)
            << r.log;
        EXPECT_EQ(r.log.find("[Error]"), std::string::npos) << "a problem of the machine is no error of the game";
        // Read while `disk` is still mounted. At the end of the pass the mount goes away, and the
        // save with it.
        std::string kept;
        ASSERT_TRUE(zt::platform::readFile((root / "data" / "data.sav").string(), kept));
        EXPECT_EQ(kept, save) << "the last whole save is still there";
        Shot a(root / "shot.png");
        ASSERT_TRUE(a.tex);
        EXPECT_FALSE(near(a.at(640, 400), 38, 40, 52)) << "no error dialog";
        EXPECT_GT(a.count(20, 36, 700, 116, whiteish), 300) << "the notice is on the bar";
    }
}

// The stock presets trust this machine's speakers; a copy of the assets whose
// presets do not shows the bar.
fs::path assetsWithUntrustedSpeakers(const fs::path& root) {
    // Builds an asset folder out of links to the real one, with a single real file in it. "data"
    // is made as a true folder, because a link to it would put the changed presets among the stock
    // assets.
    const fs::path src = ZT_ASSET_DIR, dst = root / "assets";
    fs::create_directories(dst / "data");
    for (auto& e : fs::directory_iterator(src))
        if (e.path().filename() != "data") fs::create_directory_symlink(e.path(), dst / e.path().filename());
    for (auto& e : fs::directory_iterator(src / "data"))
        if (e.path().filename() != "CalibrationPresets.csv") fs::create_symlink(e.path(), dst / "data" / e.path().filename());
    std::string csv;
    zt::platform::readFile((src / "data" / "CalibrationPresets.csv").string(), csv);
    // The row must match the stock file exactly. Only its last three characters, "yes", are
    // replaced by "no"; the rest of the table stays as it is.
    const std::string row = "Windows,[[Linux]],*,Speaker,*,60,20,yes";
    const size_t at = csv.find(row);
    EXPECT_NE(at, std::string::npos) << "the stock presets changed: update this fixture";
    // The check above does not stop the function, so the position is tested again: replacing at
    // `npos` would throw.
    if (at != std::string::npos) csv.replace(at + row.size() - 3, 3, "no");
    writeText(dst / "data" / "CalibrationPresets.csv", csv);
    return dst;
}

TEST(CalibrationBar, ShowsOnTheLevelSelectWhenThePresetIsNotTrustedAndATapOpensTheCalibration) {
    fs::path root = freshRoot("bar");
    // Passed to the game's run as an environment setting. The first run below goes without it and
    // serves as the comparison.
    const std::vector<std::string> untrusted{"ZENTORRA_ASSETS=" + assetsWithUntrustedSpeakers(root).string()};
    auto barRed = [](const Shot& s) { return s.count(0, 28, 720, 104, red); };

    GameRun plain = runGame(root / "data", headless((root / "plain.png").string(),
                                                    {"--frames", "90", "--scene", "scnMobileMenu"}));
    ASSERT_EQ(plain.status, 0) << plain.output();
    EXPECT_EQ(barRed(Shot(root / "plain.png")), 0) << "a trusted preset shows no bar";

    GameRun bar = runGame(root / "data", headless((root / "bar.png").string(),
                                                  {"--frames", "90", "--scene", "scnMobileMenu"}), untrusted);
    ASSERT_EQ(bar.status, 0) << bar.output();
    EXPECT_GT(barRed(Shot(root / "bar.png")), 100) << "the bar's red call to calibrate";

    // A script line is a time in seconds, an action and its position. At 1.3 seconds the level
    // select has run for about 78 frames, and the point 300, 60 lies inside the area that `barRed`
    // counts.
    writeText(root / "tap.txt", "1.3 click 300 60\n");
    GameRun tapped = runGame(root / "data", headless((root / "tapped.png").string(),
                                                     {"--frames", "200", "--scene", "scnMobileMenu", "--input",
                                                      (root / "tap.txt").string()}),
                             untrusted);
    ASSERT_EQ(tapped.status, 0) << tapped.output();
    // The list is compared whole, so a detour through another scene would fail too.
    EXPECT_EQ(zt::test::sceneLines(tapped.out), (std::vector<std::string>{"scnMobileMenu", "scnCalibration"}))
        << "an untrusted output's bar leads to the calibration";
    fs::remove_all(root);
}

TEST(RatingPrompt, AfterWorldOneQuittingALevelAsksForARatingOnceInTheWeek) {
    fs::path root = freshRoot("rating");
    writeText(root / "data" / "data.sav", R"({"version":70,"percentCompletion00":1,"currentLevel":"2-1"})");
    // Escape at 3 seconds and Q at 4 leave about half of the 480 frames for the way back to the
    // menu and the prompt.
    writeText(root / "quit.txt", "3 key Escape\n4 key Q\n");
    // Both calls use the same data folder, which is the point of the test: the second run starts
    // from what the first one saved.
    auto quitToMenu = [&](const std::string& png) {
        GameRun r = runGame(root / "data", headless((root / png).string(), {"--frames", "480", "--scene", "1-1",
                                                                           "--input", (root / "quit.txt").string()}));
        EXPECT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(zt::test::sceneLines(r.out).back(), "scnMobileMenu");
        return Shot(root / png);
    };
    Shot first = quitToMenu("first.png");
    ASSERT_TRUE(first.tex);
    EXPECT_TRUE(near(first.at(640, 260), 38, 40, 52)) << "the prompt's box";
    std::string save;
    zt::platform::readFile((root / "data" / "data.sav").string(), save);
    // Checked between the two runs, so that the missing prompt in the second one can be put down
    // to the stored day.
    EXPECT_NE(save.find("\"nextRatingromptDay\":"), std::string::npos) << save;
    Shot again = quitToMenu("again.png");
    ASSERT_TRUE(again.tex);
    EXPECT_FALSE(near(again.at(640, 260), 38, 40, 52)) << "not asked twice in a week";
    fs::remove_all(root);
}

TEST(DebugPanel, SevenQuickTapsOnTheVersionShowThePanelAndFewerDoNot) {
    fs::path root = freshRoot("debug");
    // The taps are 0.1 seconds apart from second 1: six end at 1.5 and seven at 1.6. The run lasts
    // 150 frames, 2.5 seconds, so the panel has time to show. The script file is overwritten for
    // each run.
    auto taps = [&](int n, const std::string& png) {
        std::string script;
        for (int i = 0; i < n; ++i) script += std::to_string(1.0 + 0.1 * i) + " click 1200 698\n";
        writeText(root / "taps.txt", script);
        GameRun r = runGame(root / "data", headless((root / png).string(), {"--frames", "150", "--scene", "scnMobileMenu",
                                                                           "--input", (root / "taps.txt").string()}));
        EXPECT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(zt::test::sceneLines(r.out), std::vector<std::string>{"scnMobileMenu"}) << "taps on the version start no level";
        return Shot(root / png);
    };
    Shot six = taps(6, "six.png"), seven = taps(7, "seven.png");
    ASSERT_TRUE(six.tex && seven.tex);
    // Above the road, whose light floors stand in front of the map's overlay.
    const Color none = six.at(1250, 250);
    // The same pixel is read in both pictures, so the seventh tap is the only difference in input
    // between dark and light.
    EXPECT_FALSE(none.r > 0.8f && none.g > 0.8f && none.b > 0.8f) << "no panel";
    const Color panel = seven.at(1250, 250);
    EXPECT_TRUE(panel.r > 0.8f && panel.g > 0.8f && panel.b > 0.8f) << "the light panel at the right edge";
    EXPECT_GT(seven.count(500, 640, 780, 680, whiteish), 50) << "the debug state line";
    fs::remove_all(root);
}

TEST(RichTextNames, ALevelAuthorSpelledAsMarkupShowsAsWritten) {
    fs::path root = freshRoot("author");
    const fs::path src = fs::path(ZT_ASSET_DIR) / "levels" / "01-first-light";
    std::string level;
    ASSERT_TRUE(zt::platform::readFile((src / "main.qorvan").string(), level));
    const std::string from = "\"author\": \"Zentorra\"";
    // Fatal, because the replacement below uses the found position and would throw without one.
    ASSERT_NE(level.find(from), std::string::npos);
    level.replace(level.find(from), from.size(), "\"author\": \"<color=red>x</color>\"");
    writeText(root / "level" / "main.qorvan", level);
    fs::copy_file(src / "first_light.ogg", root / "level" / "first_light.ogg");

    writeText(root / "pause.txt", "3 key Escape\n");
    // The run ends at about 4.3 seconds, a little over a second after Escape, so the picture shows
    // the paused level.
    GameRun r = runGame(root / "data", headless((root / "paused.png").string(),
                                                {"--frames", "260", "--input", (root / "pause.txt").string(),
                                                 (root / "level" / "main.qorvan").string()}));
    ASSERT_EQ(r.status, 0) << r.output();
    Shot s(root / "paused.png");
    ASSERT_TRUE(s.tex);
    // The author line under the title: "Level by <color=red>x</color>", all of it white.
    EXPECT_EQ(s.count(380, 170, 900, 206, red), 0) << "no tag of the name took effect";
    // Looks only to the right of the middle. With the tags taken as markup the line would be the
    // 10 characters "Level by x"; written out it has 29 and reaches well into this half.
    EXPECT_GT(s.count(640, 170, 900, 206, whiteish), 60) << "the name's tags are written out";
    fs::remove_all(root);
}

}  // namespace
