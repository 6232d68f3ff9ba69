// The calibration scene through the shipped binary: a steady measurement
// becomes the output's offset, kept however the player leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/game_run.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kEnv{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"};

// A press to start, then one on every beat of the song (110 a minute), then `tail`.
std::string steadyTaps(const std::string& tail) {
    std::string s = "2 key Space\n";
    for (int k = 1; k <= 34; ++k) {
        char line[48];
        std::snprintf(line, sizeof line, "%.4f key Space\n", 2.3 + k * 60.0 / 110.0);
        s += line;
    }
    return s + tail;
}

zt::test::GameRun calibrate(const std::string& name, const std::string& tail) {
    fs::path data = zt::test::scratchFile("calibration-run", "data-" + name);
    fs::remove_all(data);
    fs::path input = zt::test::writeScratch("calibration-run", name + ".txt", steadyTaps(tail));
    return zt::test::runGame(data,
                             {"--headless", "--fixed-step", "0.0166666667", "--frames", "1800", "--input",
                              input.string(), "--scene", "scnCalibration"},
                             kEnv);
}

std::string save(const std::string& name) {
    return zt::test::readWhole(zt::test::scratchFile("calibration-run", "data-" + name) / "data.sav");
}

}  // namespace

TEST(CalibrationRun, TheMeasuredOffsetIsSavedWhetherThePlayerGoesOnOrClosesTheGame) {
    // On the result a press goes on to the level select; closing the window
    // there instead must keep the offset the screen calls saved.
    const struct {
        const char* name;
        const char* tail;
        std::vector<std::string> scenes;
    } cases[] = {
        {"go-on", "27 key Space\n", {"scnCalibration", "scnMobileMenu"}},
        {"close", "26 quit\n", {"scnCalibration"}},
    };
    for (const auto& c : cases) {
        auto r = calibrate(c.name, c.tail);
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(zt::test::sceneLines(r.out), c.scenes) << c.name;
        const std::string s = save(c.name);
        EXPECT_NE(s.find("\"outputType\":\"Speaker\""), std::string::npos) << c.name << "\n" << s;
        EXPECT_NE(s.find("\"inputOffset\":"), std::string::npos) << c.name << "\n" << s;
    }
}
