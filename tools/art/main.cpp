// zt_art: draws every built-in sprite from vector shapes and writes them, with
// their manifest, into a sprites folder (by default the source tree's).
//
//   zt_art [--out DIR] [--only PREFIX]
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "art.h"
#include "platform/core/paths.h"
#include "platform/vector/png.h"
#include "zt_build_paths.h"

namespace art {

// addSliced has to run first because it appends the sprite whose pivot is then set through back().
// The single border value is used for all four sides.
void Sheet::add(const std::string& name, const Canvas& c, float ppu, float px, float py, int border) {
    addSliced(name, c, ppu, border, border, border, border);
    sprites_.back().info.pivotX = px;
    sprites_.back().info.pivotY = py;
}

// Borders come in the order left, bottom, right, top. The pivot keeps SpriteInfo's own default on
// this path.
void Sheet::addSliced(const std::string& name, const Canvas& c, float ppu, int l, int b, int r, int t) {
    Sprite s;
    s.image = c.toImage();
    s.info.name = name;
    s.info.pixelsPerUnit = ppu;
    s.info.borderLeft = l;
    s.info.borderBottom = b;
    s.info.borderRight = r;
    s.info.borderTop = t;
    sprites_.push_back(std::move(s));
}

}  // namespace art

int main(int argc, char** argv) {
    std::string out = std::string(ZT_SOURCE_DIR) + "/assets/sprites";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the `i + 1 < argc` test and ends in the
        // usage message with exit code 2. A repeated option keeps its last value.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: zt_art [--out DIR] [--only PREFIX]\n");
            return 2;
        }
    }
    // The order of these calls is the order of the sprites in the manifest.
    art::Sheet sheet;
    art::drawPlanets(sheet);
    art::drawPortals(sheet);
    art::drawFloorIcons(sheet);
    art::drawEventIcons(sheet);
    art::drawMediaIcons(sheet);
    art::drawUi(sheet);
    art::drawMenu(sheet);
    art::drawWorldMap(sheet);
    art::drawTiles(sheet);
    art::drawPauseIcons(sheet);

    std::vector<zt::platform::vec::SpriteInfo> infos;
    size_t bytes = 0;
    for (const auto& s : sheet.sprites()) {
        // Recorded before the prefix test, so a run with --only still writes a manifest of the
        // whole sheet.
        infos.push_back(s.info);
        // rfind from position 0 can match only at the start of the name: "tiles/" keeps
        // "tiles/glow_000". An empty prefix keeps everything.
        if (!only.empty() && s.info.name.rfind(only, 0) != 0) continue;
        std::string path = out + "/" + s.info.name + ".png";
        // Names may hold slashes, as in "tiles/glow_000", so the folder depends on the sprite and
        // not just on `out`.
        zt::platform::makeDirs(std::filesystem::path(path).parent_path().string());
        std::string err, png = zt::platform::vec::encodePng(s.image, &err);
        if (png.empty() || !zt::platform::writeFileAtomic(path, png, &err)) {
            std::fprintf(stderr, "zt_art: %s: %s\n", path.c_str(), err.c_str());
            return 1;
        }
        bytes += png.size();
    }
    // Written last: if a PNG fails, the program has already returned and the manifest on disk is
    // untouched.
    std::string err;
    if (!zt::platform::writeFileAtomic(out + "/manifest.txt", zt::platform::vec::formatManifest(infos), &err)) {
        std::fprintf(stderr, "zt_art: manifest: %s\n", err.c_str());
        return 1;
    }
    std::printf("zt_art: %zu sprites, %zu KB of PNG in %s\n", infos.size(), bytes / 1024, out.c_str());
    return 0;
}
