// A fall and a retry in the shipped game: the level played on its own resets
// in place behind the wipe and waits for its first press again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-retry-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / name;
}

const std::string kFirstLevel = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";

// The brightest channel value in a band of screen rows (y counted from the top).
int brightestIn(const platform::Texture2D& tex, int y0, int y1) {
    int best = 0;
    const auto& px = tex.rawPixels();
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < tex.width(); ++x) {
            const int row = tex.height() - 1 - y;  // stored bottom-up
            const size_t i = (size_t(row) * size_t(tex.width()) + size_t(x)) * 4;
            best = std::max({best, int(px[i]), int(px[i + 1]), int(px[i + 2])});
        }
    return best;
}

}  // namespace

// Start, fall on the first floor, press to retry: the frames after the reset
// draw (this once crashed on the first frame after the reset), and the level
// waits for its first press again with nothing of the last attempt on show.
TEST(Retry, AFallenLevelResetsInPlaceAndWaitsAgain) {
    fs::path script = scratch("retry.txt");
    {
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("0.5 key Space\n6.0 key Space\n", f);
        std::fclose(f);
    }
    fs::path png = scratch("retry.png");
    fs::remove(png);
    test::GameRun r = test::runGame(scratch("data"), {"--headless", "--fixed-step", "0.016666", "--input",
                                                      script.string(), "--frames", "430", "--size", "640x360",
                                                      "--screenshot", png.string(), kFirstLevel});
    ASSERT_EQ(r.status, 0) << r.output();
    std::string err;
    auto tex = platform::Texture2D::loadFile(png.string(), {}, &err);
    ASSERT_TRUE(tex) << err;
    ASSERT_EQ(tex->height(), 360);
    // The caption is back at the top; the band where the percentage stood is empty.
    EXPECT_GT(brightestIn(*tex, 10, 40), 200);
    EXPECT_LT(brightestIn(*tex, 265, 295), 160);
}

// The same headless command draws the same frame: the game's random stream
// starts from a fixed seed there (floors take random colours as they light up).
TEST(Headless, TheSameRunDrawsTheSameFrame) {
    std::string png[2];
    for (int i = 0; i < 2; ++i) {
        fs::path shot = scratch("same-" + std::to_string(i) + ".png");
        test::GameRun r = test::runGame(scratch("data-same"), {"--headless", "--fixed-step", "0.016666", "--autoplay",
                                                               "--frames", "712", "--size", "640x360", "--screenshot",
                                                               shot.string(), kFirstLevel});
        ASSERT_EQ(r.status, 0) << r.output();
        platform::readFile(shot.string(), png[i]);
    }
    ASSERT_FALSE(png[0].empty());
    EXPECT_TRUE(png[0] == png[1]);
}
