// The sprite manifest beside the generated PNGs ("sprites/manifest.txt"): one
// line per sprite with its pixels per unit, pivot and 9-slice border, read by
// the render layer when it loads "sprites/NAME".
//
//   # name ppu pivotX pivotY left bottom right top
//   ui_button 100 0.5 0.5 12 12 12 12
//
// Pivot is a fraction of the size from the bottom-left corner; borders are
// pixels from each edge (all 0 for a sprite that is not sliced).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zt::platform::vec {

struct SpriteInfo {
    std::string name;
    float pixelsPerUnit = 100;
    float pivotX = 0.5f, pivotY = 0.5f;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool operator==(const SpriteInfo&) const = default;
};

struct Manifest {
    std::vector<SpriteInfo> sprites;
    std::vector<std::string> errors;  // "line N: ..." for every line that was skipped
    const SpriteInfo* find(const std::string& name) const;
};

Manifest parseManifest(const std::string& text);
std::string formatManifest(const std::vector<SpriteInfo>& sprites);

}  // namespace zt::platform::vec
