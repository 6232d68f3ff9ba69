// Features a player meets only once the game installs them, seen through the
// shipped binary: custom-level results, the saved global volume, decorations
// and background images of level events, the damage flash, and the rich presence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "support/fake_chat_app.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using zt::test::GameRun;
using zt::test::runGame;

namespace {

const std::string kLevel = std::string(ZT_SOURCE_DIR) + "/assets/levels/01-first-light/main.qorvan";

fs::path freshRoot(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("zt-wiring-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    return root;
}

void writeSave(const fs::path& data, const std::string& json) {
    ASSERT_TRUE(zt::platform::writeFileAtomic((data / "data.sav").string(), json));
}

GameRun playLevel(const fs::path& data, const fs::path& wav) {
    return runGame(data, {"--headless", "--fixed-step", "0.0166667", "--autoplay", "--audio-out", wav.string(), kLevel});
}

double rms(const fs::path& wav) {
    std::string bytes;
    if (!zt::platform::readFile(wav.string(), bytes) || bytes.size() <= 44) return 0;
    double sum = 0;
    size_t n = (bytes.size() - 44) / 2;
    for (size_t i = 0; i < n; ++i) {
        int16_t s = int16_t(uint8_t(bytes[44 + 2 * i]) | (uint8_t(bytes[45 + 2 * i]) << 8));
        sum += double(s) * s;
    }
    return std::sqrt(sum / double(n));
}

TEST(ShippedGame, AWonCustomLevelSavesItsResultsUnderItsHashAndLeavesTheCurrentLevel) {
    fs::path root = freshRoot("custom");
    writeSave(root / "data", R"({"version":70,"currentLevel":"2-3"})");
    GameRun r = playLevel(root / "data", root / "mix.wav");
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_NE(r.output().find("result: state Won"), std::string::npos) << r.output();
    std::string saved;
    ASSERT_TRUE(zt::platform::readFile((root / "data" / "data.sav").string(), saved));
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("CustomWorld_[0-9a-f]{32}_Completion":1\b)"))) << saved;
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"("CustomWorld_[0-9a-f]{32}_Accuracy":1\.)"))) << saved;
    EXPECT_NE(saved.find(R"("currentLevel":"2-3")"), std::string::npos) << "the editor scene never writes it: " << saved;
    fs::remove_all(root);
}

TEST(ShippedGame, TheSavedGlobalVolumeSetsTheLoudnessOfTheMix) {
    fs::path loud = freshRoot("volume10"), quiet = freshRoot("volume2");
    writeSave(loud / "data", R"({"version":70,"globalVolume":10})");
    writeSave(quiet / "data", R"({"version":70,"globalVolume":2})");
    ASSERT_EQ(playLevel(loud / "data", loud / "mix.wav").status, 0);
    ASSERT_EQ(playLevel(quiet / "data", quiet / "mix.wav").status, 0);
    const double a = rms(loud / "mix.wav"), b = rms(quiet / "mix.wav");
    ASSERT_GT(a, 100.0) << "the level is heard at the default volume";
    // The listener follows 0.5 x (volume / 10)^2: step 2 is a 25th of step 10 in amplitude.
    EXPECT_NEAR(b / a, 0.04, 0.004);
    fs::remove_all(loud);
    fs::remove_all(quiet);
}

// A level folder of the fixtures' images and levels with the first example's song.
fs::path imageLevels() {
    fs::path root = freshRoot("images");
    const fs::path fixtures = fs::path(ZT_SOURCE_DIR) / "tests/app/fixtures/images";
    for (const auto& f : fs::directory_iterator(fixtures)) fs::copy_file(f.path(), root / f.path().filename());
    fs::copy_file(fs::path(ZT_SOURCE_DIR) / "assets/levels/01-first-light/first_light.ogg", root / "first_light.ogg");
    return root;
}

struct Shot {
    std::shared_ptr<zt::platform::Texture2D> tex;
    // Pixels matching the test, and their bounding box.
    int count(const std::function<bool(zt::platform::Color)>& match, int* w = nullptr, int* h = nullptr) const {
        int n = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x)
                if (match(tex->getPixel(x, y))) {
                    ++n;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (w) *w = n ? x1 - x0 + 1 : 0;
        if (h) *h = n ? y1 - y0 + 1 : 0;
        return n;
    }
};

// A run that ends with a fallen attempt exits with status 1.
Shot screenshot(const fs::path& root, const std::string& level, std::vector<std::string> play, int frames,
                int status = 0) {
    fs::path png = root / (level + "-" + std::to_string(frames) + ".png");
    std::vector<std::string> args = {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                                     "--size", "640x360", "--screenshot", png.string()};
    args.insert(args.end(), play.begin(), play.end());
    args.push_back((root / (level + ".qorvan")).string());
    GameRun r = runGame(root / "data", args);
    EXPECT_EQ(r.status, status) << r.output();
    std::string err;
    Shot s{zt::platform::Texture2D::loadFile(png.string(), {}, &err)};
    EXPECT_TRUE(s.tex) << err << "\n" << r.output();
    return s;
}

// The decoration's own orange (255, 120, 0), unblended.
bool orange(zt::platform::Color c) { return c.r > 0.97f && c.g > 0.43f && c.g < 0.51f && c.b < 0.03f; }
bool magenta(zt::platform::Color c) { return c.r > 0.75f && c.g < 0.15f && c.b > 0.75f; }

// Floor 2 moves the decoration by (1, -1), turns it 45 degrees and doubles it,
// or shows the background image bg2.png.
TEST(ShippedGame, DecorationMovesAndBackgroundImagesOfLevelEventsShow) {
    fs::path root = imageLevels();
    const std::vector<std::string> autoplay = {"--autoplay"};
    Shot still = screenshot(root, "decoration_still", autoplay, 360);
    Shot moved = screenshot(root, "decoration_moved", autoplay, 360);
    Shot bg = screenshot(root, "background_image", autoplay, 360);
    ASSERT_TRUE(still.tex && moved.tex && bg.tex);

    int sw = 0, sh = 0, mw = 0, mh = 0;
    const int stillPixels = still.count(orange, &sw, &sh), movedPixels = moved.count(orange, &mw, &mh);
    ASSERT_GT(stillPixels, 50) << "the decoration shows";
    EXPECT_GT(sw, 1.4 * sh) << "unturned: its orange part half again as wide as high (" << sw << "x" << sh << ")";
    EXPECT_NEAR(double(movedPixels) / stillPixels, 4.0, 0.8) << "scaled to twice its size";
    EXPECT_NEAR(double(mw) / mh, 1.0, 0.3) << "turned by 45 degrees";

    EXPECT_EQ(still.count(magenta), 0);
    EXPECT_GT(bg.count(magenta), 640 * 360 / 4) << "the event's image fills the background";
    fs::remove_all(root);
}

// The attempt falls on frame 238 (no presses); the damage flash tints the
// screen red for a fifth of a second.
TEST(ShippedGame, AFailingMissFlashesTheScreenRed) {
    fs::path root = imageLevels();
    std::string none = (root / "none.txt").string();
    ASSERT_TRUE(zt::platform::writeFileAtomic(none, "# no presses\n"));
    Shot before = screenshot(root, "decoration_still", {"--presses", none}, 230);
    Shot after = screenshot(root, "decoration_still", {"--presses", none}, 240, 1);
    ASSERT_TRUE(before.tex && after.tex);
    zt::platform::Color a = before.tex->getPixel(4, 350), b = after.tex->getPixel(4, 350);
    EXPECT_GT(b.r, a.r + 8 / 255.0f) << "redder";
    EXPECT_LT(b.b, a.b) << "and less of the background's blue";
    fs::remove_all(root);
}

// The first example level played without a press falls, and on the second
// failure stage (frame 267) the screen flashes white; a few frames earlier the
// background shows as it is.
TEST(ShippedGame, AFallFlashesTheScreenWhite) {
    fs::path root = freshRoot("white-flash");
    fs::create_directories(root);
    std::string none = (root / "none.txt").string();
    ASSERT_TRUE(zt::platform::writeFileAtomic(none, "# no presses\n"));
    const std::string level = std::string(ZT_ASSET_DIR) + "/levels/01-first-light/main.qorvan";
    auto shot = [&](int frames) {
        fs::path png = root / ("fall-" + std::to_string(frames) + ".png");
        GameRun r = runGame(root / "data", {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                                            "--size", "640x360", "--presses", none, "--screenshot", png.string(), level});
        EXPECT_EQ(r.status, 1) << r.output();
        std::string err;
        Shot s{zt::platform::Texture2D::loadFile(png.string(), {}, &err)};
        EXPECT_TRUE(s.tex) << err;
        return s;
    };
    Shot before = shot(262), flash = shot(270);
    ASSERT_TRUE(before.tex && flash.tex);
    const zt::platform::Color a = before.tex->getPixel(4, 350), b = flash.tex->getPixel(4, 350);
    EXPECT_GT(b.r, a.r + 30 / 255.0f) << "lighter in every channel";
    EXPECT_GT(b.g, a.g + 30 / 255.0f);
    EXPECT_GT(b.b, a.b + 30 / 255.0f);
    fs::remove_all(root);
}

// The chat application's socket where the client looks first; once the
// handshake is answered the game tells it which level is played.
TEST(ShippedGame, RichPresenceConnectsAndTellsTheChatApplicationWhatIsPlayed) {
    fs::path root = freshRoot("presence");
    fs::create_directories(root / "run");
    zt::test::FakeChatApp app((root / "run" / "discord-ipc-0").string());
    GameRun r;
    std::thread game([&] {
        r = runGame(root / "data", {"--headless", "--fixed-step", "0.0166667", "--autoplay", kLevel},
                    {"XDG_RUNTIME_DIR=" + (root / "run").string()});
    });
    bool connected = app.accept();
    std::optional<zt::platform::presence::Frame> hello;
    zt::platform::json::Value activity;
    if (connected) {
        hello = app.frame();
        app.sendReady();
        // The scene's first presence comes before its level is read: keep the last one.
        for (auto a = app.command("SET_ACTIVITY"); a.isObject(); a = app.command("SET_ACTIVITY")) activity = a;
    }
    game.join();
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_TRUE(connected) << "the game never connected\n" << r.output();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->opcode, zt::platform::presence::Opcode::Handshake);
    ASSERT_TRUE(activity.isObject()) << "no presence was sent\n" << r.output();
    const auto& act = activity["args"]["activity"];
    EXPECT_EQ(act["details"].asString(), "Playing");
    EXPECT_EQ(act["state"].asString(), "Zentorra - First Light") << "the custom level's caption";
    EXPECT_EQ(act["assets"]["large_image"].asString(), "planets_icon_stars");
    fs::remove_all(root);
}

}  // namespace
