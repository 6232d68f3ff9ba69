// A level's background video through the shipped binary: it plays behind the
// tiles from the song's start, so shots a second apart show other frames of
// the clip, and a level whose video file is missing still plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

fs::path videoLevel(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("zt-video-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    for (const auto& f : fs::directory_iterator(fs::path(ZT_SOURCE_DIR) / "tests/app/fixtures/video"))
        fs::copy_file(f.path(), root / f.path().filename());
    fs::copy_file(fs::path(ZT_SOURCE_DIR) / "assets/levels/01-first-light/first_light.ogg", root / "first_light.ogg");
    return root;
}

std::shared_ptr<zt::platform::Texture2D> shot(const fs::path& root, const std::string& level, int frames) {
    fs::path png = root / (level + "-" + std::to_string(frames) + ".png");
    GameRun r = runGame(root / "data", {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                                        "--size", "320x180", "--screenshot", png.string(), "--autoplay",
                                        (root / (level + ".qorvan")).string()});
    EXPECT_EQ(r.status, 0) << r.output();
    std::string err;
    auto tex = zt::platform::Texture2D::loadFile(png.string(), {}, &err);
    EXPECT_TRUE(tex) << err << "\n" << r.output();
    return tex;
}

// The mean colour of the bottom-left corner, where no tile lies.
zt::platform::Color corner(const zt::platform::Texture2D& t) {
    zt::platform::Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = 4; y < 30; ++y)
        for (int x = 4; x < 60; ++x, ++n) {
            zt::platform::Color c = t.getPixel(x, y);
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
    return {sum.r / n, sum.g / n, sum.b / n, 1};
}

float distance(zt::platform::Color a, zt::platform::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(ShippedVideo, TheBackgroundVideoMovesOnBehindTheTiles) {
    fs::path root = videoLevel("plays");
    auto a = shot(root, "video", 300), b = shot(root, "video", 360);
    ASSERT_TRUE(a && b);
    const zt::platform::Color ca = corner(*a), cb = corner(*b);
    // The level's own background colour (16233a) is not what shows.
    const zt::platform::Color plain = zt::platform::Color::fromBytes(0x16, 0x23, 0x3a);
    EXPECT_GT(distance(ca, plain), 0.3f);
    EXPECT_GT(distance(ca, cb), 0.15f) << "the same video frame a second later";
    fs::remove_all(root);
}

TEST(ShippedVideo, AMissingVideoFileLeavesTheLevelPlaying) {
    fs::path root = videoLevel("missing");
    fs::remove(root / "bg.mp4");
    auto a = shot(root, "video", 300), b = shot(root, "video", 360);
    ASSERT_TRUE(a && b);
    EXPECT_LT(distance(corner(*a), corner(*b)), 0.05f);
    fs::remove_all(root);
}

}  // namespace
