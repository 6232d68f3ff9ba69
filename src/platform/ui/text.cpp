/*
 * Lays out a label's text, caches the result and turns it into coloured quads grouped by glyph
 * atlas page. settings() gathers the inputs, layout() reruns the text module only when
 * layoutCurrent() finds a difference, and populateMesh() builds the mesh from the result. All
 * texts share one atlas whose generation changes on a reset, so a cached layout is also tied to
 * the generation it was made for.
 */
#include "platform/ui/text.h"

#include <vector>

#include "platform/render/texture.h"
#include "platform/text/atlas_texture.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

namespace zt::platform::ui {

namespace {

// Colour is not compared: settings() always fills in white, and the element's colour is applied
// later in populateMesh().
bool sameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.lineSpacing == b.lineSpacing && a.alignment == b.alignment && a.richText == b.richText &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.rect == b.rect && a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize &&
           a.maxVisibleCharacters == b.maxVisibleCharacters;
}

}  // namespace

const Texture* glyphAtlasTexture(int page) { return AtlasTextures::page(GlyphAtlas::shared(), page); }

void refreshGlyphAtlasTextures() {
    GlyphAtlas& atlas = GlyphAtlas::shared();
    for (int i = 0; i < atlas.pageCount(); ++i) AtlasTextures::page(atlas, i);
}

void Text::setFontName(const std::string& name) { setFont(Fonts::get(name)); }

TextSettings Text::settings() const {
    TextSettings s;
    s.font = font_;
    s.fontSize = float(fontSize_);
    s.fontStyle = style_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.richText = rich_;
    s.horizontalOverflow = hWrap_;
    s.verticalOverflow = vWrap_;
    // Without a game object the rectangle keeps its default. The cast is needed because
    // rectTransform() is not const.
    if (gameObject()) s.rect = const_cast<Text*>(this)->rectTransform()->rect();
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    // White marks characters without a colour tag, which populateMesh() then tints with the
    // element's colour.
    s.color = Color::white();
    s.maxVisibleCharacters = maxVisible_;
    return s;
}

// The generation check catches resets caused by other texts, after which the stored texture
// coordinates no longer hold even though nothing changed here.
bool Text::layoutCurrent() const {
    return layoutValid_ && layoutText_ == text_ && layoutGeneration_ == GlyphAtlas::shared().generation() &&
           sameSettings(layoutSettings_, settings());
}

// The returned reference is to the cached member, so a later call may overwrite what it refers to.
const TextLayout& Text::layout() {
    if (!layoutCurrent()) {
        layoutSettings_ = settings();
        layoutText_ = text_;
        layout_ = layoutText(text_, layoutSettings_, &GlyphAtlas::shared());
        // Rendering glyphs may have reset the atlas: the quads then point at
        // pixels that are gone, so lay out once more into the fresh atlas.
        if (layout_.atlasGeneration != GlyphAtlas::shared().generation())
            layout_ = layoutText(text_, layoutSettings_, &GlyphAtlas::shared());
        // Read after the possible second pass, so that it names the atlas the final quads refer
        // to.
        layoutGeneration_ = GlyphAtlas::shared().generation();
        layoutValid_ = true;
    }
    return layout_;
}

// Colour is checked apart from the layout, so a colour change rebuilds the mesh without a new
// layout.
bool Text::meshStale() const { return !layoutCurrent() || meshColor_ != color(); }

void Text::populateMesh(UIMesh& m) {
    const TextLayout& l = layout();
    // Recorded before the empty return; otherwise a text without quads could look stale on each
    // check.
    meshColor_ = color();
    if (l.quads.empty()) return;
    // Quads by atlas page, each page one run.
    int maxPage = 0;
    for (auto& q : l.quads) maxPage = std::max(maxPage, q.page);
    for (int page = 0; page <= maxPage; ++page) {
        // Indices already in the mesh are kept, so each run is measured from the current end.
        uint32_t first = uint32_t(m.indices.size());
        for (auto& q : l.quads) {
            if (q.page != page) continue;
            // Untagged characters take the element's colour; colour tags keep theirs.
            Color c = q.color == Color::white() ? meshColor_ : q.color.withAlpha(q.color.a * meshColor_.a);
            m.addQuad(q.min, q.max, q.uvMin, q.uvMax, c);
        }
        uint32_t count = uint32_t(m.indices.size()) - first;
        // Pages this text does not use add no part.
        if (count) m.parts.push_back({glyphAtlasTexture(page), first, count});
    }
}

float Text::preferredWidth() const {
    // The box is zeroed and wrapping turned off, so the current rectangle does not limit the
    // measured width.
    TextSettings s = settings();
    s.bestFit = false;
    s.rect.width = 0;
    s.rect.height = 0;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return preferredTextSize(text_, s).x;
}

float Text::preferredHeight() const {
    // The width stays, since it decides where lines wrap; only the height limit is dropped.
    TextSettings s = settings();
    s.bestFit = false;
    s.rect.height = 0;
    return preferredTextSize(text_, s).y;
}

}  // namespace zt::platform::ui
