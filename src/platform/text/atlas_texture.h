// GL-side view of a GlyphAtlas: one Texture2D per page (white, coverage in
// alpha), refreshed when the page's version changes. Used by the text mesh
// and the interface toolkit, so every text on screen shares the same pages.
#pragma once
#include <memory>

namespace zt::platform {

class GlyphAtlas;
class Texture2D;

class AtlasTextures {
public:
    // The texture of `page` of `atlas`, up to date; null for a page that does not exist.
    static const Texture2D* page(const GlyphAtlas& atlas, int page);
    // Makes the atlas's first page and its texture now, and the renderer's
    // state for drawing text with it, so the first text on screen costs no
    // more than any other (for a load, in the update phase: see
    // Graphics::prepareDraw).
    static void prepare(GlyphAtlas& atlas);
    // Forgets the textures of an atlas (before destroying it).
    static void release(const GlyphAtlas& atlas);
};

}  // namespace zt::platform
