/*
 * Answers point and ray queries by testing every enabled collider in turn. Colliders join a shared
 * list in onEnable and leave it in onDisable; a query walks that list, filters by active state and
 * layer, and leaves the geometry to the shape's virtual methods. The list holds plain pointers, so
 * a collider has to be disabled before it is destroyed. Its order is the order of enabling, which
 * decides between overlapping colliders.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/gameobject.h"

namespace zt::platform {

namespace {
// A function-local static exists from its first use, whatever the order in which other globals are
// set up.
std::vector<Collider2D*>& live() {
    static std::vector<Collider2D*> v;
    return v;
}

bool inMask(const Collider2D* c, int mask) {
    int layer = c->gameObject()->layer();
    // The range test comes first because shifting by a negative or too large count is undefined. A
    // mask of 5 lets layers 0 and 2 through.
    return layer >= 0 && layer < 32 && (mask & (1 << layer));
}

// Ray against a segment-bounded convex polygon, in the polygon's plane.
std::optional<float> rayPolygon(Vec2 o, Vec2 d, const Vec2* pts, int n) {
    // Narrows the span of t in which the ray is inside all edges. For a square from -1 to 1 and a
    // ray from (-3, 0) along +x, the left edge raises tEnter to 2, the right edge lowers tExit to
    // 4, and the result is 2.
    float tEnter = -1e30f, tExit = 1e30f;
    for (int i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        Vec2 e = b - a;
        Vec2 normal{e.y, -e.x};  // outward for counter-clockwise order
        float num = normal.dot(a - o);
        float den = normal.dot(d);
        if (std::fabs(den) < 1e-12f) {
            // The ray runs parallel to this edge; starting on its outer side it can't get in.
            if (num < 0) return std::nullopt;
            continue;
        }
        float t = num / den;
        if (den < 0) tEnter = std::max(tEnter, t);
        else tExit = std::min(tExit, t);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tExit < 0) return std::nullopt;
    // A negative entry means the origin is inside, which counts as a hit at distance 0.
    return std::max(tEnter, 0.0f);
}
}  // namespace

void Collider2D::onEnable() { live().push_back(this); }
void Collider2D::onDisable() {
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Corners in world space.
static void boxCorners(const BoxCollider2D& b, Vec2 out[4]) {
    const Transform& t = b.gameObject()->transform();
    Mat4 m = t.localToWorld();
    Vec2 h = b.size * 0.5f;
    Vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
    for (int i = 0; i < 4; ++i) out[i] = m.transformPoint(Vec3(local[i] + b.offset)).xy();
}

bool BoxCollider2D::overlapsPoint(Vec2 w) const {
    // Testing in local space lets the inverse transform deal with rotation and scale. Points on
    // the border count as inside.
    Vec3 l = gameObject()->transform().inverseTransformPoint(Vec3(w));
    Vec2 p = l.xy() - offset;
    return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
}

std::optional<float> BoxCollider2D::raycast(Vec2 o, Vec2 d, float maxD) const {
    Vec2 c[4];
    boxCorners(*this, c);
    // Make the order counter-clockwise whatever the transform's mirroring.
    float area = 0;
    for (int i = 0; i < 4; ++i) area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    // The sum is twice the signed area, negative for clockwise corners. boxCorners() lists them
    // clockwise, so an unmirrored box of size 1 gives -2 and is swapped; a mirrored one is already
    // in the right order.
    if (area < 0) std::swap(c[1], c[3]);
    auto t = rayPolygon(o, d, c, 4);
    if (t && *t <= maxD) return t;
    return std::nullopt;
}

static float worldRadius(const CircleCollider2D& c) {
    Vec3 s = c.gameObject()->transform().lossyScale();
    // A circle stays a circle under uneven scale: radius 0.5 at scale (2, 3) becomes 1.5.
    return c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::overlapsPoint(Vec2 w) const {
    Vec2 center = gameObject()->transform().transformPoint(Vec3(offset)).xy();
    float r = worldRadius(*this);
    return (w - center).dot(w - center) <= r * r;
}

std::optional<float> CircleCollider2D::raycast(Vec2 o, Vec2 d, float maxD) const {
    Vec2 center = gameObject()->transform().transformPoint(Vec3(offset)).xy();
    float r = worldRadius(*this);
    Vec2 m = o - center;
    // Solves t*t + 2*b*t + c = 0, which needs d to have unit length. From (-3, 0) along +x at a
    // circle of radius 1 around the origin, b is -3, c is 8, disc is 1 and t is 2.
    float b = m.dot(d);
    float c = m.dot(m) - r * r;
    if (c <= 0) return 0.0f;  // starts inside
    // Outside and heading away from the centre.
    if (b > 0) return std::nullopt;
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxD) return std::nullopt;
    return t;
}

Collider2D* Physics2D::overlapPoint(Vec2 p, int mask) {
    for (Collider2D* c : live())
        if (c->isActiveAndEnabled() && inMask(c, mask) && c->overlapsPoint(p)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 p, int mask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : live())
        if (c->isActiveAndEnabled() && inMask(c, mask) && c->overlapsPoint(p)) out.push_back(c);
    return out;
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 o, Vec2 dir, float dist, int mask) {
    std::vector<RaycastHit2D> out;
    // Unit length makes t a distance in world units, comparable with dist whatever length the
    // caller's vector had.
    Vec2 d = dir.normalized();
    if (d.length() == 0) return out;
    for (Collider2D* c : live()) {
        if (!c->isActiveAndEnabled() || !inMask(c, mask)) continue;
        if (auto t = c->raycast(o, d, dist)) out.push_back({c, o + d * *t, *t});
    }
    // Stable, so hits at equal distance keep the order of enabling.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return out;
}

RaycastHit2D Physics2D::raycast(Vec2 o, Vec2 dir, float dist, int mask) {
    auto all = raycastAll(o, dir, dist, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace zt::platform
