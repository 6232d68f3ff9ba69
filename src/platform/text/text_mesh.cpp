/*
 * Lays out a string with the component's style settings and hands the resulting glyph quads to a
 * draw list as indexed triangles. The setters mark the layout dirty only when a value changes, and
 * rebuild() does the work later, when layout(), buildGeometry() or emit() needs it. The layout
 * stays in font pixels; pixelScale() is applied to boxes and vertices as they are produced.
 * bounds() is const and cannot rebuild, so it depends on one of those calls having run since the
 * last change.
 */
#include "platform/text/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"
#include "platform/render/texture.h"
#include "platform/text/atlas_texture.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

namespace zt::platform {

void TextMesh::setText(std::string t) {
    if (t != text_) { text_ = std::move(t); touch(); }
}
void TextMesh::setFont(std::shared_ptr<Font> f) {
    if (f != font_) { font_ = std::move(f); touch(); }
}
void TextMesh::setFontSize(int s) {
    // Clamped before the comparison, so repeating an out-of-range size does not dirty the layout
    // again.
    s = std::clamp(s, 1, 4096);
    if (s != fontSize_) { fontSize_ = s; touch(); }
}
void TextMesh::setCharacterSize(float s) {
    // NaN compares unequal even to itself, so without the finite check it would be stored, dirty
    // the layout on each call and spread into the vertices.
    if (std::isfinite(s) && s != characterSize_) { characterSize_ = s; touch(); }
}
void TextMesh::setLineSpacing(float s) {
    if (std::isfinite(s) && s != lineSpacing_) { lineSpacing_ = s; touch(); }
}
void TextMesh::setAnchor(TextAnchor a) {
    if (a != anchor_) { anchor_ = a; touch(); }
}
void TextMesh::setAlignment(TextAlignment a) {
    if (a != alignment_) { alignment_ = a; touch(); }
}
void TextMesh::setFontStyle(FontStyle s) {
    if (s != fontStyle_) { fontStyle_ = s; touch(); }
}
void TextMesh::setRichText(bool on) {
    if (on != richText_) { richText_ = on; touch(); }
}
void TextMesh::setColor(Color c) {
    if (!(c == color_)) { color_ = c; touch(); }
}
void TextMesh::setMaxVisibleCharacters(int n) {
    // Every negative count becomes -1, the value for "show all".
    n = std::max(n, -1);
    if (n != maxVisible_) { maxVisible_ = n; touch(); }
}

bool TextMesh::rebuild() {
    GlyphAtlas& atlas = GlyphAtlas::shared();
    // Quads hold atlas coordinates, so a new atlas generation makes them stale even when no
    // setting changed.
    if (!dirty_ && layout_.atlasGeneration == atlas.generation()) return false;
    TextSettings s;
    s.font = font_;
    s.fontSize = float(fontSize_);
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.color = color_;
    s.maxVisibleCharacters = maxVisible_;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // The block is as wide as its widest line; the anchor places that block
    // around the origin, the alignment places each line inside it.
    const float width = preferredTextSize(text_, s).x;
    // TextAnchor runs row by row in threes: MiddleRight is 5, giving col 2 and row 1.
    const int col = int(anchor_) % 3, row = int(anchor_) / 3;
    // With width 200, col 0, 1 and 2 start the block at x = 0, -100 and -200. The zero height
    // leaves y = 0 as the line to align around.
    s.rect = {-width * 0.5f * float(col), 0, width, 0};
    // Row from the anchor, column from the alignment: a MiddleRight anchor with Left alignment
    // gives 1 * 3 + 0, MiddleLeft. This needs TextAlignment to keep the column order of
    // TextAnchor.
    s.alignment = TextAnchor(row * 3 + int(alignment_));
    layout_ = layoutText(text_, s, &atlas);
    dirty_ = false;
    return true;
}

const TextLayout& TextMesh::layout() {
    rebuild();
    return layout_;
}

Rect TextMesh::localRect() {
    const Rect b = layout().bounds;
    const float k = pixelScale();
    return {b.x * k, b.y * k, b.width * k, b.height * k};
}

Bounds TextMesh::bounds() const {
    if (!gameObject()) return {};
    // Bounds are asked for before emit; a stale layout only makes culling loose,
    // so this const query builds nothing and reports "unknown" until laid out.
    if (dirty_) return {};
    const float k = pixelScale();
    const Rect b = layout_.bounds;
    return Bounds::transformed(transform().localToWorld(), {b.x * k, b.y * k, 0},
                               {(b.x + b.width) * k, (b.y + b.height) * k, 0});
}

void TextMesh::buildGeometry(int page, std::vector<Vertex>& verts, std::vector<uint32_t>& indices) {
    rebuild();
    verts.clear();
    indices.clear();
    const float k = pixelScale();
    for (const auto& q : layout_.quads) {
        if (q.page != page) continue;
        // Indices count from this page's first vertex, which is why emit() can append pages
        // without renumbering them.
        const auto base = uint32_t(verts.size());
        verts.push_back({{q.min.x * k, q.min.y * k, 0}, {q.uvMin.x, q.uvMin.y}, q.color});
        verts.push_back({{q.max.x * k, q.min.y * k, 0}, {q.uvMax.x, q.uvMin.y}, q.color});
        verts.push_back({{q.max.x * k, q.max.y * k, 0}, {q.uvMax.x, q.uvMax.y}, q.color});
        verts.push_back({{q.min.x * k, q.max.y * k, 0}, {q.uvMin.x, q.uvMax.y}, q.color});
        // Corners 0 to 3 run counter-clockwise from the bottom left, and the two triangles share
        // the diagonal 0-2.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
}

void TextMesh::emit(DrawList& out, const RenderView&) {
    rebuild();
    if (layout_.quads.empty()) return;
    const GlyphAtlas& atlas = GlyphAtlas::shared();
    const Mat4 m = transform().localToWorld();
    int lastPage = 0;
    for (const auto& q : layout_.quads) lastPage = std::max(lastPage, q.page);
    // One submission per atlas page; the vertices live in this component until
    // the list is drawn later in the frame, so each page gets its own span.
    verts_.clear();
    indices_.clear();
    std::vector<std::pair<size_t, size_t>> spans;  // vertex start, index start per page
    std::vector<Vertex> v;
    std::vector<uint32_t> ix;
    for (int p = 0; p <= lastPage; ++p) {
        buildGeometry(p, v, ix);
        // Offsets, not pointers: a later insert may reallocate the vectors. Pointers are taken
        // only in the second loop, once both have their final size.
        spans.push_back({verts_.size(), indices_.size()});
        verts_.insert(verts_.end(), v.begin(), v.end());
        indices_.insert(indices_.end(), ix.begin(), ix.end());
    }
    // A closing entry lets each page read its end from the next span. Two quads on page 0 and one
    // on page 1 give (0, 0), (8, 12), (12, 18).
    spans.push_back({verts_.size(), indices_.size()});
    for (int p = 0; p <= lastPage; ++p) {
        const auto [v0, i0] = spans[size_t(p)];
        const auto [v1, i1] = spans[size_t(p) + 1];
        if (i1 == i0) continue;
        out.add(verts_.data() + v0, v1 - v0, indices_.data() + i0, i1 - i0, AtlasTextures::page(atlas, p),
                drawMaterial(), m, propertyBlock());
    }
}

}  // namespace zt::platform
