// Mesh builders for images: simple, 9-slice, tiled and filled (bars and pies).
#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"

namespace zt::platform::ui::mesh {

namespace {

Vec2 uvAt(Rect r, Vec4 uv, Vec2 p) {
    // A rectangle without width or height maps to the low uv edge instead of dividing by zero.
    float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

void addVertex(UIMesh& m, Rect r, Vec4 uv, Vec2 p) {
    m.vertices.push_back({{p.x, p.y, 0}, uvAt(r, uv, p), Color::white()});
}

// Where a ray from `c` (inside or on the edge of r) leaves the rectangle.
Vec2 exitPoint(Rect r, Vec2 c, Vec2 d) {
    // Takes the nearest of the edges the ray is heading for. The 1e-7 margin matters when c lies
    // on an edge: the cosine of 90 degrees comes out near -4e-8, and taking that as leftward
    // motion would give t = 0 and collapse the point onto c.
    float t = 1e30f;
    if (d.x > 1e-7f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f || t < 0) t = 0;
    return c + d * t;
}

// A pie slice of the rectangle around `c`, from `startDeg` sweeping `sweepDeg`
// (negative: clockwise), as a fan through the corners it passes.
void pie(UIMesh& m, Rect r, Vec4 uv, Vec2 c, float startDeg, float sweepDeg) {
    float sweep = std::fabs(sweepDeg);
    if (sweep <= 1e-4f || r.width <= 0 || r.height <= 0) return;
    float dir = sweepDeg < 0 ? -1.0f : 1.0f;
    auto direction = [](float deg) { return Vec2{std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)}; };
    // Offsets are degrees travelled from the start in the sweep's direction, so they are positive
    // both ways round and sort into fan order.
    std::vector<float> offsets{0.0f};
    Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (Vec2 k : corners) {
        Vec2 d = k - c;
        // A centre placed on a corner, as in Radial90, has no direction to that corner.
        if (d.length() < 1e-5f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        // Wraps the corner's angle into 0 to 360. Starting at 270 and going counter-clockwise, a
        // corner at -135 gives -405, then -45, then 315.
        float u = std::fmod((a - startDeg) * dir, 360.0f);
        if (u < 0) u += 360;
        // Corners at either end of the sweep are left out, since the end offsets already give
        // those points.
        if (u > 1e-4f && u < sweep - 1e-4f) offsets.push_back(u);
    }
    offsets.push_back(sweep);
    std::sort(offsets.begin(), offsets.end());
    uint32_t centre = uint32_t(m.vertices.size());
    addVertex(m, r, uv, c);
    for (float u : offsets) addVertex(m, r, uv, exitPoint(r, c, direction(startDeg + dir * u)));
    // There is one triangle for each neighbouring pair of offsets. A full circle has two ends and
    // four corners, so six rim points and five triangles.
    for (uint32_t i = 1; i + 1 < uint32_t(offsets.size()) + 1; ++i) {
        m.indices.push_back(centre);
        m.indices.push_back(centre + i);
        m.indices.push_back(centre + i + 1);
    }
}

}  // namespace

void simple(UIMesh& m, Rect r, Vec4 uv) {
    m.addQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y}, {uv.z, uv.w});
}

void sliced(UIMesh& m, Rect r, Vec4 uv, Vec4 b, Vec4 ub, bool fillCenter) {
    // Borders shrink together when the rectangle is smaller than they are.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
    // Only positions shrink, not uvs, so the whole border art is squeezed. Borders of 20 and 20 in
    // a height of 30 are scaled by 0.75 to 15 each, which leaves no middle row.
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
    float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    float us[4] = {uv.x, uv.x + ub.x, uv.z - ub.z, uv.z};
    float vs[4] = {uv.y, uv.y + ub.y, uv.w - ub.w, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // Missing borders and a squeezed-out middle give cells of no size, which need no quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            m.addQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        }
}

void tiled(UIMesh& m, Rect r, Vec4 uv, Vec2 tile) {
    if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) return;
    // Tiny tiles on a big rectangle would make a huge mesh: grow the tile instead.
    constexpr float kMaxTiles = 16384;
    float count = std::ceil(r.width / tile.x) * std::ceil(r.height / tile.y);
    // Both sides grow by the square root because the count depends on their product: 65536 tiles
    // are four times the limit, so each side doubles.
    if (count > kMaxTiles) tile = tile * std::sqrt(count / kMaxTiles);
    // Positions from indices, not running sums: sums drift and leave slivers.
    int nx = int(std::ceil(r.width / tile.x - 1e-4f)), ny = int(std::ceil(r.height / tile.y - 1e-4f));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            float x = r.x + float(i) * tile.x, y = r.y + float(j) * tile.y;
            float w = std::min(tile.x, r.x + r.width - x), h = std::min(tile.y, r.y + r.height - y);
            if (w <= 0 || h <= 0) continue;
            // The last column and row are cropped, not squashed: 100 units with tiles of 40 end in
            // a piece 20 wide that shows half of the u range.
            float fu = w / tile.x, fv = h / tile.y;
            m.addQuad({x, y}, {x + w, y + h}, {uv.x, uv.y},
                      {uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv});
        }
}

void filled(UIMesh& m, Rect r, Vec4 uv, FillMethod method, float amount, int origin, bool clockwise) {
    amount = clamp01(amount);
    if (amount <= 0) return;
    float x1 = r.x + r.width, y1 = r.y + r.height;
    switch (method) {
        case FillMethod::Horizontal: {
            // The quad takes its uvs from its place in the full rectangle, so the image is
            // uncovered rather than stretched. At width 200, amount 0.25 and origin 1, it covers
            // the right 50 units and the last quarter of u.
            Rect f = r;
            f.width = r.width * amount;
            if (origin == 1) f.x = x1 - f.width;
            m.addQuad({f.x, f.y}, {f.x + f.width, y1}, uvAt(r, uv, {f.x, f.y}), uvAt(r, uv, {f.x + f.width, y1}));
            return;
        }
        case FillMethod::Vertical: {
            Rect f = r;
            f.height = r.height * amount;
            if (origin == 1) f.y = y1 - f.height;
            m.addQuad({f.x, f.y}, {x1, f.y + f.height}, uvAt(r, uv, {f.x, f.y}), uvAt(r, uv, {x1, f.y + f.height}));
            return;
        }
        case FillMethod::Radial90: {
            // Each start angle points along one edge from its corner, and 90 degrees
            // counter-clockwise from there spans the rectangle. A clockwise fill begins at the far
            // end and sweeps back, so both directions cover the same area when full.
            static const float kStart[4] = {0, -90, 180, 90};
            Vec2 centres[4] = {{r.x, r.y}, {r.x, y1}, {x1, y1}, {x1, r.y}};
            int o = std::clamp(origin, 0, 3);
            float a = kStart[o];
            pie(m, r, uv, centres[o], clockwise ? a + 90 : a, (clockwise ? -90.0f : 90.0f) * amount);
            return;
        }
        case FillMethod::Radial180: {
            static const float kStart[4] = {0, -90, 180, 90};
            // The centres are the midpoints of the bottom, left, top and right edges, in the order
            // of the Radial180 origins; each half turn faces inwards.
            Vec2 centres[4] = {{r.x + r.width / 2, r.y}, {r.x, r.y + r.height / 2},
                               {r.x + r.width / 2, y1}, {x1, r.y + r.height / 2}};
            int o = std::clamp(origin, 0, 3);
            float a = kStart[o];
            pie(m, r, uv, centres[o], clockwise ? a + 180 : a, (clockwise ? -180.0f : 180.0f) * amount);
            return;
        }
        case FillMethod::Radial360: {
            // The angles point down, right, up and left from the middle, matching the Radial360
            // origins. Here a clockwise fill keeps the same start and only reverses the sweep.
            static const float kStart[4] = {270, 0, 90, 180};
            int o = std::clamp(origin, 0, 3);
            pie(m, r, uv, r.center(), kStart[o], (clockwise ? -360.0f : 360.0f) * amount);
            return;
        }
    }
}

}  // namespace zt::platform::ui::mesh
