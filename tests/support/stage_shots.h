// Screenshots of the shipped binary for the stage tests: a scratch folder, a
// straight fixture level, a boss level of the world table played from a
// fixture (its level file, its worlds.json entry and a shipped song), and
// pixel counts over the shots.
#pragma once
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/texture.h"
#include "support/asset_overlay.h"
#include "support/game_run.h"

namespace zt::test {

namespace fs = std::filesystem;

inline const std::vector<std::string> kStageEnv{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                                "LP_NUM_THREADS=2", "ZENTORRA_FILE_DIALOG=none"};

inline fs::path stageScratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-stage-" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline void spitFile(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// A level file: this path in orange on a dark blue ground, with these actions.
inline std::string stageLevel(const std::string& path, const std::string& actions, const std::string& song = "",
                              int bpm = 100) {
    return "{\n\t\"pathData\": \"" + path + "\",\n\t\"settings\":\n\t{\n\t\t\"version\": 2, \"bpm\": " +
           std::to_string(bpm) + ", \"offset\": 0, \"pitch\": 100, \"songFilename\": \"" + song +
           "\", \"trackColor\": \"ff8000\", \"backgroundColor\": \"101030\"\n\t},\n\t\"actions\":\n\t[\n" + actions +
           "\n\t]\n}\n";
}

inline std::shared_ptr<platform::Texture2D> loadShot(const fs::path& png, const GameRun& r) {
    std::string err;
    auto t = platform::Texture2D::loadFile(png.string(), {}, &err);
    EXPECT_TRUE(t) << err << "\n" << r.output();
    return t;
}

inline float colourDistance(platform::Color a, platform::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Pixels of rows y0 .. y1 (from the bottom) for which `pick` holds.
inline int countPixels(const platform::Texture2D& t, int y0, int y1, const std::function<bool(int, int)>& pick) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < t.width(); ++x) n += pick(x, y);
    return n;
}

// Pixels that differ by more than `by` between two shots of one size.
inline int differingPixels(const platform::Texture2D& a, const platform::Texture2D& b, float by = 0.1f) {
    return countPixels(a, 0, a.height(), [&](int x, int y) { return colourDistance(a.getPixel(x, y), b.getPixel(x, y)) > by; });
}

// "3-X" played from a fixture of ours: the shipped assets but for the
// built-in levels, of which only this one exists, to the shipped 3-X song.
struct BossFixture {
    fs::path root, assets;
    explicit BossFixture(const std::string& name) : root(stageScratch(name)), assets(overlayAssets(root)) {
        fs::create_directories(assets / "levels" / "worlds" / "3-X");
        copyShippedSong("3-X", assets / "levels" / "worlds" / "3-X");
    }
    // The level file and the pieces worlds.json gives it (JSON arrays' contents).
    void write(const std::string& level, const std::string& scenery, const std::string& setPieces) const {
        spitFile(assets / "levels" / "worlds" / "3-X" / "main.qorvan", level);
        spitFile(assets / "levels" / "worlds" / "worlds.json",
                 R"({ "levels": [ { "name": "3-X", "file": "3-X/main.qorvan", "scenery": [)" + scenery +
                     R"(], "setPieces": [)" + setPieces + R"(], "holds": [] } ] })");
    }
    // A shot of the level at a frame, played by autoplay from a fresh data
    // folder (with this save in it, when given).
    std::shared_ptr<platform::Texture2D> shot(const std::string& tag, int frames, const std::string& save = "",
                                              std::string* log = nullptr) const {
        const fs::path data = root / ("data-" + tag);
        fs::remove_all(data);
        fs::create_directories(data);
        if (!save.empty()) spitFile(data / "data.sav", save);
        const fs::path png = root / (tag + ".png");
        auto env = kStageEnv;
        env.push_back("ZENTORRA_ASSETS=" + assets.string());
        const GameRun r = runGame(data,
                                  {"--headless", "--fixed-step", "0.0166667", "--frames", std::to_string(frames),
                                   "--autoplay", "--size", "320x180", "--screenshot", png.string(), "--scene", "3-X"},
                                  env);
        EXPECT_EQ(r.status, 0) << r.output();
        if (log) *log = r.log;
        return loadShot(png, r);
    }
};

}  // namespace zt::test
