/*
 * Packs rasterized glyphs into square pages on demand. A lookup tries the glyph map first; a miss
 * rasterizes, finds room on a shelf of an open page, copies the pixels and stores the result.
 * pages_ and shelves_ run in parallel, so one index serves both and they must grow and clear
 * together. When no page has room and no more may open, everything is dropped and packing starts
 * again.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>

#include "platform/text/font.h"

namespace zt::platform {

namespace {
constexpr int kPad = 1;  // empty border around each glyph so bilinear sampling never bleeds
}

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : pageSize_(std::clamp(pageSize, 64, 8192)), maxPages_(std::max(1, maxPages)) {}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::clear() {
    pages_.clear();
    shelves_.clear();
    glyphs_.clear();
    ++generation_;
    ++version_;
}

// A shelf is a horizontal strip whose x is its next free column. Shelves stack upward without
// gaps, so the last one gives the first free row. On failure nothing is changed, which lets
// place() try the next page.
bool GlyphAtlas::placeOnPage(int p, int w, int h, int& x, int& y) {
    auto& shelves = shelves_[size_t(p)];
    // Best-fitting shelf: tall enough, wasting the least height.
    Shelf* best = nullptr;
    for (auto& s : shelves) {
        if (s.height >= h && s.x + w <= pageSize_ && (!best || s.height < best->height)) best = &s;
    }
    // Do not bury small glyphs in a much taller shelf while the page has room.
    const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    // For h = 10 a shelf of height 24 is passed over, since 24 > 20, but it is still used once a
    // new shelf no longer fits above.
    if (best && best->height > h * 2 && top + h <= pageSize_) best = nullptr;
    if (!best) {
        if (top + h > pageSize_ || w > pageSize_) return false;
        shelves.push_back({top, h, 0});
        best = &shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

void GlyphAtlas::openPages(int count) {
    while (int(pages_.size()) < std::min(count, maxPages_)) {
        AtlasPage pg;
        pg.size = pageSize_;
        pg.pixels.assign(size_t(pageSize_) * pageSize_, 0);
        pages_.push_back(std::move(pg));
        shelves_.emplace_back();
    }
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    for (int p = 0; p < int(pages_.size()); ++p)
        if (placeOnPage(p, w, h, x, y)) { page = p; return true; }
    if (int(pages_.size()) >= maxPages_) return false;
    openPages(int(pages_.size()) + 1);
    page = int(pages_.size()) - 1;
    return placeOnPage(page, w, h, x, y);
}

// The returned reference points into glyphs_ and dies with the next clear(), which a later call to
// this method can trigger; copy the result to keep it.
const AtlasGlyph& GlyphAtlas::glyph(const FontFace& face, uint32_t glyphIndex, int pixelSize, bool bold, bool italic) {
    pixelSize = std::clamp(pixelSize, 1, kMaxRasterSize);
    const Key key{face.id(), glyphIndex, pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0)};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    GlyphBitmap bm = face.rasterize(glyphIndex, pixelSize, bold, italic);
    AtlasGlyph g;
    g.pixelSize = pixelSize;
    g.left = bm.left;
    g.top = bm.top;
    g.width = bm.width;
    g.height = bm.height;
    if (bm.width > 0 && bm.height > 0 && bm.width + 2 * kPad <= pageSize_ && bm.height + 2 * kPad <= pageSize_) {
        int page = -1, x = 0, y = 0;
        const int w = bm.width + 2 * kPad, h = bm.height + 2 * kPad;
        if (!place(w, h, page, x, y)) {
            clear();
            // This retry finds room: the size check above ensures the padded glyph fits an empty
            // page, and maxPages_ is at least 1.
            place(w, h, page, x, y);
        }
        AtlasPage& pg = pages_[size_t(page)];
        // Page rows run bottom to top like the engine's textures; bitmaps run top down.
        for (int row = 0; row < bm.height; ++row)
            std::copy_n(bm.pixels.begin() + size_t(row) * bm.width, bm.width,
                        pg.pixels.begin() + size_t(y + kPad + bm.height - 1 - row) * pageSize_ + x + kPad);
        ++pg.version;
        ++version_;
        g.page = page;
        g.x = x + kPad;
        g.y = y + kPad;
        const float s = float(pageSize_);
        g.uvMin = {float(g.x) / s, float(g.y) / s};
        g.uvMax = {float(g.x + g.width) / s, float(g.y + g.height) / s};
    } else {
        // Blank glyphs and those too large for a page are cached too, with page -1, so they are
        // not rasterized on each request.
        g.width = g.height = 0;
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace zt::platform
