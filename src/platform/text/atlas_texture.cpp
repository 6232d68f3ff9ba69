#include "platform/text/atlas_texture.h"

#include <map>
#include <vector>

#include "platform/render/texture.h"
#include "platform/text/glyph_atlas.h"

namespace zt::platform {

namespace {
struct PageTexture {
    std::shared_ptr<Texture2D> texture;
    uint64_t version = ~0ull;
    uint64_t generation = ~0ull;
};
std::map<std::pair<const GlyphAtlas*, int>, PageTexture>& cache() {
    static std::map<std::pair<const GlyphAtlas*, int>, PageTexture> c;
    return c;
}
}  // namespace

const Texture2D* AtlasTextures::page(const GlyphAtlas& atlas, int page) {
    if (page < 0 || page >= atlas.pageCount()) return nullptr;
    PageTexture& pt = cache()[{&atlas, page}];
    const AtlasPage& src = atlas.page(page);
    if (pt.texture && pt.version == src.version && pt.generation == atlas.generation()) return pt.texture.get();
    std::vector<uint8_t> rgba(src.pixels.size() * 4);
    for (size_t i = 0; i < src.pixels.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = src.pixels[i];
    }
    if (!pt.texture || pt.texture->width() != src.size) {
        pt.texture = std::make_shared<Texture2D>(src.size, src.size, std::move(rgba));
        pt.texture->setName("GlyphAtlas page " + std::to_string(page));
        pt.texture->setFilterMode(FilterMode::Bilinear);
    } else {
        pt.texture->setRawPixels(std::move(rgba));
        pt.texture->apply();
    }
    pt.version = src.version;
    pt.generation = atlas.generation();
    return pt.texture.get();
}

void AtlasTextures::release(const GlyphAtlas& atlas) {
    auto& c = cache();
    for (auto it = c.begin(); it != c.end();)
        it = it->first.first == &atlas ? c.erase(it) : std::next(it);
}

}  // namespace zt::platform
