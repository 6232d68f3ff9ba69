// CPU-side glyph atlas: rendered glyphs packed into fixed-size 8-bit coverage
// pages. Pages never move or resize once made, so texture coordinates handed
// out stay valid until clear(); a full atlas opens another page. Whoever draws
// uploads a page again when its version() changes.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace zt::platform {

class FontFace;

struct AtlasGlyph {
    int page = -1;           // -1: nothing to draw (blank glyph)
    int x = 0, y = 0;        // bottom-left pixel of the bitmap in the page
    int width = 0, height = 0;
    int left = 0, top = 0;   // bitmap placement from the pen at the raster size (y up)
    int pixelSize = 0;       // size it was rendered at
    Vec2 uvMin, uvMax;       // bottom-left and top-right, v running upward
};

struct AtlasPage {
    int size = 0;                  // width = height
    std::vector<uint8_t> pixels;   // size * size coverage, row 0 at the bottom (as textures)
    uint64_t version = 0;          // bumped on every change
};

class GlyphAtlas {
public:
    // Glyphs are rendered at most at this many pixels; bigger text scales them up.
    static constexpr int kMaxRasterSize = 256;

    explicit GlyphAtlas(int pageSize = 1024, int maxPages = 8);

    // The glyph at `pixelSize` (clamped to 1..kMaxRasterSize), rendered and
    // packed on first use. When every page is full and no more may be opened,
    // the atlas is cleared first (generation() changes: rebuild your quads).
    const AtlasGlyph& glyph(const FontFace& face, uint32_t glyphIndex, int pixelSize, bool bold, bool italic);

    // Opens empty pages up to `count` now rather than with the first glyph, so
    // their textures can be made ahead of the first text.
    void openPages(int count);

    int pageCount() const { return int(pages_.size()); }
    const AtlasPage& page(int i) const { return pages_[size_t(i)]; }
    int pageSize() const { return pageSize_; }
    // Sum of page versions: changes whenever any pixel changes.
    uint64_t version() const { return version_; }
    // Bumped by clear(); quads made before it refer to pixels that are gone.
    uint64_t generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }
    void clear();

    // The atlas the text components share.
    static GlyphAtlas& shared();

private:
    struct Key {
        int face;
        uint32_t glyph;
        int size;
        int style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = uint64_t(k.face) * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.glyph) << 20) ^
                         (uint64_t(k.size) << 4) ^ uint64_t(k.style);
            return size_t(h ^ (h >> 29));
        }
    };
    struct Shelf {
        int y, height, x;
    };
    bool place(int w, int h, int& page, int& x, int& y);
    bool placeOnPage(int page, int w, int h, int& x, int& y);

    int pageSize_, maxPages_;
    std::vector<AtlasPage> pages_;
    std::vector<std::vector<Shelf>> shelves_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    uint64_t version_ = 0, generation_ = 0;
};

}  // namespace zt::platform
