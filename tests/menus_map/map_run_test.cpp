// The level select through the shipped binary, each run in a fresh home and
// data folder: a first start crosses the road, plays 1-1 and comes back to
// the map, and the next start opens on the map with 1-1 marked done; a save
// with every main world complete shows the extra worlds, and the speed-trial
// switch turns the portals into speed trials that start at their multiplier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/image_codec.h"
#include "support/game_run.h"
#include "support/menu_profile.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name) { return zt::test::scratchFile("map", name); }
fs::path script(const std::string& name, const std::string& text) { return zt::test::writeScratch("map", name, text); }
std::string slurp(const fs::path& p) { return zt::test::readWhole(p); }

// A profile of its own: the game's data folder and the desktop folders.
struct Profile : zt::test::MenuProfile {
    explicit Profile(const std::string& name) : MenuProfile("map", name) {}
};

// Presses every 0.1 s: each lands the moment the swinging planet points at
// the next floor of the road.
std::string roadPresses(double from, double to) {
    std::string s;
    char line[64];
    for (double t = from; t < to; t += 0.1) {
        std::snprintf(line, sizeof line, "%.2f key Space\n", t);
        s += line;
    }
    return s;
}

std::string levelSelectLine(const std::string& log) {
    size_t a = log.rfind("level select: ");
    return a == std::string::npos ? std::string() : log.substr(a, log.find('\n', a) - a);
}

// The colour of a pixel of a PNG (x, y from the top left).
std::array<int, 3> pixel(const fs::path& png, int x, int y) {
    zt::platform::DecodedImage img = zt::platform::decodeImage(slurp(png));
    if (!img.ok || x >= img.width || y >= img.height) return {-1, -1, -1};
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

TEST(LevelSelect, AFirstStartCrossesTheRoadPlaysWorldOneAndComesBackToTheMap) {
    Profile p("first");
    // Road, then right to world 1, open its row, enter 1-1 (auto-played, won
    // about a minute after it starts); after the win the pause menu's last
    // button quits to the level select.
    const std::string first = roadPresses(4, 20) + "21 key Right\n22 key Return\n23 key Return\n"
                              "92 key Escape\n93 key Left\n94 key Return\n98 quit\n";
    zt::test::GameRun r = p.run(script("first.txt", first).string(), {"--autoplay"});
    ASSERT_EQ(r.status, 0) << r.output();
    const std::vector<std::string> want{"scnSplash", "scnLoading", "scnMobileMenu", "scnLoading",
                                        "1-1",       "scnLoading", "scnMobileMenu"};
    EXPECT_EQ(zt::test::sceneLines(r.out), want) << r.out;
    EXPECT_NE(r.log.find("level select: road"), std::string::npos) << r.log;
    const std::string save = slurp(p.data / "data.sav");
    EXPECT_NE(save.find("\"passedTutorial\":true"), std::string::npos) << save;
    EXPECT_NE(save.find("\"tutorialProgress00\":1"), std::string::npos) << save;

    // The next start: straight to the map; world 1's row shows 1-1 done (the
    // done face is tinted green, an open one is white).
    fs::path shot = scratch("row.png");
    zt::test::GameRun again = p.run(script("again.txt", "4 key Right\n5 key Return\n6.5 quit\n").string(),
                                    {"--size", "1280x720", "--screenshot", shot.string()});
    ASSERT_EQ(again.status, 0) << again.output();
    EXPECT_EQ(zt::test::sceneLines(again.out), (std::vector<std::string>{"scnSplash", "scnLoading", "scnMobileMenu"}));
    EXPECT_NE(levelSelectLine(again.log).find("level select: map; lane 0: 1"), std::string::npos) << again.log;
    // World 1 has seven levels: the first button's face stands at x 218, y 570
    // at this size; sample its face left of the number.
    const auto done = pixel(shot, 185, 545), next = pixel(shot, 330, 545);
    EXPECT_GT(done[1] - done[0], 60) << "1-1 done: " << done[0] << "," << done[1] << "," << done[2];
    EXPECT_LT(std::abs(next[1] - next[0]), 20) << "1-2 open, not done: " << next[0] << "," << next[1];
}

TEST(LevelSelect, EveryMainWorldCompleteShowsTheExtraWorldsAndTheSpeedTrialsStartAtTheirMultiplier) {
    Profile p("complete");
    fs::create_directories(p.data);
    std::string save = "{\n\"calibrationPresets\":[],\n\"version\":70,\n\"passedTutorial\":true";
    for (int i = 0; i <= 12; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, ",\n\"percentCompletion%02d\":1,\n\"worldAttempts%02d\":1", i, i);
        save += key;
    }
    save += "\n}\n";
    std::ofstream(p.data / "data.sav") << save;

    // The speed-trial switch (top right), then world 6's portal enters its
    // trial; its aim is the first multiplier, 1.1, so a win there is saved.
    const std::string in = "4 click 1220 56\n5 key Right\n5.6 key Right\n6.2 key Right\n6.8 key Right\n"
                           "7.4 key Right\n8 key Right\n9 key Return\n150 quit\n";
    zt::test::GameRun r = p.run(script("trial.txt", in).string(), {"--autoplay", "--size", "1280x720"});
    ASSERT_EQ(r.status, 0) << r.output();
    const std::string shown = r.log.substr(r.log.find("level select: "));
    EXPECT_NE(shown.find("lane 1: PA"), std::string::npos) << shown;
    EXPECT_NE(r.log.find("level select: speed trials on"), std::string::npos) << r.log;
    std::vector<std::string> scenes = zt::test::sceneLines(r.out);
    ASSERT_GE(scenes.size(), 5u) << r.out;
    EXPECT_EQ(scenes[4], "6-X") << r.out;
    EXPECT_NE(r.out.find("result: state Won"), std::string::npos) << r.out;
    // The trial was played at 1.1 and won: its best multiplier is saved.
    EXPECT_NE(slurp(p.data / "data.sav").find("\"bestSpeedMultiplier05\":1.1"), std::string::npos)
        << slurp(p.data / "data.sav");
}

// Worlds 1 to 6 complete but world 3 (half done), so the speed-trial switch
// shows; `extra` adds save entries.
void writeTrialSave(const Profile& p, const std::string& extra) {
    fs::create_directories(p.data);
    std::string save = "{\n\"calibrationPresets\":[],\n\"version\":70,\n\"passedTutorial\":true" + extra;
    for (int i = 0; i <= 5; ++i) {
        char key[96];
        std::snprintf(key, sizeof key, ",\n\"percentCompletion%02d\":%s,\n\"worldAttempts%02d\":1", i, i == 2 ? "0.5" : "1", i);
        save += key;
    }
    std::ofstream(p.data / "data.sav") << save << "\n}\n";
}

// Switch on (`switchClick`), world 2's trial, then the pause menu's quit back to the map.
std::string trialAndBack(const std::string& switchClick) {
    return "4 click " + switchClick + "\n5 key Right\n5.6 key Right\n6.5 key Return\n"
           "11 key Escape\n12 key Left\n12.5 key Return\n";
}

TEST(LevelSelect, TheRatingPromptKeepsTheMapBehindItStill) {
    // Back on the map the prompt is up: an arrow does nothing, and "Not now"
    // (a click over the portal's tap area, or a key) only closes it; then
    // Return enters the trial of the world still selected.
    for (const char* answer : {"16 click 520 440\n", "16 key Return\n"}) {
        Profile p("rating");
        writeTrialSave(p, "");
        const std::string in = trialAndBack("1220 56") + "15.3 key Left\n" + answer + "17 key Return\n19 quit\n";
        zt::test::GameRun r = p.run(script("rating.txt", in).string(), {"--size", "1280x720"});
        ASSERT_EQ(r.status, 0) << r.output();
        const std::vector<std::string> want{"scnSplash", "scnLoading", "scnMobileMenu", "scnLoading", "2-X",
                                            "scnLoading", "scnMobileMenu", "scnLoading", "2-X"};
        EXPECT_EQ(zt::test::sceneLines(r.out), want) << answer << r.out;
    }
}

TEST(LevelSelect, BackFromASpeedTrialTheMapStillLooksTheMode) {
    Profile p("trial-look");
    writeTrialSave(p, ",\n\"nextRatingromptDay\":999999");
    // Back on world 2, then right to world 3, whose trial is not open yet.
    fs::path shot = scratch("trial-look.png");
    // A small window keeps the drawing cheap: everything is at half the usual size.
    const std::string in = trialAndBack("610 28") + "16 key Right\n17.5 quit\n";
    zt::test::GameRun r = p.run(script("trial-look.txt", in).string(), {"--size", "640x360", "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_EQ(zt::test::sceneLines(r.out).back(), "scnMobileMenu") << r.out;
    // The switch's stopwatch is red while the mode is on (white and faint when off).
    const zt::platform::DecodedImage img = zt::platform::decodeImage(slurp(shot));
    ASSERT_TRUE(img.ok && img.width == 640 && img.height == 360);
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
        return std::array<int, 3>{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
    };
    int reddest = 0;
    for (int y = 12; y < 45; ++y)
        for (int x = 580; x < 610; ++x) reddest = std::max(reddest, at(x, y)[0] - at(x, y)[1]);
    EXPECT_GT(reddest, 130) << "the speed-trial switch shows off";
    // World 3's portal is grey, not white: its ring's brightest point is dim.
    int brightest = 0;
    for (int x = 270; x < 288; ++x) {
        const auto c = at(x, 180);
        brightest = std::max(brightest, std::min({c[0], c[1], c[2]}));
    }
    EXPECT_LT(brightest, 200) << "world 3's portal does not look locked";
}

}  // namespace
