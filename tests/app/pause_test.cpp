// Pause through the shipped binary: a paused level is still judged on the
// beat and silent while paused; the settings page's volume reaches the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "support/game_run.h"
#include "support/scratch_files.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kLevel = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";

fs::path scratch(const std::string& name) { return zt::test::scratchFile("pause", name); }
fs::path script(const std::string& name, const std::string& text) { return zt::test::writeScratch("pause", name, text); }
std::string slurp(const fs::path& p) { return zt::test::readWhole(p); }

std::vector<std::string> headless(const fs::path& input, std::vector<std::string> more = {}) {
    std::vector<std::string> a{"--headless", "--fixed-step", "0.0166666667", "--autoplay", "--input", input.string()};
    a.insert(a.end(), more.begin(), more.end());
    a.push_back(kLevel);
    return a;
}

const std::vector<std::string> kEnv{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"};

}  // namespace

TEST(Pause, APausedLevelIsStillWonAllPerfectAndSilentWhilePaused) {
    fs::path wav = scratch("paused.wav");
    auto r = zt::test::runGame(scratch("data-pause"),
                               headless(script("pause.txt", "5 key Escape\n9 key Escape\n"), {"--audio-out", wav.string()}),
                               kEnv);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.out.find("result: state Won"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Perfect 97, LatePerfect 0, VeryLate 0, TooLate 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TooEarly 0, VeryEarly 0, EarlyPerfect 0"), std::string::npos) << r.out;
    const std::string bytes = slurp(wav);
    ASSERT_GT(bytes.size(), 44u + 48000u * 4u * 12u);
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    // Inside the pause (5.2 s to 8.8 s of the mix) nothing sounds.
    int peak = 0;
    for (size_t i = size_t(5.2 * 48000) * 2; i < size_t(8.8 * 48000) * 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
    EXPECT_EQ(peak, 0);
}

TEST(Pause, VolumeChangedOnTheSettingsPageReachesTheSave) {
    fs::path data = scratch("data-volume");
    // Pause, Settings, volume down one, back, resume.
    auto r = zt::test::runGame(
        data, headless(script("volume.txt", "5 key Escape\n5.5 key Right\n6 key Return\n6.5 key Left\n7 key Escape\n"
                                            "7.5 key Escape\n")),
        kEnv);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(slurp(data / "data.sav").find("\"globalVolume\":9"), std::string::npos);

    // The next start plays at 9: the listener's gain goes as the square of
    // the volume, so the same opening peaks at (9/10)^2 of a fresh start's.
    auto peakOfOpening = [&](const fs::path& dir, const std::string& name) {
        fs::path wav = scratch(name);
        auto run = zt::test::runGame(dir, headless(script(name + ".txt", "# play\n"), {"--frames", "300", "--audio-out",
                                                                                       wav.string()}),
                                     kEnv);
        EXPECT_EQ(run.status, 0) << run.output();
        const std::string bytes = slurp(wav);
        const auto* s = reinterpret_cast<const int16_t*>(bytes.data() + 44);
        int peak = 0;
        for (size_t i = 0; i < (bytes.size() - 44) / 2; ++i) peak = std::max(peak, std::abs(int(s[i])));
        return peak;
    };
    const int fresh = peakOfOpening(scratch("data-fresh"), "fresh.wav");
    const int quieter = peakOfOpening(data, "quieter.wav");
    ASSERT_GT(fresh, 1000);
    EXPECT_NEAR(double(quieter) / fresh, 0.81, 0.02);
}

namespace {

// A save with progress to lose: level 3-2 reached.
const std::string kSeedSave = "\xEF\xBB\xBF{\n\"version\":70,\n\"maxlevel\":5,\n\"currentLevel\":\"3-2\"\n}";

fs::path seeded(const std::string& name) {
    fs::path d = scratch(name);
    fs::remove_all(d);
    fs::create_directories(d);
    std::ofstream(d / "data.sav", std::ios::binary) << kSeedSave;
    return d;
}

// Pause, open Settings, wrap up to the last row (clear data).
const std::string kToClearData = "5 key Escape\n5.3 key Right\n5.6 key Return\n6 key Up\n";

}  // namespace

TEST(Pause, ClearDataAfterThreeConfirmationsResetsProgressAndOpensTheLevelSelect) {
    fs::path data = seeded("data-clear");
    auto r = zt::test::runGame(
        data, headless(script("clear.txt", kToClearData + "6.2 key Return\n6.4 key Return\n6.6 key Return\n"),
                       {"--frames", "900"}),
        kEnv);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.out.find("scene: scnMobileMenu"), std::string::npos) << r.out;
    const std::string save = slurp(data / "data.sav");
    EXPECT_NE(save.find("\"maxlevel\":0"), std::string::npos) << save;
    EXPECT_NE(save.find("\"currentLevel\":\"1-1\""), std::string::npos) << save;
}

TEST(Pause, ClearDataCancelledAtAnyStepLeavesTheSaveAsPlayWithoutTheMenu) {
    // Play itself writes (an attempt is counted): the reference is the same
    // stretch of play with no menu opened.
    fs::path plain = seeded("data-plain");
    ASSERT_EQ(zt::test::runGame(plain, headless(script("plain.txt", "# no menu\n"), {"--frames", "700"}), kEnv).status, 0);
    const std::string expected = slurp(plain / "data.sav");
    const std::string cancels[] = {
        "6.2 key Escape\n6.4 key Escape\n",
        "6.2 key Return\n6.4 key Escape\n6.6 key Escape\n",
        "6.2 key Return\n6.4 key Return\n6.6 key Escape\n6.8 key Escape\n",
        "6.2 key Return\n6.4 key Return\n6.6 key Down\n6.8 key Escape\n7 key Escape\n",
    };
    int n = 0;
    for (const std::string& tail : cancels) {
        fs::path data = seeded("data-cancel-" + std::to_string(++n));
        auto r = zt::test::runGame(
            data, headless(script("cancel" + std::to_string(n) + ".txt", kToClearData + tail), {"--frames", "700"}),
            kEnv);
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(slurp(data / "data.sav"), expected) << tail;
    }
}

namespace {

struct Strip {
    float brightest = 0, sharpestStep = 0;
};

// The right edge of the screen, where the menu leaves the level in view:
// how bright it gets and its largest step between neighbouring rows.
Strip rightStrip(const zt::platform::Texture2D& t) {
    Strip s;
    auto lum = [&](int x, int y) {
        zt::platform::Color c = t.getPixel(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    for (int x = 560; x < 630; x += 5)
        for (int y = 60; y < 300; ++y) {
            s.brightest = std::max(s.brightest, lum(x, y));
            s.sharpestStep = std::max(s.sharpestStep, std::abs(lum(x, y + 1) - lum(x, y)));
        }
    return s;
}

std::shared_ptr<zt::platform::Texture2D> shot(const std::string& name, const std::string& input, int frames) {
    fs::path png = scratch(name + ".png");
    auto r = zt::test::runGame(scratch("data-" + name),
                               headless(script(name + ".txt", input), {"--frames", std::to_string(frames), "--size",
                                                                       "640x360", "--screenshot", png.string()}),
                               kEnv);
    EXPECT_EQ(r.status, 0) << r.output();
    std::string err;
    auto t = zt::platform::Texture2D::loadFile(png.string(), {}, &err);
    EXPECT_TRUE(t) << err;
    return t;
}

}  // namespace

TEST(Pause, TheMenuShowsOverABlurredPictureOfTheLevel) {
    auto playing = shot("playing", "# no menu\n", 300);
    auto paused = shot("paused", "5 key Escape\n", 330);
    ASSERT_TRUE(playing && paused);
    // The focused Continue button (the first of the row) is lit.
    const zt::platform::Color lit = paused->getPixel(146, 360 - 136);  // inside its border, clear of the glyph
    EXPECT_GT(lit.r, 0.8f);
    EXPECT_GT(lit.g, 0.6f);
    EXPECT_LT(lit.b, 0.4f);
    // The level shows through, softened: its tiles still lighten the strip,
    // but no edge is sharp any more.
    const Strip before = rightStrip(*playing), after = rightStrip(*paused);
    EXPECT_GT(before.sharpestStep, 0.3f);
    EXPECT_GT(after.brightest, 0.15f);
    EXPECT_LT(after.sharpestStep, 0.08f);
}

namespace {

// Level 1-1 at 640x360 (the menu's own reference size, so clicks are in its
// units): Continue, Next, Settings, Quit across the middle.
zt::test::GameRun tapThrough(const std::string& name, const fs::path& data, const std::string& input, int frames) {
    return zt::test::runGame(data,
                             {"--headless", "--fixed-step", "0.0166666667", "--size", "640x360", "--frames",
                              std::to_string(frames), "--input", script(name + ".txt", input).string(), "--scene",
                              "1-1"},
                             kEnv);
}

const std::string kTapSettings = "3 key Escape\n3.5 click 366 170\n";

}  // namespace

TEST(Pause, TheSettingsPageIsWorkedAndLeftByTaps) {
    // Tap the visual quality row, its right arrow (the row scrolls to the
    // middle), the page's Back button, then Continue: the level restarts in
    // the new look.
    fs::path data = scratch("data-taps");
    fs::remove_all(data);
    auto r = tapThrough("taps", data, kTapSettings + "4 click 200 234\n4.3 click 514 170\n4.6 click 56 26\n5 click 180 170\n",
                        400);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(zt::test::sceneLines(r.out), (std::vector<std::string>{"1-1", "1-1"})) << r.out;
    EXPECT_NE(slurp(data / "data.sav").find("\"visualQuality\":10"), std::string::npos);
}

TEST(Pause, ThreeTapsOnTheFocusedClearDataRowEraseTheProgress) {
    fs::path data = seeded("data-clear-taps");
    // Up wraps to the last row, which scrolls to the bottom of the view.
    auto r = tapThrough("clear-taps", data, kTapSettings + "4 key Up\n4.3 click 200 262\n4.5 click 200 262\n4.7 click 200 262\n",
                        360);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(zt::test::sceneLines(r.out), (std::vector<std::string>{"1-1", "scnMobileMenu"})) << r.out;
    EXPECT_NE(slurp(data / "data.sav").find("\"maxlevel\":0"), std::string::npos);
}

TEST(Pause, TheVisualOffsetComesBackAfterARestart) {
    // Each run steps the visual offset down once (up three rows wraps to it).
    fs::path data = scratch("data-visual-offset");
    fs::remove_all(data);
    const std::string input = kTapSettings + "4 key Up\n4.2 key Up\n4.4 key Up\n4.6 key Left\n";
    for (int run = 1; run <= 2; ++run) ASSERT_EQ(tapThrough("visual-offset", data, input, 300).status, 0);
    const std::string prefs = slurp(data / "prefs.txt");
    const size_t at = prefs.find("offset_v\t");
    ASSERT_NE(at, std::string::npos) << prefs;
    EXPECT_NEAR(std::stod(prefs.substr(at + 9)), -0.02, 1e-6) << prefs;
}
