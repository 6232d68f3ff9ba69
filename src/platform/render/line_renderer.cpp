/*
 * Turns a run of points into a flat strip of quads facing along z, for fixed lines and for the
 * trail behind a moving object. buildLineStrip does the geometry into buffers its caller keeps,
 * and empty indices mean there is nothing to draw. A line draws its own points in world or local
 * space; a trail gathers world positions in lateUpdate, drops those past their age, and builds its
 * strip from newest to oldest when emit is called.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"
#include "platform/core/time.h"

namespace zt::platform {

void buildLineStrip(const std::vector<Vec3>& input, const LineStyle& st, std::vector<Vertex>& verts,
                    std::vector<uint32_t>& indices) {
    verts.clear();
    indices.clear();
    std::vector<Vec3> pts;
    pts.reserve(input.size() + 1);
    for (const Vec3& p : input)
        if (pts.empty() || (p - pts.back()).length() > 1e-6f) pts.push_back(p);
    bool loop = st.loop && pts.size() > 2;
    // Closing repeats the first point, so a square of 4 points becomes 5 points, 10 vertices and
    // 24 indices.
    if (loop && (pts.front() - pts.back()).length() > 1e-6f) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    size_t n = pts.size();
    std::vector<float> dist(n, 0);
    for (size_t i = 1; i < n; ++i) dist[i] = dist[i - 1] + (pts[i] - pts[i - 1]).length();
    float total = std::max(dist.back(), 1e-6f);
    auto dirOf = [&](size_t a, size_t b) { return Vec2{pts[b].x - pts[a].x, pts[b].y - pts[a].y}.normalized(); };
    for (size_t i = 0; i < n; ++i) {
        Vec2 in, out;
        if (i > 0) in = dirOf(i - 1, i);
        else if (loop) in = dirOf(n - 2, n - 1);
        if (i + 1 < n) out = dirOf(i, i + 1);
        else if (loop) out = dirOf(0, 1);
        // An open end has a segment on one side only, so the missing direction is borrowed from
        // the other.
        if (in.length() < 0.5f) in = out;
        if (out.length() < 0.5f) out = in;
        Vec2 tangent = (in + out).normalized();
        if (tangent.length() < 0.5f) tangent = out;  // a full turn back: square end
        Vec2 normal{-tangent.y, tangent.x};
        Vec2 segNormal{-out.y, out.x};
        // The cosine of half the turn. Dividing by it keeps the strip's width through a join: a 90
        // degree turn gives 0.707, so a half width of 1 becomes 1.41. The floor of 0.5 caps the
        // stretch at double.
        float miter = normal.dot(segNormal);
        float t = dist[i] / total;
        float half = lerp(st.startWidth, st.endWidth, t) * 0.5f;
        // Mitred joins, capped so sharp corners do not spike.
        float len = half / std::max(std::abs(miter), 0.5f);
        Color c = lerp(st.startColor, st.endColor, t);
        float u = st.textureMode == LineTextureMode::Tile ? dist[i] : t;
        Vec3 off{normal.x * len, normal.y * len, 0};
        verts.push_back({pts[i] - off, {u, 0}, c});
        verts.push_back({pts[i] + off, {u, 1}, c});
        if (i > 0) {
            // Joins this pair of vertices to the previous one. At point 1, b is 2 and the
            // triangles are 0,1,3 and 0,3,2.
            uint32_t b = uint32_t(i * 2);
            for (uint32_t k : {b - 2, b - 1, b + 1, b - 2, b + 1, b}) indices.push_back(k);
        }
    }
}

Bounds LineRenderer::bounds() const {
    if (points_.empty() || !gameObject()) return {};
    Bounds b;
    float w = std::max(style_.startWidth, style_.endWidth);
    Mat4 m = world_ ? Mat4::identity() : transform().localToWorld();
    for (const Vec3& p : points_) {
        Vec3 q = m.transformPoint(p);
        b.encapsulate(q - Vec3{w, w, 0});
        b.encapsulate(q + Vec3{w, w, 0});
    }
    return b;
}

void LineRenderer::emit(DrawList& out, const RenderView&) {
    buildLineStrip(points_, style_, verts_, indices_);
    if (indices_.empty()) return;
    out.add(verts_, indices_, nullptr, drawMaterial(), world_ ? Mat4::identity() : transform().localToWorld(),
            propertyBlock());
}

void TrailRenderer::start() { clock_ = 0; }

void TrailRenderer::lateUpdate() {
    clock_ += Time::deltaTime();
    while (!points_.empty() && clock_ - points_.front().born > time_) points_.pop_front();
    // Old points are dropped before this test, so a trail that stopped emitting still fades away.
    if (!emitting_) return;
    Vec3 p = transform().position();
    if (points_.empty() || (p - points_.back().pos).length() >= minDist_) points_.push_back({p, clock_});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return {};
    Bounds b;
    // A join reaches at most twice the half width, which is one full width, so this padding covers
    // it around each stored point.
    float w = std::max(style_.startWidth, style_.endWidth);
    for (const Point& p : points_) {
        b.encapsulate(p.pos - Vec3{w, w, 0});
        b.encapsulate(p.pos + Vec3{w, w, 0});
    }
    if (gameObject()) b.encapsulate(transform().position());
    return b;
}

void TrailRenderer::emit(DrawList& out, const RenderView&) {
    // The head (start of the style) is where the object is now.
    scratch_.clear();
    if (emitting_) scratch_.push_back(transform().position());
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) scratch_.push_back(it->pos);
    LineStyle st = style_;
    // A loop would connect the tail back to the object.
    st.loop = false;
    buildLineStrip(scratch_, st, verts_, indices_);
    if (indices_.empty()) return;
    out.add(verts_, indices_, nullptr, drawMaterial(), Mat4::identity(), propertyBlock());
}

}  // namespace zt::platform
