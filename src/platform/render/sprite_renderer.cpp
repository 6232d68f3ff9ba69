/*
 * Turns a sprite into coloured quads and hands them to the draw list with the object's transform.
 * Simple mode makes one quad; sliced and tiled modes lay out x and y separately as lists of cells,
 * then emit a quad for each pair of cells. Geometry and bounds share localBox() and flip about the
 * pivot in the same way, so a change to one must be made in the other.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"

namespace zt::platform {

namespace {

// One axis of a sliced/tiled layout: cell edges in local units and their
// texture coordinates.
struct Axis {
    // Each cell adds two entries to pos but one to uv0 and uv1, so cell i runs from pos[2i] to
    // pos[2i + 1].
    std::vector<float> pos, uv0, uv1;
};

// Borders b0/b1 (units) at each end, centre from c0 to c1; `tile` repeats the
// centre every `tileLen` units, cropping the last one.
Axis layoutAxis(float lo, float hi, float b0, float b1, float u0, float u1, float ub0, float ub1, bool tile,
                float tileLen) {
    Axis a;
    float len = hi - lo;
    // Borders too large for the box shrink in proportion: 3 and 1 in a length of 2 get k = 0.5 and
    // become 1.5 and 0.5, leaving no centre. Their texture coordinates stay, so the border art is
    // squeezed, not cropped.
    if (b0 + b1 > len && b0 + b1 > 0) {
        float k = len / (b0 + b1);
        b0 *= k;
        b1 *= k;
    }
    auto cell = [&](float p0, float p1, float t0, float t1) {
        // Empty cells, such as a zero border, are dropped, so callers must go by the list size and
        // not expect three cells.
        if (p1 - p0 <= 1e-6f) return;
        a.pos.push_back(p0);
        a.pos.push_back(p1);
        a.uv0.push_back(t0);
        a.uv1.push_back(t1);
    };
    float c0 = lo + b0, c1 = hi - b1;
    cell(lo, c0, u0, ub0);
    if (!tile || tileLen <= 1e-6f) {
        cell(c0, c1, ub0, ub1);
    } else {
        // Caps the centre at 4096 tiles per axis, so a tiny tile in a huge box cannot produce
        // endless geometry.
        int guard = 0;
        for (float p = c0; p < c1 - 1e-6f && guard < 4096; p += tileLen, ++guard) {
            // With tileLen 2 and a centre from 0 to 5, the tiles are 0-2, 2-4 and 4-5; the last
            // takes half of the centre's texture span.
            float e = std::min(p + tileLen, c1);
            cell(p, e, ub0, ub0 + (ub1 - ub0) * ((e - p) / tileLen));
        }
    }
    cell(c1, hi, ub1, u1);
    return a;
}

}  // namespace

// Needs a sprite; both callers check first. Simple mode ignores size_.
void SpriteRenderer::localBox(Vec2& mn, Vec2& mx) const {
    Vec2 sz = mode_ == SpriteDrawMode::Simple ? sprite_->size() : size_;
    mn = {-sprite_->pivot().x * sz.x, -sprite_->pivot().y * sz.y};
    mx = mn + sz;
}

void SpriteRenderer::buildGeometry(std::vector<Vertex>& verts, std::vector<uint32_t>& indices) const {
    verts.clear();
    indices.clear();
    if (!sprite_) return;
    Vec2 mn, mx;
    localBox(mn, mx);
    Vec4 uv = sprite_->uvRect();
    // Flipping negates positions and leaves the UVs alone, so the image mirrors about the pivot,
    // not its own centre. One flip also reverses the winding of the triangles.
    float sx = flipX_ ? -1.0f : 1.0f, sy = flipY_ ? -1.0f : 1.0f;
    const Color shown = color();
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        uint32_t b = uint32_t(verts.size());
        verts.push_back({{x0 * sx, y0 * sy, 0}, {u0, v0}, shown});
        verts.push_back({{x1 * sx, y0 * sy, 0}, {u1, v0}, shown});
        verts.push_back({{x1 * sx, y1 * sy, 0}, {u1, v1}, shown});
        verts.push_back({{x0 * sx, y1 * sy, 0}, {u0, v1}, shown});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(b + k);
    };
    if (mode_ == SpriteDrawMode::Simple) {
        quad(mn.x, mn.y, mx.x, mx.y, uv.x, uv.y, uv.z, uv.w);
        return;
    }
    const float ppu = sprite_->pixelsPerUnit();
    const Vec4 bd = sprite_->border();  // left, bottom, right, top (pixels)
    const Rect r = sprite_->rect();
    // UVs span the whole texture, so border pixels are divided by the texture's size, not the
    // rect's.
    float tw = sprite_->texture() ? float(std::max(1, sprite_->texture()->width())) : std::max(1.0f, r.width);
    float th = sprite_->texture() ? float(std::max(1, sprite_->texture()->height())) : std::max(1.0f, r.height);
    bool tile = mode_ == SpriteDrawMode::Tiled;
    Axis ax = layoutAxis(mn.x, mx.x, bd.x / ppu, bd.z / ppu, uv.x, uv.z, uv.x + bd.x / tw, uv.z - bd.z / tw, tile,
                         (r.width - bd.x - bd.z) / ppu);
    Axis ay = layoutAxis(mn.y, mx.y, bd.y / ppu, bd.w / ppu, uv.y, uv.w, uv.y + bd.y / th, uv.w - bd.w / th, tile,
                         (r.height - bd.y - bd.w) / ppu);
    for (size_t j = 0; j < ay.uv0.size(); ++j)
        for (size_t i = 0; i < ax.uv0.size(); ++i)
            quad(ax.pos[i * 2], ay.pos[j * 2], ax.pos[i * 2 + 1], ay.pos[j * 2 + 1], ax.uv0[i], ay.uv0[j], ax.uv1[i],
                 ay.uv1[j]);
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite_ || !gameObject()) return {};
    Vec2 mn, mx;
    localBox(mn, mx);
    // Swapping and negating keeps min below max: -1 to 3 becomes -3 to 1.
    if (flipX_) std::swap(mn.x, mx.x), mn.x = -mn.x, mx.x = -mx.x;
    if (flipY_) std::swap(mn.y, mx.y), mn.y = -mn.y, mx.y = -mx.y;
    return Bounds::transformed(transform().localToWorld(), {mn.x, mn.y, 0}, {mx.x, mx.y, 0});
}

void SpriteRenderer::emit(DrawList& out, const RenderView&) {
    if (!sprite_) return;
    // Rebuilt on each emit, so colour and blend changes need no dirty flag; the member vectors
    // keep their capacity between calls.
    buildGeometry(verts_, indices_);
    out.add(verts_, indices_, sprite_->texture().get(), drawMaterial(), transform().localToWorld(), propertyBlock());
}

}  // namespace zt::platform
