// The level select and its pause menu as a player meets them, through the
// shipped binary: numbered sounds in every scene with a pause menu, the map's
// music after the road and in Halloween week, the road's overlay, the credits
// page and the pause menu's icons at both screen sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/render/image_codec.h"
#include "support/menu_run.h"
#include "support/wav_read.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

TEST(MenuSounds, ThePauseMenusNumberedSoundsPlayInTheLevelSelectThePresentationAndThePathTest) {
    // The same run with and without a move in the pause menu: the two mixes
    // agree until the move and then differ by its click.
    for (const std::string scene : {"scnMobileMenu", "scnPresentation", "scnPathTest"}) {
        SCOPED_TRACE(scene);
        Wav mixes[2];
        for (int moved = 0; moved < 2; ++moved) {
            Profile r(scene + std::to_string(moved), passedSave());
            const fs::path wav = r.root / "mix.wav";
            GameRun g = r.go({"--scene", scene, "--frames", "150", "--audio-out", wav.string()},
                             moved ? "1 key Escape\n1.5 key Right\n" : "1 key Escape\n");
            ASSERT_EQ(g.status, 0) << g.output();
            mixes[moved] = readWav(wav);
        }
        ASSERT_EQ(mixes[0].samples.size(), mixes[1].samples.size());
        ASSERT_GT(mixes[0].rate, 0);
        const Wav& a = mixes[0];
        auto differ = [&](double from, double to) {
            double sum = 0;
            for (size_t i = size_t(from * a.rate) * 2; i < size_t(to * a.rate) * 2 && i < a.samples.size(); ++i) {
                const double d = double(a.samples[i]) - mixes[1].samples[i];
                sum += d * d;
            }
            return sum;
        };
        EXPECT_EQ(differ(0, 1.45), 0) << "the same until the move";
        EXPECT_GT(differ(1.45, 1.75), 1e8) << "the move's click";
    }
}

TEST(MenuMusic, TheMapPlaysItsSongAtFullVolumeAfterTheRoadAndTheSeasonalSongInHalloweenWeek) {
    const std::string worldOneDone = passedSave(",\"percentCompletion00\":1");
    struct Case {
        std::string name, save, date;
        double atLeastDb;
    };
    // At a fraction of the clip's volume the mix would stand some 16 dB lower.
    const Case cases[] = {{"map", passedSave(), "", -26}, {"halloween", worldOneDone, "10-31", -30},
                          {"ordinary day", worldOneDone, "12-01", -26}};
    std::vector<Wav> mixes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile r(c.name, c.save);
        const fs::path wav = r.root / "mix.wav";
        std::vector<std::string> env;
        if (!c.date.empty()) env.push_back("ZENTORRA_DATE=" + c.date);
        GameRun g = r.go({"--scene", "scnMobileMenu", "--frames", "600", "--audio-out", wav.string()}, {}, env);
        ASSERT_EQ(g.status, 0) << g.output();
        mixes.push_back(readWav(wav));
        EXPECT_GT(mixes.back().rmsDb(2, 12), c.atLeastDb);
    }
    ASSERT_EQ(mixes.size(), 3u);
    EXPECT_NE(mixes[1].samples, mixes[2].samples) << "Halloween week has a song of its own";
    EXPECT_EQ(mixes[0].samples, mixes[2].samples) << "any other day the usual one";
}

TEST(MenuPictures, TheRoadsOverlayTheCreditsAndThePauseIconsAtBothSizes) {
    struct Case {
        std::string name, save, input, size;
        int frames;
    };
    const Case cases[] = {
        {"road 720", "", "", "1280x720", 60},
        {"road 360", "", "", "640x360", 60},
        {"credits 720", passedSave(), "0.5 key Left\n1.0 key Left\n", "1280x720", 120},
        {"credits 360", passedSave(), "0.5 key Left\n1.0 key Left\n", "640x360", 120},
        {"pause 720", passedSave(), "0.5 key Escape\n", "1280x720", 90},
        {"pause 360", passedSave(), "0.5 key Escape\n", "640x360", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile r(c.name, c.save);
        const fs::path png = r.root / "shot.png";
        GameRun g = r.go({"--scene", "scnMobileMenu", "--frames", std::to_string(c.frames), "--size", c.size,
                          "--screenshot", png.string()},
                         c.input);
        ASSERT_EQ(g.status, 0) << g.output();
        EXPECT_EQ(g.log.find("missing key"), std::string::npos);
        Image shot(png);
        ASSERT_TRUE(shot.img.ok);
        const int w = shot.img.width, h = shot.img.height;
        if (c.name.rfind("road", 0) == 0) {
            // The overlay is still opaque over the sky; the road's floors show through.
            EXPECT_TRUE(shot.dark(w / 20, h / 20)) << "the opaque overlay";
            EXPECT_GT(shot.lightIn(0.55f, 0.47f, 0.95f, 0.53f), w / 10) << "the road's light floors";
        } else if (c.name.rfind("credits", 0) == 0) {
            // Both columns of roles and names.
            EXPECT_GT(shot.lightIn(0.05f, 0.2f, 0.45f, 0.7f), w / 8) << "the roles";
            EXPECT_GT(shot.lightIn(0.55f, 0.2f, 0.95f, 0.8f), w / 4) << "the libraries and translators";
        } else {
            // White icons on the buttons of the level select's pause menu.
            EXPECT_GT(shot.lightIn(0.2f, 0.35f, 0.8f, 0.6f), w / 2) << "the icons";
        }
    }
}

}  // namespace
}  // namespace zt::test
