// Runs of the shipped binary in a home of their own (a save file of the
// test's choosing) and the light pixels of their screenshots.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/render/image_codec.h"
#include "support/game_run.h"
#include "support/scratch_files.h"

namespace zt::test {

// A run in a home of its own; `save` is the save file's content (empty: a first start).
struct Profile {
    std::filesystem::path root;
    Profile(const std::string& name, const std::string& save) : root(scratchFile("menu-items", name)) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "home");
        std::filesystem::create_directories(root / "data");
        if (!save.empty()) platform::writeFileAtomic((root / "data" / "data.sav").string(), save);
    }
    ~Profile() { std::filesystem::remove_all(root); }
    GameRun go(const std::vector<std::string>& args, const std::string& input = {},
               const std::vector<std::string>& env = {}) const {
        std::vector<std::string> a{"--headless", "--fixed-step", "0.02"};
        a.insert(a.end(), args.begin(), args.end());
        if (!input.empty()) {
            platform::writeFileAtomic((root / "input.txt").string(), input);
            a.insert(a.end(), {"--input", (root / "input.txt").string()});
        }
        std::vector<std::string> e{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                                   "HOME=" + (root / "home").string(), "XDG_DATA_HOME=" + (root / "xdg").string(),
                                   "XDG_CONFIG_HOME=" + (root / "cfg").string()};
        e.insert(e.end(), env.begin(), env.end());
        return runGame(root / "data", a, e);
    }
};

inline std::string passedSave(const std::string& more = "") {
    return "{\"calibrationPresets\":[],\"version\":70,\"passedTutorial\":true" + more + "}\n";
}

struct Image {
    platform::DecodedImage img;
    explicit Image(const std::filesystem::path& p) {
        std::string bytes;
        platform::readFile(p.string(), bytes);
        img = platform::decodeImage(bytes);
    }
    bool light(int x, int y) const {
        const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
        return img.rgba[i] > 200 && img.rgba[i + 1] > 200 && img.rgba[i + 2] > 200;
    }
    bool dark(int x, int y) const {
        const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
        return img.rgba[i] < 40 && img.rgba[i + 1] < 40 && img.rgba[i + 2] < 70;
    }
    // Light pixels in a box given in fractions of the picture.
    int lightIn(float x0, float y0, float x1, float y1) const {
        return countIn(x0, y0, x1, y1, [this](int x, int y) { return light(x, y); });
    }
    // Pixels in such a box for which `is(r, g, b)` holds.
    template <class F> int colourIn(float x0, float y0, float x1, float y1, F is) const {
        return countIn(x0, y0, x1, y1, [&](int x, int y) {
            const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
            return is(int(img.rgba[i]), int(img.rgba[i + 1]), int(img.rgba[i + 2]));
        });
    }
    template <class F> int countIn(float x0, float y0, float x1, float y1, F at) const {
        int n = 0;
        for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
            for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) n += at(x, y) ? 1 : 0;
        return n;
    }
};

}  // namespace zt::test
