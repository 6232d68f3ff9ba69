// The set pieces' looks through the shipped binary: a ring of coloured
// butterflies on the left and a white diamond burst on the right.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/render/texture.h"
#include "support/game_run.h"

namespace fs = std::filesystem;

TEST(ShippedSetPieces, ButterfliesRingOutAndTheDiamondBurstShows) {
    fs::path root = fs::temp_directory_path() / ("zt-setpieces-" + std::to_string(::getpid()));
    // The process id can be reused, so leftovers under the same name go first; an old pieces.png
    // could otherwise be read as this run's.
    fs::remove_all(root);
    fs::create_directories(root / "data");
    const fs::path png = root / "pieces.png";
    // 75 steps of 1/60 s put the captured frame about 1.25 s into the scene.
    auto r = zt::test::runGame(root / "data", {"--headless", "--fixed-step", "0.0166667", "--frames", "75", "--size",
                                               "320x180", "--scene", "scnSetPieceCheck", "--screenshot", png.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    std::string err;
    auto tex = zt::platform::Texture2D::loadFile(png.string(), {}, &err);
    ASSERT_TRUE(tex) << err;
    int vivid = 0, white = 0;
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) {
            const auto c = tex->getPixel(x, y);
            // The gap between the strongest and weakest channel tells colour from white: (1, 0.3,
            // 0.2) has a gap of 0.8, pure white 0.
            const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            if (x < tex->width() / 2 && hi > 0.6f && hi - lo > 0.5f) ++vivid;
            // At 320 wide this counts columns 214 to 319 and the vivid test 0 to 159; those
            // between count for neither.
            if (x > tex->width() * 2 / 3 && lo > 0.85f) ++white;
        }
    EXPECT_GT(vivid, 60) << "butterflies";
    EXPECT_GT(white, 150) << "diamond, ring and heart";
    fs::remove_all(root);
}
