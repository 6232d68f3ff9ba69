// Looks a player meets, through the shipped binary: the presentation mode,
// the autumn lanterns of the first boss level and the menu standing on its
// head on the first of April (dates given through ZENTORRA_DATE), and the
// letters of typing mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-looks-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / name;
}

const std::string kFirstLevel = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";

std::shared_ptr<platform::Texture2D> shoot(const std::string& name, std::vector<std::string> args,
                                           const std::vector<std::string>& env = {}, const fs::path& data = {}) {
    const fs::path png = scratch(name + ".png");
    fs::remove(png);
    args.insert(args.begin(), {"--headless", "--fixed-step", "0.016666", "--screenshot", png.string()});
    test::GameRun r = test::runGame(data.empty() ? scratch("data-" + name) : data, args, env);
    EXPECT_EQ(r.status, 0) << r.output();
    std::string err;
    auto tex = platform::Texture2D::loadFile(png.string(), {}, &err);
    EXPECT_TRUE(tex) << name << ": " << err;
    return tex;
}

// Pixels of a band of rows (fractions of the height, from the top) that pass a test.
int count(const platform::Texture2D& t, float top, float bottom, const std::function<bool(platform::Color)>& pass) {
    int n = 0;
    for (int y = int(top * t.height()); y < int(bottom * t.height()); ++y)
        for (int x = 0; x < t.width(); ++x) n += pass(t.getPixel(x, t.height() - 1 - y));
    return n;
}

// A data folder whose save has the road crossed and, when asked, the first
// world complete (the seasonal looks wait for it).
fs::path seasonData(const std::string& name, bool worldDone) {
    fs::path data = scratch("data-" + name);
    fs::remove_all(data);
    fs::create_directories(data);
    std::string save = "\xEF\xBB\xBF{\n\"calibrationPresets\":[],\n\"version\":70,\n\"passedTutorial\":true";
    if (worldDone) save += ",\n\"percentCompletion00\":1";
    platform::writeFileAtomic((data / "data.sav").string(), save + "\n}");
    return data;
}

void writeScript(const fs::path& p, const std::string& text) {
    FILE* f = std::fopen(p.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

}  // namespace

// Before the first press the level's name waits on its panel at the top left;
// played through, the lit mesh floors glow cyan and floor 33 has turned the
// lava from orange to green.
TEST(ShippedPresentation, TheNameWaitsOnItsPanelThenTheFloorsLightAndTheLavaTurns) {
    auto waiting = shoot("vx-wait", {"--frames", "60", "--size", "640x360", "--scene", "scnPresentation"});
    auto played = shoot("vx-play", {"--frames", "1130", "--autoplay", "--size", "320x180", "--scene", "scnPresentation"});
    ASSERT_TRUE(waiting && played);
    // White name letters on the dark panel, in the top left quarter.
    int letters = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 10; x < 200; ++x) letters += waiting->getPixel(x, waiting->height() - 1 - y).g > 0.9f;
    EXPECT_GT(letters, 100);
    auto green = [](platform::Color c) { return c.g > 0.3f && c.g > 1.5f * c.r; };
    auto orange = [](platform::Color c) { return c.r > 0.4f && c.r > 1.5f * c.g; };
    auto cyan = [](platform::Color c) { return c.b > 0.8f && c.g > 0.8f && c.r < 0.6f; };
    const int greenNow = count(*played, 0, 1, green);
    EXPECT_GT(greenNow, 2000);
    EXPECT_LT(count(*played, 0, 1, orange), greenNow / 10);
    EXPECT_GT(count(*played, 0, 1, cyan), 500);
    EXPECT_GT(count(*waiting, 0, 1, orange), 20000) << "the lava starts out orange";
}

// In the autumn week the first boss level hangs pumpkins where the paper
// lanterns hang; another day, or before the first world is complete, it does not.
TEST(ShippedSeasons, TheAutumnWeekHangsPumpkinsInTheFirstBossLevel) {
    auto shot = [](const std::string& name, const char* date, bool worldDone) {
        return shoot(name, {"--frames", "400", "--autoplay", "--size", "640x360", "--scene", "1-X"},
                     {std::string("ZENTORRA_DATE=") + date}, seasonData(name, worldDone));
    };
    auto autumn = shot("autumn", "10-31", true);
    auto spring = shot("spring", "04-20", true);
    auto early = shot("early", "10-31", false);
    auto earlySpring = shot("early-spring", "04-20", false);
    ASSERT_TRUE(autumn && spring && early && earlySpring);
    // The same run: only the lanterns differ, and only in the autumn week of a finished first world.
    EXPECT_NE(autumn->rawPixels(), spring->rawPixels());
    EXPECT_EQ(early->rawPixels(), earlySpring->rawPixels()) << "no autumn look before the first world is complete";
}

TEST(ShippedSeasons, OnTheFirstOfAprilTheMenuStandsOnItsHead) {
    auto shot = [](const std::string& name, const char* date, bool worldDone) {
        return shoot(name, {"--frames", "200", "--size", "640x360", "--scene", "scnMobileMenu"},
                     {std::string("ZENTORRA_DATE=") + date}, seasonData(name, worldDone));
    };
    // The logo's red letters: above the middle of the screen, or below it when turned over.
    auto red = [](const platform::Color c) { return c.r > 0.8f && c.g < 0.5f && c.b < 0.5f; };
    struct Case {
        const char* name;
        const char* date;
        bool worldDone, turned;
    } cases[] = {{"april", "04-01", true, true}, {"april-early", "04-01", false, false}, {"next-day", "04-02", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = shot(c.name, c.date, c.worldDone);
        ASSERT_TRUE(t);
        const int above = count(*t, 0.25f, 0.45f, red), below = count(*t, 0.55f, 0.75f, red);
        EXPECT_GT(c.turned ? below : above, 200);
        EXPECT_EQ(c.turned ? above : below, 0);
    }
}

// The typing-mode key sequence, then letters typed on every frame: each floor
// landed on shows them, in capitals; the same keys in another order show none.
TEST(ShippedTyping, TypedLettersStandOnTheLandedFloors) {
    auto run = [](const std::string& name, const std::string& keys) {
        std::string s;
        double t = 0.2;
        for (char k : keys) {
            s += std::to_string(t) + " key " + k + "\n";
            t += 0.1;
        }
        for (t = 1.5; t < 9; t += 1.0 / 60) s += std::to_string(t) + " text \"zen\"\n";
        const fs::path script = scratch(name + ".txt");
        writeScript(script, s);
        return shoot(name, {"--frames", "500", "--autoplay", "--input", script.string(), "--size", "640x360",
                            kFirstLevel});
    };
    auto typing = run("typing", "TYPEIT");
    auto plain = run("plain", "TYPEIX");
    ASSERT_TRUE(typing && plain);
    // Dark letters on the light tiles of the path's row.
    auto ink = [](platform::Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.3f && c.b > 0.15f; };
    EXPECT_GT(count(*typing, 0.475f, 0.525f, ink), 400);
    EXPECT_LT(count(*plain, 0.475f, 0.525f, ink), 40);
}
