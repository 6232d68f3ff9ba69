/*
 * Keeps one white texture per glyph atlas page in a process-wide map and refreshes it when the
 * page is asked for. page() returns the cached texture while version and generation match, patches
 * changed rows when only the version has moved on, and otherwise builds a new one. prepare() runs
 * page() over the pages ahead of drawing. Entries are keyed by the atlas's address, so release()
 * must run before another atlas can take that address.
 */
#include "platform/text/atlas_texture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/graphics.h"
#include "platform/render/texture.h"
#include "platform/text/glyph_atlas.h"

namespace zt::platform {

namespace {
struct PageTexture {
    std::shared_ptr<Texture2D> texture;
    std::vector<uint8_t> coverage;  // the page as last handed to the texture
    uint64_t version = ~0ull;
    uint64_t generation = ~0ull;
};
std::map<std::pair<const GlyphAtlas*, int>, PageTexture>& cache() {
    static std::map<std::pair<const GlyphAtlas*, int>, PageTexture> c;
    return c;
}

// White with the coverage in alpha.
void toRGBA(const uint8_t* coverage, size_t n, uint8_t* rgba) {
    for (size_t i = 0; i < n; ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
}
}  // namespace

const Texture2D* AtlasTextures::page(const GlyphAtlas& atlas, int page) {
    if (page < 0 || page >= atlas.pageCount()) return nullptr;
    PageTexture& pt = cache()[{&atlas, page}];
    const AtlasPage& src = atlas.page(page);
    if (pt.texture && pt.version == src.version && pt.generation == atlas.generation()) return pt.texture.get();
    const size_t size = size_t(src.size);
    if (pt.texture && pt.texture->width() == src.size && pt.generation == atlas.generation() &&
        pt.coverage.size() == src.pixels.size()) {
        // New glyphs fill a few shelves: only the rows that changed are converted and uploaded.
        size_t from = size, to = 0;
        // Finds one span from the first differing row to the last, so equal rows in between are
        // uploaded too: changes in rows 3 and 9 give from = 3 and to = 10, seven rows.
        for (size_t y = 0; y < size; ++y)
            if (std::memcmp(&src.pixels[y * size], &pt.coverage[y * size], size) != 0) {
                from = std::min(from, y);
                to = y + 1;
            }
        if (to > from) {
            std::copy(src.pixels.begin() + std::ptrdiff_t(from * size), src.pixels.begin() + std::ptrdiff_t(to * size),
                      pt.coverage.begin() + std::ptrdiff_t(from * size));
            std::vector<uint8_t> rgba((to - from) * size * 4);
            toRGBA(&src.pixels[from * size], (to - from) * size, rgba.data());
            pt.texture->writeRows(int(from), int(to - from), rgba.data());
        }
    } else {
        std::vector<uint8_t> rgba(src.pixels.size() * 4);
        toRGBA(src.pixels.data(), src.pixels.size(), rgba.data());
        // The cache entry owns the texture, so a pointer that page() returned earlier ends here on
        // a rebuild, as it does in release().
        pt.texture = std::make_shared<Texture2D>(src.size, src.size, std::move(rgba));
        pt.texture->setName("GlyphAtlas page " + std::to_string(page));
        pt.texture->setFilterMode(FilterMode::Bilinear);
        pt.coverage = src.pixels;
    }
    // Recorded only after the texture matches the page, since the early return above relies on
    // both numbers.
    pt.version = src.version;
    pt.generation = atlas.generation();
    return pt.texture.get();
}

void AtlasTextures::prepare(GlyphAtlas& atlas) {
    if (!gl::active()) return;  // nothing draws, so nothing to make ready
    atlas.openPages(1);
    for (int i = 0; i < atlas.pageCount(); ++i) Graphics::prepareDraw(page(atlas, i), nullptr);
}

void AtlasTextures::release(const GlyphAtlas& atlas) {
    auto& c = cache();
    for (auto it = c.begin(); it != c.end();)
        it = it->first.first == &atlas ? c.erase(it) : std::next(it);
}

}  // namespace zt::platform
