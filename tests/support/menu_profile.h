// A player's profile of its own for runs of the shipped binary on the menus:
// the game's data folder and the desktop folders under one scratch folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/scratch_files.h"

namespace zt::test {

struct MenuProfile {
    std::filesystem::path root, data;
    std::string step = "0.02";  // seconds a frame
    MenuProfile(const std::string& area, const std::string& name)
        : root(scratchFile(area, name)), data(root / "data") {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "home");
    }
    std::vector<std::string> env() const {
        return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                "HOME=" + (root / "home").string(), "XDG_DATA_HOME=" + (root / "xdg-data").string(),
                "XDG_CONFIG_HOME=" + (root / "xdg-config").string()};
    }
    // A run of fixed frames of `step` seconds with this input script.
    GameRun run(const std::string& input, std::vector<std::string> more = {}) const {
        std::vector<std::string> a{"--headless", "--fixed-step", step, "--input", input};
        a.insert(a.end(), more.begin(), more.end());
        return runGame(data, a, env());
    }
};

}  // namespace zt::test
