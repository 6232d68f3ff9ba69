// The spectrum bars through the shipped binary: in the check scene the bars
// move while its song plays and stand still once it has gone quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/render/texture.h"
#include "support/game_run.h"

namespace fs = std::filesystem;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

std::shared_ptr<zt::platform::Texture2D> shot(const fs::path& root, int frames) {
    fs::path png = root / ("bars-" + std::to_string(frames) + ".png");
    GameRun r = runGame(root / "data", {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                                        "--size", "320x180", "--scene", "scnSpectrumCheck", "--screenshot",
                                        png.string()});
    EXPECT_EQ(r.status, 0) << r.output();
    std::string err;
    auto tex = zt::platform::Texture2D::loadFile(png.string(), {}, &err);
    EXPECT_TRUE(tex) << err << "\n" << r.output();
    return tex;
}

// Pixels of the bottom third (the bar maker's row) that differ between two shots.
int changedBarPixels(const zt::platform::Texture2D& a, const zt::platform::Texture2D& b) {
    int n = 0;
    for (int y = 0; y < a.height() / 3; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.getPixel(x, y), q = b.getPixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f) ++n;
        }
    return n;
}

TEST(ShippedSpectrum, BarsMoveWithTheMusicAndRestInSilence) {
    fs::path root = fs::temp_directory_path() / ("zt-bars-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    // The song plays four seconds of notes, then nothing.
    auto m1 = shot(root, 120), m2 = shot(root, 150), q1 = shot(root, 420), q2 = shot(root, 480);
    ASSERT_TRUE(m1 && m2 && q1 && q2);
    EXPECT_GT(changedBarPixels(*m1, *m2), 200);
    EXPECT_EQ(changedBarPixels(*q1, *q2), 0);
    fs::remove_all(root);
}

}  // namespace
