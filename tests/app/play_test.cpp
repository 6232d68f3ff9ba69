// Whole runs of the shipped game: an input script from the splash onward, the
// end of a level's sound, and the screenshot of a run that ends early.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/game_run.h"
#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-play-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / name;
}

fs::path writeFile(const std::string& name, const std::string& text) {
    fs::path p = scratch(name);
    FILE* f = std::fopen(p.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return p;
}

const std::string kFirstLevel = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";

// A first start: the splash, the loading scene and the level select, which
// opens on its road; a key there moves the planets and leaves the scene as it is.
TEST(InputScript, DrivesTheGameFromTheSplashOnward) {
    struct Case {
        const char* what;
        const char* script;
        std::vector<std::string> scenes;
    } cases[] = {
        {"no key", "7.5 quit\n", {"scnSplash", "scnLoading", "scnMobileMenu"}},
        {"a key on the road", "4.0 key Space\n7.5 quit\n", {"scnSplash", "scnLoading", "scnMobileMenu"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        fs::path data = scratch("data-" + std::to_string(n));
        fs::remove_all(data);
        fs::path script = writeFile("script-" + std::to_string(n) + ".txt", c.script);
        fs::path shot = scratch("shot-" + std::to_string(n++) + ".png");
        test::GameRun r = test::runGame(data, {"--headless", "--fixed-step", "0.02", "--input", script.string(),
                                               "--size", "640x360", "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.log;
        EXPECT_EQ(test::sceneLines(r.out), c.scenes) << c.what << "\n" << r.out;
        // The quit ends the run; its last frame is the screenshot.
        std::string err;
        auto tex = platform::Texture2D::loadFile(shot.string(), {}, &err);
        ASSERT_TRUE(tex) << c.what << ": " << err;
        EXPECT_EQ(tex->width(), 640);
    }
}

struct Wav {
    std::vector<int16_t> samples;  // interleaved stereo
    int rate = 0;
};

Wav readWav(const fs::path& p) {
    std::string bytes;
    platform::readFile(p.string(), bytes);
    Wav w;
    if (bytes.size() < 44) return w;
    w.rate = int(uint8_t(bytes[24])) | int(uint8_t(bytes[25])) << 8 | int(uint8_t(bytes[26])) << 16;
    w.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    return w;
}

// Where the last floor's hit, the ending cymbal and the song meet, the mix
// stays under full scale, and after the win the sound dies away instead of
// stopping mid-sound.
TEST(LevelSound, TheEndOfALevelNeitherClipsNorIsCutOff) {
    fs::path wav = scratch("level.wav");
    testing::internal::CaptureStdout();
    int status = app::run({"--headless", "--fixed-step", "0.0166666667", "--autoplay", "--audio-out", wav.string(),
                           kFirstLevel});
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("result: state Won"), std::string::npos) << out;
    EXPECT_NE(out.find("scene: scnEditor\n"), std::string::npos) << out;
    Wav w = readWav(wav);
    ASSERT_EQ(w.rate, 48000);
    ASSERT_GT(w.samples.size(), size_t(48000 * 2 * 30));
    int fullScale = 0, peak = 0;
    for (int16_t s : w.samples) {
        fullScale += std::abs(int(s)) >= 32767;
        peak = std::max(peak, std::abs(int(s)));
    }
    EXPECT_EQ(fullScale, 0);
    EXPECT_GT(peak, 20000) << "and the level is still loud";
    // The last 10 ms are silent or nearly so.
    int tail = 0;
    for (size_t i = w.samples.size() - 960; i < w.samples.size(); ++i) tail = std::max(tail, std::abs(int(w.samples[i])));
    EXPECT_LT(tail, 200);
}

// With no presses the level fails and ends long before the frame limit; the
// screenshot is still written, of that last frame.
TEST(Screenshot, IsWrittenWhenTheLevelEndsBeforeTheLastFrame) {
    fs::path none = writeFile("no-presses.txt", "# not one press\n");
    fs::path png = scratch("failed.png");
    fs::remove(png);
    testing::internal::CaptureStdout();
    int status = app::run({"--headless", "--fixed-step", "0.02", "--presses", none.string(), "--frames", "100000",
                           "--size", "640x360", "--screenshot", png.string(), kFirstLevel});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("result: state Fail2"), std::string::npos) << out;
    std::string err;
    auto tex = platform::Texture2D::loadFile(png.string(), {}, &err);
    ASSERT_TRUE(tex) << err;
    EXPECT_EQ(tex->height(), 360);
}

}  // namespace
