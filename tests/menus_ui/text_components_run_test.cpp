// The level select's text components as a player meets them, through the
// shipped binary at both screen sizes: the credits' links and the editor
// guide's (clicked, opened through a stand-in xdg-open that records its
// address), the count down to Halloween week, the bonus world's gold name and
// the glitch's noise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_opener.h"
#include "support/menu_run.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

// Worlds 1 to 6 with their speed trials, and the bonus world complete.
std::string bonusSave(bool highest) {
    std::string s;
    for (const char* i : {"00", "01", "02", "03", "04", "05"})
        s += std::string(",\"percentCompletion") + i + "\":1,\"bestSpeedMultiplier" + i + "\":2";
    s += ",\"percentCompletion06\":1,\"bestPercentAccuracy06\":1.02,\"worldAttempts06\":3";
    if (highest) s += ",\"isHighestPossibleAcc06\":true";
    return passedSave(s);
}

// Right until the last portal of the first lane, the bonus world's.
std::string rightToTheEnd() {
    std::string in;
    for (int i = 1; i <= 16; ++i) in += std::to_string(0.5 + 0.6 * i) + " key Right\n";
    return in;
}

// The credits' light link blue, or the editor's deeper one on its dark panel.
bool linkBlue(int r, int g, int b) { return r > 50 && r < 180 && g > 120 && b > 220; }
bool countdownOrange(int r, int g, int b) { return r > 220 && g > 120 && g < 190 && b < 110; }
bool gold(int r, int g, int b) { return r > 220 && g > 170 && b < 120; }
bool noiseCyan(int r, int g, int b) { return g > 110 && b > 110 && g > r + 20; }

TEST(TextComponentsRun, LinksCountdownBonusGoldAndNoiseAtBothSizes) {
    struct Case {
        std::string name, save, input;
        std::vector<std::string> env;
        int frames;
        // What the screenshot must (or must not) hold, in fractions of the picture.
        bool (*colour)(int, int, int);
        float box[4];
        bool shown;
        std::vector<std::string> opened;  // addresses handed to xdg-open, in order
        // The editor keeps its size in pixels: its small window has clicks and a box of its own.
        bool editor = false;
        std::string input360 = {};
        float box360[4] = {};
    };
    // Clicks are given at 1280x720 and halved for the small window.
    const std::string creditsClicks = "0.5 key Left\n1.0 key Left\n2.0 click 790 664\n2.2 click 835 694\n"
                                      "2.4 click 500 694\n2.6 click 640 640\n";
    // The music agreement first, then Control+H; beside the link, on it, past it.
    const std::string editorClicks = "0.3 click 730 440\n0.5 down Left Ctrl\n0.6 key H\n0.7 up Left Ctrl\n"
                                     "1.6 click 100 697\n1.7 click 430 697\n1.8 click 530 697\n";
    const std::string editorClicks360 = "0.3 click 380 233\n0.5 down Left Ctrl\n0.6 key H\n0.7 up Left Ctrl\n"
                                        "1.6 click 60 345\n1.7 click 175 345\n1.8 click 235 345\n";
    const std::vector<Case> cases = {
        {"credits links", passedSave(), creditsClicks, {}, 150, linkBlue, {0.3f, 0.88f, 0.75f, 1}, true,
         {"https://zentorra.example.org", "mailto:support@zentorra.example.org"}},
        {"countdown", passedSave(",\"percentCompletion00\":1"), "", {"ZENTORRA_DATE=10-20"}, 60, countdownOrange,
         {0.4f, 0.83f, 0.6f, 0.92f}, true, {}},
        {"no countdown far from Halloween", passedSave(",\"percentCompletion00\":1"), "", {"ZENTORRA_DATE=09-20"},
         60, countdownOrange, {0.3f, 0.7f, 0.7f, 0.95f}, false, {}},
        {"no countdown before the first world", passedSave(), "", {"ZENTORRA_DATE=10-20"}, 60, countdownOrange,
         {0.3f, 0.7f, 0.7f, 0.95f}, false, {}},
        {"bonus gold", bonusSave(true), rightToTheEnd(), {}, 700, gold, {0.4f, 0.22f, 0.6f, 0.29f}, true, {}},
        {"bonus plain", bonusSave(false), rightToTheEnd(), {}, 700, gold, {0.4f, 0.22f, 0.6f, 0.29f}, false, {}},
        {"editor guide link", passedSave(), editorClicks, {}, 100, linkBlue, {0.3f, 0.95f, 0.4f, 0.99f}, true,
         {"https://zentorra.example.org/editor"}, true, editorClicks360, {0.2f, 0.93f, 0.35f, 0.99f}},
        {"glitch noise", passedSave(",\"percentCompletion00\":1,\"percentCompletion50\":1"), "0.5 key Left\n", {},
         100, noiseCyan, {0.62f, 0.2f, 0.88f, 0.26f}, true, {}},
    };
    for (const Case& c : cases) {
        for (const std::string size : {"1280x720", "640x360"}) {
            SCOPED_TRACE(c.name + " " + size);
            const bool small = size == "640x360";
            Profile r(c.name + " " + size, c.save);
            // A stand-in opener that appends each address it is given to a file.
            const fs::path bin = r.root / "bin", opened = r.root / "opened.txt";
            installAppendingFakeOpener(bin, opened);
            std::string input = small && c.editor ? c.input360 : c.input;
            if (small && !c.editor) {
                // Halve every click's coordinates.
                std::string out;
                size_t at = 0;
                while (at < input.size()) {
                    size_t end = input.find('\n', at);
                    std::string line = input.substr(at, end - at);
                    if (size_t k = line.find(" click "); k != std::string::npos) {
                        int x = 0, y = 0;
                        std::sscanf(line.c_str() + k + 7, "%d %d", &x, &y);
                        line = line.substr(0, k) + " click " + std::to_string(x / 2) + " " + std::to_string(y / 2);
                    }
                    out += line + "\n";
                    at = end + 1;
                }
                input = out;
            }
            std::vector<std::string> env = c.env;
            env.push_back("PATH=" + bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
            const fs::path png = r.root / "shot.png";
            std::vector<std::string> args = {"--frames", std::to_string(c.frames), "--size", size, "--screenshot",
                                             png.string()};
            const std::vector<std::string> scene =
                c.editor ? std::vector<std::string>{"--edit", (r.root / "level.qorvan").string()}
                         : std::vector<std::string>{"--scene", "scnMobileMenu"};
            args.insert(args.begin(), scene.begin(), scene.end());
            GameRun g = r.go(args, input, env);
            ASSERT_EQ(g.status, 0) << g.output();
            EXPECT_EQ(g.log.find("missing key"), std::string::npos) << g.log;
            Image shot(png);
            ASSERT_TRUE(shot.img.ok);
            const float* box = small && c.editor ? c.box360 : c.box;
            const int n = shot.colourIn(box[0], box[1], box[2], box[3], c.colour);
            if (c.shown) {
                EXPECT_GT(n, small ? 8 : 30);
            } else {
                EXPECT_EQ(n, 0);
            }
            // The opener runs detached: wait for the addresses it was given.
            std::string got;
            std::string want;
            for (const std::string& a : c.opened) want += a + "\n";
            for (int i = 0; i < 200 && got.size() < want.size(); ++i) {
                got.clear();
                platform::readFile(opened.string(), got);
                if (got.size() < want.size()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_EQ(got, want) << "a click beside the links opens nothing";
        }
    }
}

}  // namespace
}  // namespace zt::test
