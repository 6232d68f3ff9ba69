/*
 * Turns UI elements into triangles: it builds each graphic's mesh in local space, caches it, and
 * copies it into a draw list. A draw goes through emitTo, which calls mesh; that runs the
 * subclass's populateMesh when the cached copy is out of date. Colour and tint are applied while
 * copying, so a fade changes only tint_ and leaves the mesh alone. Image and RawImage supply the
 * geometry and their native sizes, and hand the triangle work to the builders in the mesh
 * namespace.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"

namespace zt::platform::ui {

void UIMesh::addQuad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color c) {
    // The base index must be read before the pushes: it shifts the quad's 0-1-2 and 0-2-3
    // triangles past the vertices already there, so many quads can share one mesh.
    uint32_t b = uint32_t(vertices.size());
    vertices.push_back({{mn.x, mn.y, 0}, {uvMin.x, uvMin.y}, c});
    vertices.push_back({{mx.x, mn.y, 0}, {uvMax.x, uvMin.y}, c});
    vertices.push_back({{mx.x, mx.y, 0}, {uvMax.x, uvMax.y}, c});
    vertices.push_back({{mn.x, mx.y, 0}, {uvMin.x, uvMax.y}, c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(b + i);
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

Canvas* Graphic::canvas() const {
    // The search starts at the element itself, and a disabled canvas is passed over in favour of
    // one further up. Null means no enabled canvas was found.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

void Graphic::update() {
    if (!fade_.active) {
        // Updates stay on only while a fade runs; crossFadeColor turns them on again.
        setUpdating(false);
        return;
    }
    fade_.t += fade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    float k = fade_.duration > 0 ? clamp01(fade_.t / fade_.duration) : 1.0f;
    tint_ = lerp(fade_.from, fade_.to, k);
    if (k >= 1) fade_.active = false;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Without useAlpha the current alpha becomes the target's, so only red, green and blue move.
    if (!useAlpha) target.a = tint_.a;
    if (duration <= 0 || !gameObject() || !isActiveAndEnabled()) {
        tint_ = target;
        fade_.active = false;
        return;
    }
    // Blending starts from the present tint, so a fade that interrupts another carries on without
    // a jump. The values follow the order of Fade's fields.
    fade_ = {true, ignoreTimeScale, tint_, target, duration, 0};
    setUpdating(true);
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    crossFadeColor(tint_.withAlpha(alpha), duration, ignoreTimeScale, true);
}

const UIMesh& Graphic::mesh() {
    Rect r = rectTransform()->rect();
    // Comparing rectangles catches size and position changes that nobody reported through
    // setVerticesDirty. The returned reference is to the cached mesh, whose contents change at the
    // next rebuild.
    if (dirty_ || r != lastRect_ || meshStale()) {
        mesh_.clear();
        populateMesh(mesh_);
        lastRect_ = r;
        dirty_ = false;
    }
    return mesh_;
}

void Graphic::emitTo(DrawList& list, const Mat4& toTarget, float alpha) {
    const UIMesh& m = mesh();
    if (m.indices.empty()) return;
    // Text with colour tags has color() in its vertices already; multiplying by color_ again would
    // apply it twice.
    Color c = colorInMesh() ? tint_ : color_ * tint_;
    c.a *= alpha;
    if (c.a <= 0) return;
    auto emitPart = [&](const Texture* tex, uint32_t first, uint32_t count) {
        // Vertices are copied in world (or pixel) space, so the list owns them.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = first; i < first + count; ++i) {
            lo = std::min(lo, m.indices[i]);
            hi = std::max(hi, m.indices[i]);
        }
        uint32_t* idx = nullptr;
        Vertex* v = list.allocate(hi - lo + 1, count, &idx, tex, material_.get());
        if (!v || !idx) return;
        for (uint32_t i = lo; i <= hi; ++i) {
            const Vertex& s = m.vertices[i];
            v[i - lo] = {toTarget.transformPoint(s.position), s.uv, s.color * c};
        }
        // Indices are rebased to the copied range: if a part uses vertices 8 to 11, lo is 8 and
        // index 10 becomes 2.
        for (uint32_t i = 0; i < count; ++i) idx[i] = m.indices[first + i] - lo;
    };
    if (m.parts.empty()) emitPart(mainTexture(), 0, uint32_t(m.indices.size()));
    else
        for (auto& p : m.parts) emitPart(p.texture, p.firstIndex, p.indexCount);
}

// ---- Image ----

float Image::pixelsPerUnit() const {
    float spritePpu = sprite_ ? sprite_->pixelsPerUnit() : 100;
    float ref = 100;
    if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit();
    return spritePpu / ref * ppuMul_;
}

const Texture* Image::mainTexture() const { return sprite_ ? sprite_->texture().get() : nullptr; }

void Image::setNativeSize() {
    if (!sprite_) return;
    float ppu = pixelsPerUnit();
    RectTransform* rt = rectTransform();
    // Bringing the anchors together leaves the size delta alone to set the size.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({sprite_->rect().width / ppu, sprite_->rect().height / ppu});
}

float Image::preferredWidth() const {
    if (!sprite_) return 0;
    // Sliced and tiled images can stretch or repeat their middle, so they ask only for room for
    // the left and right borders.
    if (type_ == ImageType::Sliced || type_ == ImageType::Tiled)
        return (sprite_->border().x + sprite_->border().z) / pixelsPerUnit();
    return sprite_->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    if (!sprite_) return 0;
    if (type_ == ImageType::Sliced || type_ == ImageType::Tiled)
        return (sprite_->border().y + sprite_->border().w) / pixelsPerUnit();
    return sprite_->rect().height / pixelsPerUnit();
}

void Image::populateMesh(UIMesh& m) {
    Rect r = rectTransform()->rect();
    Vec4 uv{0, 0, 1, 1};
    Vec4 border{}, uvBorder{};
    Vec2 spriteSize{r.width, r.height};
    if (sprite_) {
        uv = sprite_->uvRect();
        Rect sr = sprite_->rect();
        spriteSize = {sr.width, sr.height};
        Vec4 b = sprite_->border();
        float ppu = pixelsPerUnit();
        border = {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
        // These are uvs per sprite pixel. A 64-pixel sprite spanning u 0.25 to 0.5 with a 16-pixel
        // left border gets a uv border of 0.0625.
        float du = sr.width > 0 ? (uv.z - uv.x) / sr.width : 0, dv = sr.height > 0 ? (uv.w - uv.y) / sr.height : 0;
        uvBorder = {b.x * du, b.y * dv, b.z * du, b.w * dv};
    }
    if (preserveAspect_ && (type_ == ImageType::Simple || type_ == ImageType::Filled) && spriteSize.x > 0 &&
        spriteSize.y > 0 && r.width > 0 && r.height > 0) {
        float aspect = spriteSize.x / spriteSize.y;
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            // The spare room is shared out by the pivot. A 2:1 sprite in a 100 by 100 rectangle
            // becomes 50 high, and a pivot of 0.5 moves it up by 25.
            r.x += (r.width - w) * rectTransform()->pivot().x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * rectTransform()->pivot().y;
            r.height = h;
        }
    }
    bool hasBorder = border.x + border.y + border.z + border.w > 0;
    switch (type_) {
        case ImageType::Simple: mesh::simple(m, r, uv); break;
        case ImageType::Sliced:
            if (hasBorder) mesh::sliced(m, r, uv, border, uvBorder, fillCenter_);
            else mesh::simple(m, r, uv);
            break;
        case ImageType::Tiled: {
            float ppu = pixelsPerUnit();
            Vec2 tile{spriteSize.x / ppu, spriteSize.y / ppu};
            // With no sprite, one tile covers the whole rectangle, whatever the pixels-per-unit
            // multiplier is.
            if (!sprite_) tile = {r.width, r.height};
            mesh::tiled(m, r, uv, tile);
            break;
        }
        case ImageType::Filled:
            mesh::filled(m, r, uv, fillMethod_, fillAmount_, fillOrigin_, clockwise_);
            break;
    }
}

// ---- RawImage ----

void RawImage::populateMesh(UIMesh& m) {
    Rect r = rectTransform()->rect();
    // uv_ holds a corner and a size, while the builder wants the two corners.
    mesh::simple(m, r, {uv_.x, uv_.y, uv_.x + uv_.width, uv_.y + uv_.height});
}

void RawImage::setNativeSize() {
    if (!texture_) return;
    RectTransform* rt = rectTransform();
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({texture_->width() * uv_.width, texture_->height() * uv_.height});
}

}  // namespace zt::platform::ui
