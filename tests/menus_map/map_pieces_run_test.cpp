// The phone menu's pieces through the shipped binary: on the tutorial road of
// a first start the speed floor shows the rabbit ahead of the planets and the
// snail once they have passed it, at both screen sizes, and from it on the
// road's rush layer is heard; on the home screen the pig waits until its
// world is open.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/image_codec.h"
#include "support/menu_profile.h"
#include "support/scratch_files.h"
#include "support/wav_read.h"

namespace fs = std::filesystem;

namespace {

// Presses every 0.1 s from 2 s to `until`: each lands as soon as the swinging
// planet points at the next floor.
fs::path roadScript(const std::string& name, double until) {
    std::string s;
    char line[64];
    for (double t = 2.0; t < until; t += 0.1) {
        std::snprintf(line, sizeof line, "%.2f key Space\n", t);
        s += line;
    }
    return zt::test::writeScratch("road", name, s);
}

std::array<int, 3> pixel(const fs::path& png, int x, int y) {
    zt::platform::DecodedImage img = zt::platform::decodeImage(zt::test::readWhole(png));
    if (!img.ok || x >= img.width || y >= img.height) return {-1, -1, -1};
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

TEST(Road, TheSpeedFloorShowsTheRabbitAheadAndTheSnailBehindAtBothSizes) {
    const fs::path input = roadScript("presses.txt", 20);
    // Where the icon stands in each frame of this fixed run at 20 frames a
    // second (the road moves left as the planets go).
    struct Case {
        const char* what;
        const char* size;
        int frames, x, y;
        bool red;  // the rabbit; the snail is blue
    } cases[] = {
        {"ahead, 1280x720", "1280x720", 168, 849, 360, true},
        {"behind, 1280x720", "1280x720", 200, 543, 360, false},
        {"ahead, 640x360", "640x360", 168, 424, 180, true},
        {"behind, 640x360", "640x360", 200, 271, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zt::test::MenuProfile p("road", std::string("icon-") + c.size + "-" + std::to_string(c.frames));
        p.step = "0.05";
        const fs::path shot = p.root / "shot.png";
        zt::test::GameRun r = p.run(input.string(), {"--scene", "scnMobileMenu", "--frames", std::to_string(c.frames),
                                                     "--size", c.size, "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.log;
        const auto px = pixel(shot, c.x, c.y);
        if (c.red) EXPECT_TRUE(px[0] > px[1] + 80 && px[0] > px[2] + 80) << px[0] << " " << px[1] << " " << px[2];
        else EXPECT_TRUE(px[2] > px[0] + 60 && px[2] > px[1] + 40) << px[0] << " " << px[1] << " " << px[2];
    }
}

TEST(Road, PastTheSpeedFloorTheRushLayerJoinsTheMusic) {
    // The same presses, one run stopping a floor before the speed floor.
    auto loudness = [](const std::string& name, double until) {
        zt::test::MenuProfile p("road", name);
        const fs::path wav = p.root / "mix.wav";
        zt::test::GameRun r = p.run(roadScript(name + ".txt", until).string(),
                                    {"--scene", "scnMobileMenu", "--frames", "580", "--audio-out", wav.string()});
        EXPECT_EQ(r.status, 0) << r.log;
        return zt::test::readWav(wav).rmsDb(9.6, 11.4);
    };
    const double stopped = loudness("stopped", 8.0), on = loudness("on", 20);
    std::printf("rush: stopped %.1f dB, past the floor %.1f dB\n", stopped, on);
    EXPECT_GT(on, stopped + 1.5) << "stopped " << stopped << " dB, past the floor " << on << " dB";
}

// The home screen with the first six worlds complete: the pig waits bottom
// left while the extra world is locked, and is gone once it is open.
TEST(HomeScreen, ThePigGoesOnceItsWorldIsOpenAtBothSizes) {
    struct Case {
        const char* what;
        bool unlocked;
        const char* size;
        int x, y;  // the pig's middle
    } cases[] = {
        {"locked, 1280x720", false, "1280x720", 200, 608},
        {"open, 1280x720", true, "1280x720", 200, 608},
        {"locked, 640x360", false, "640x360", 100, 304},
        {"open, 640x360", true, "640x360", 100, 304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zt::test::MenuProfile p("road", std::string("pig-") + c.size + (c.unlocked ? "-open" : "-locked"));
        fs::create_directories(p.data);
        std::string save = "{\n\"calibrationPresets\":[],\n\"version\":70,\n\"passedTutorial\":true";
        if (c.unlocked) save += ",\n\"unlockedXtra\":true";
        for (int i = 0; i <= 5; ++i) {
            char key[96];
            std::snprintf(key, sizeof key, ",\n\"percentCompletion%02d\":1,\n\"worldAttempts%02d\":1", i, i);
            save += key;
        }
        std::ofstream(p.data / "data.sav") << save << "\n}\n";
        const fs::path shot = p.root / "shot.png";
        zt::test::GameRun r = p.run(zt::test::writeScratch("road", "none.txt", "").string(),
                                    {"--scene", "scnMobileMenu", "--frames", "30", "--size", c.size, "--screenshot",
                                     shot.string()});
        ASSERT_EQ(r.status, 0) << r.log;
        const auto px = pixel(shot, c.x, c.y);
        // Beside the pig's place, the sky.
        const auto beside = pixel(shot, c.x * 2 / 3, c.y);
        const int diff = std::abs(px[0] - beside[0]) + std::abs(px[1] - beside[1]) + std::abs(px[2] - beside[2]);
        if (c.unlocked) EXPECT_LT(diff, 30) << "no pig: " << px[0] << " " << px[1] << " " << px[2];
        else EXPECT_GT(diff, 120) << "the pig: " << px[0] << " " << px[1] << " " << px[2];
    }
}

}  // namespace
