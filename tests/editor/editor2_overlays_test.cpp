// What the editor draws over the path, seen in the shipped binary's
// screenshots at 1280x720: the path keyboard around the selected floor with
// its delete key on the way back, the angle ring of an angled event, and the
// floor numbers that control+F switches on.
#include <gtest/gtest.h>

#include <array>

#include "editor_fixture.h"
#include "platform/render/texture.h"

using namespace zt::test;
using zt::platform::Color;

namespace {

std::shared_ptr<zt::platform::Texture2D> shot(const fs::path& dir, const std::string& name, Script& s) {
    const fs::path png = dir / (name + ".png");
    const GameRun r = runEditor(dir, s, {"--edit", (dir / (name + ".qorvan")).string()}, png.string());
    EXPECT_EQ(r.status, 0) << r.output();
    return zt::platform::Texture2D::loadFile(png.string());
}

// A pixel by window position from the top left.
Color at(const zt::platform::Texture2D& t, int x, int y) { return t.getPixel(x, t.height() - 1 - y); }

bool isDark(Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; }

}  // namespace

TEST(Editor2Overlays, TheSelectedFloorShowsThePathKeyboardAndTheAngleRing) {
    const fs::path dir = scratchDir("overlay-keys");
    Script s;
    // The last floor, then up and up-left; a Flash (picker page 1) carries an angle.
    s.line(kAccept).line("key End").line("key W").line("key Q").line("key ]").line("key 1").wait(0.8);
    auto t = shot(dir, "keys", s);
    ASSERT_TRUE(t);
    // The floor was reached by a "Q" step, so the way back is "C", down-right: the red delete key.
    const Color del = at(*t, 700, 433), up = at(*t, 624, 266);
    EXPECT_GT(del.r, 0.8f);
    EXPECT_LT(del.g, 0.5f);
    EXPECT_GT(up.r, 0.8f);
    EXPECT_GT(up.g, 0.8f) << "the W key is a normal key";
    // The ring runs around the floor: white on its left side.
    int white = 0;
    for (int x = 595; x < 612; ++x)
        for (int y = 340; y < 380; ++y)
            if (Color c = at(*t, x, y); c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white;
    EXPECT_GT(white, 5);
}

TEST(Editor2Overlays, ControlFDrawsTheFloorNumbers) {
    const fs::path dir = scratchDir("overlay-numbers");
    auto darkOnTiles = [&](bool numbers) {
        Script s;
        s.line(kAccept).line("key End").line("key W").line("key E").line("key W");
        if (numbers) s.ctrl("F");
        s.wait(0.8);
        auto t = shot(dir, numbers ? "numbers" : "plain", s);
        int dark = 0;
        // The tiles the inspector panels leave in view: the bend below the
        // selected floor (floor 11) and the one tile of the bottom row (floor 8).
        for (auto [x0, y0, x1, y1] : {std::array<int, 4>{530, 525, 600, 570}, std::array<int, 4>{306, 628, 360, 676}})
            for (int x = x0; x < x1; ++x)
                for (int y = y0; y < y1; ++y)
                    if (t && isDark(at(*t, x, y))) ++dark;
        return dark;
    };
    const int plain = darkOnTiles(false);
    EXPECT_GT(darkOnTiles(true) - plain, 80) << "the numbers are dark on the tiles";
}
