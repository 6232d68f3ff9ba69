// The game binary's front door: command line, headless runs, screenshots, audio out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-app-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / name;
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--fixed-step", "0"}, "above 0"},
        {{"--size", "12x"}, "WIDTHxHEIGHT"},
        {{"a.qorvan", "b.qorvan"}, "only one level file"},
        {{"--press-offset-ms", "soon"}, "milliseconds"},
        {{"--presses", "p.txt", "--press-offset-ms", "5"}, "together"},
        {{"--speed-trial", "fast"}, "multiplier"},
        {{"--speed-trial", "0.2"}, "0.5 to 3"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(app::parseOptions(c.args, err)) << c.args[0];
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    std::string err;
    auto o = app::parseOptions({"--headless", "--frames", "3", "--fixed-step", "0.02", "--bpm", "120", "x.qorvan"}, err);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 3);
    EXPECT_EQ(o->levelFile, "x.qorvan");
    ASSERT_EQ(o->extra.size(), 1u);
    EXPECT_EQ(o->extra[0].first, "bpm");
    EXPECT_EQ(app::run({"--bogus"}), 2);
    EXPECT_EQ(app::run({"--headless", "--scene", "noSuchScene", "--frames", "1"}), 2);
}

// The audio clock follows the fixed step: 30 frames of 1/60 s are half a second of sound.
TEST(Headless, FixedStepDrivesTheAudioClockAndAudioOutWritesIt) {
    fs::path wav = scratch("out.wav");
    ASSERT_EQ(app::run({"--headless", "--frames", "30", "--fixed-step", "0.0166666667", "--audio-out", wav.string()}), 0);
    ASSERT_TRUE(fs::exists(wav));
    // 48 kHz stereo 16-bit after a 44-byte header.
    double seconds = double(fs::file_size(wav) - 44) / (48000.0 * 2 * 2);
    EXPECT_NEAR(seconds, 0.5, 1.0 / 48000 * 2);
}

// Frame times are for finding slow frames: one number a frame, none missing.
TEST(Headless, FrameTimesHaveOneLineAFrame) {
    fs::path out = scratch("frames.txt");
    ASSERT_EQ(app::run({"--headless", "--frames", "12", "--fixed-step", "0.0166666667", "--frame-times", out.string()}),
              0);
    std::ifstream in(out);
    std::vector<double> ms;
    for (double v; in >> v;) ms.push_back(v);
    EXPECT_TRUE(in.eof()) << "only numbers";
    ASSERT_EQ(ms.size(), 12u);
    for (double v : ms) EXPECT_GT(v, 0);
}

// The check scene through the real binary path: sprites sorted by layer and
// order, a camera turned 90 degrees, world text and a grayscale pass.
TEST(Headless, ScreenshotOfTheRenderCheckScene) {
    fs::path png = scratch("check.png");
    ASSERT_EQ(app::run({"--headless", "--scene", "scnRenderCheck", "--size", "160x90", "--frames", "1",
                        "--screenshot", png.string()}),
              0);
    std::string err;
    auto tex = platform::Texture2D::loadFile(png.string(), {}, &err);
    ASSERT_TRUE(tex) << err;
    ASSERT_EQ(tex->width(), 160);
    ASSERT_EQ(tex->height(), 90);
    // World point to pixel: the camera's +90 turn maps world (x, y) to its local (y, -x);
    // half-width 4 and half-height 2.25 units.
    auto pixel = [&](float wx, float wy) {
        float lx = wy, ly = -wx;
        int px = int((lx / 8.0f + 0.5f) * 160), py = int((ly / 4.5f + 0.5f) * 90);
        return tex->getPixel(px, py);
    };
    auto gray = [](float r, float g, float b) { return std::round(0.299f * r + 0.587f * g + 0.114f * b) / 255.0f; };
    struct Probe {
        const char* what;
        float x, y, want;
    } probes[] = {
        {"background", 1.8f, -3.0f, gray(51, 153, 51)},
        {"yellow under the rest", 0.0f, -1.3f, gray(255, 255, 0)},
        {"blue over yellow", -1.2f, 0.0f, gray(0, 0, 255)},
        {"half-transparent red over blue", 0.2f, 0.2f, gray(128, 0, 128)},
        {"half-transparent red over yellow", 1.2f, 0.5f, gray(255, 128, 0)},
    };
    for (auto& p : probes) {
        platform::Color c = pixel(p.x, p.y);
        EXPECT_NEAR(c.r, p.want, 2.5 / 255) << p.what;
        EXPECT_NEAR(c.g, c.r, 1.5 / 255) << p.what << ": the pass leaves no colour";
        EXPECT_NEAR(c.b, c.r, 1.5 / 255) << p.what;
    }
    // The text: white ink somewhere around its anchor, nowhere else that bright.
    int ink = 0;
    for (float y = 2.0f; y < 3.6f; y += 0.02f)
        for (float x = -0.4f; x < 0.4f; x += 0.02f)
            if (pixel(x, y).r > 0.9f) ++ink;
    EXPECT_GT(ink, 20) << "the label drew";
    EXPECT_LT(pixel(1.8f, 2.8f).r, 0.7f) << "and stayed where it belongs";
}

}  // namespace
