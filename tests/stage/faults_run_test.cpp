// What a player sees of the filters, the spectrum bars and the flash
// overlays, through the shipped binary: snow that thickens with its
// intensity, static that leaves the track readable, bars that stay along the
// bottom of a travelling view, and an editor whose play-test ended in a fall
// coming back with no overlay left on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/stage_shots.h"

namespace fs = std::filesystem;
using zt::platform::Color;
using zt::platform::Texture2D;
using zt::test::GameRun;
using zt::test::runGame;
using zt::test::colourDistance;
using zt::test::countPixels;
using zt::test::kStageEnv;
using zt::test::loadShot;
using zt::test::spitFile;

namespace {

// A straight path of `floors` tiles.
std::string levelText(int floors, const std::string& actions, const std::string& song = "", int bpm = 100) {
    return zt::test::stageLevel(std::string(size_t(floors), 'R'), actions, song, bpm);
}

std::string filterEvent(const char* kind, int intensity) {
    return std::string(R"({ "floor": 1, "eventType": "SetFilter", "filter": ")") + kind +
           R"(", "enabled": "Enabled", "intensity": )" + std::to_string(intensity) +
           R"(, "disableOthers": "Disabled", "angleOffset": 0 })";
}

// A level file played on its own, shot at a frame.
std::shared_ptr<Texture2D> playShot(const fs::path& dir, const std::string& level, int frames) {
    spitFile(dir / "level" / "main.qorvan", level);
    const fs::path png = dir / "shot.png";
    const GameRun r = runGame(dir / "data",
                              {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                               "--autoplay", "--size", "320x180", "--screenshot", png.string(),
                               (dir / "level" / "main.qorvan").string()},
                              kStageEnv);
    EXPECT_EQ(r.status, 0) << r.output();
    return loadShot(png, r);
}

const Color kTrack = Color::fromBytes(255, 128, 0), kGround = Color::fromBytes(16, 16, 48);

TEST(StageFilters, PixelSnowThickensWithItsIntensityAndStaticLeavesTheTrackReadable) {
    const fs::path dir = zt::test::stageScratch("filters");
    // Five seconds in: the filter came on at floor 1, after the countdown.
    const int frames = 300;
    auto plain = playShot(dir / "plain", levelText(32, ""), frames);
    ASSERT_TRUE(plain);
    auto changed = [&](const Texture2D& t) {
        return countPixels(t, 0, t.height(), [&](int x, int y) { return colourDistance(t.getPixel(x, y), plain->getPixel(x, y)) > 0.3f; });
    };
    const int area = plain->width() * plain->height();
    int snowAt[2] = {0, 0};
    const int intensities[2] = {50, 100};
    for (int k = 0; k < 2; ++k) {
        auto snow = playShot(dir / ("snow" + std::to_string(intensities[k])), levelText(32, filterEvent("PixelSnow", intensities[k])), frames);
        ASSERT_TRUE(snow);
        snowAt[k] = changed(*snow);
    }
    EXPECT_GT(snowAt[0], area / 50) << "snow at 50";
    EXPECT_GT(snowAt[1], snowAt[0] * 3 / 2) << "snow at 100 against 50";
    EXPECT_LT(snowAt[1], area / 3) << "snow at 100";

    // Static at its default strength: noise all over, and every pixel of the
    // track still nearer the track's colour than the ground's.
    auto noisy = playShot(dir / "static", levelText(32, filterEvent("Static", 100)), frames);
    ASSERT_TRUE(noisy);
    int track = 0, lost = 0;
    for (int y = 0; y < plain->height(); ++y)
        for (int x = 0; x < plain->width(); ++x) {
            if (colourDistance(plain->getPixel(x, y), kTrack) > 0.05f) continue;
            ++track;
            const Color c = noisy->getPixel(x, y);
            lost += colourDistance(c, kTrack) >= colourDistance(c, kGround);
        }
    EXPECT_GT(track, 400);
    EXPECT_EQ(lost, 0) << "of " << track << " track pixels";
    EXPECT_GT(countPixels(*noisy, 0, noisy->height(),
                          [&](int x, int y) { return colourDistance(noisy->getPixel(x, y), plain->getPixel(x, y)) > 0.05f; }),
              area / 2);
}

// A boss level of the world table played from a fixture: a long straight
// path to a shipped boss song, the view following the planet far from where
// it began, and spectrum bars named as its scenery.
TEST(StageSpectrumBars, StayAlongTheBottomOfATravellingViewThroughTheLevel) {
    const zt::test::BossFixture boss("bars");
    boss.write(levelText(130, "", "song.ogg", 108), R"("spectrumBarsBlue")", "");
    // Soon after the song's first notes (the boss song is quiet for its first
    // 2.4 s), after 20 s and near the end (130 beats at 108 bpm: 72 s).
    for (int frames : {480, 1200, 4000}) {
        std::string log;
        auto shot = boss.shot("bars-" + std::to_string(frames), frames, "", &log);
        EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
        ASSERT_TRUE(shot);
        // The bars are light blue over the level's ground: count them in the
        // bottom sixth of the view.
        const auto isBar = [&](int x, int y) {
            const Color c = shot->getPixel(x, y);
            return c.b > c.r + 0.2f && c.b > 0.35f;
        };
        const int bottom = countPixels(*shot, 0, shot->height() / 6, isBar);
        EXPECT_GT(bottom, shot->width() * 2) << "at frame " << frames;
        // Across the width: bars at both ends of the row.
        int left = 0, right = 0;
        for (int y = 0; y < shot->height() / 6; ++y) {
            left += isBar(shot->width() / 10, y);
            right += isBar(shot->width() * 9 / 10, y);
        }
        EXPECT_GT(left + right, 0) << "at frame " << frames;
    }
}

// A play-test that ends in a fall, taken back to edit mode while the fall's
// red flash is still fading: the edit view is clear, as at the level's start,
// and its filter is off.
TEST(StageEditorFall, BackToEditModeLeavesNoOverlayOn) {
    const fs::path dir = zt::test::stageScratch("editor-fall");
    spitFile(dir / "level" / "main.qorvan",
         levelText(16,
                   filterEvent("Invert", 100) + R"(,
{ "floor": 1, "eventType": "Flash", "duration": 40, "plane": "Foreground", "startColor": "ff0000", "startOpacity": 80,
  "endColor": "ff0000", "endOpacity": 80, "angleOffset": 0, "eventTag": "" })",
                   "", 200));
    // The agreement accepted, the selection dropped, play; no press, so the
    // planet falls at about 3.1 s; Escape a moment after.
    std::ofstream(dir / "script.txt") << "0.3 click 730 441\n0.8 key Escape\n1.0 key P\n3.2 key Escape\n";
    const fs::path png = dir / "edit.png";
    const GameRun r = runGame(dir / "data",
                              {"--fixed-step", "0.0166666667", "--frames", "330", "--input",
                               (dir / "script.txt").string(), "--screenshot", png.string(), "--edit",
                               (dir / "level" / "main.qorvan").string()},
                              kStageEnv);
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_NE(r.log.find("Editor: Back to edit mode at floor 0 (play stopped at floor 0"), std::string::npos) << r.log;
    auto shot = loadShot(png, r);
    ASSERT_TRUE(shot);
    // The ground of the level view, away from the path and the panels.
    for (auto [x, y] : {std::pair{500, 570}, std::pair{800, 120}, std::pair{400, 320}})
        EXPECT_LT(colourDistance(shot->getPixel(x, y), kGround), 0.03f) << x << "," << y;
}

}  // namespace
