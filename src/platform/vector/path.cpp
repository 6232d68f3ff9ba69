/*
 * Builds paths as two parallel lists, verbs_ and pts_, and turns them into polylines. A Move or
 * Line uses one point, a Cubic three and a Close none, so both lists must be walked in step.
 * Curves, arcs and shapes reduce to moveTo, lineTo, cubicTo and close. open_ says whether a
 * contour can be continued; without one, a drawing call inserts a Move first, and flatten relies
 * on that for its start point.
 */
#include "platform/vector/path.h"

#include <cmath>
#include <limits>

namespace zt::platform::vec {

Affine Affine::rotation(float r) {
    float c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Each column of o goes through this transform, and only the translation column picks up e and f.
// translation(10, 0) * scaling(2) takes x = 3 to 2 * 3 + 10 = 16.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

// The determinant is the area factor, so its root is a length factor: scaling(2, 8) gives 4. fabs
// covers mirroring, whose determinant is negative.
float Affine::scaleFactor() const { return std::sqrt(std::fabs(determinant())); }

Affine Affine::inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-20f || !std::isfinite(det)) return {};
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset must send (e, f) back to the origin. For scale 2 and e = 10, r.a is 0.5 and r.e
    // is -5, so x = 10 maps to 0.
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

Path& Path::moveTo(Vec2 p) {
    verbs_.push_back(Verb::Move);
    pts_.push_back(p);
    start_ = cur_ = p;
    open_ = true;
    return *this;
}

Path& Path::lineTo(Vec2 p) {
    if (!open_) return moveTo(p);
    verbs_.push_back(Verb::Line);
    pts_.push_back(p);
    cur_ = p;
    return *this;
}

Path& Path::quadTo(Vec2 c, Vec2 p) {
    if (!open_) moveTo(cur_);
    // Degree elevation: a quadratic is a cubic with these two controls.
    return cubicTo(cur_ + (c - cur_) * (2.0f / 3.0f), p + (c - p) * (2.0f / 3.0f), p);
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    if (!open_) moveTo(cur_);
    verbs_.push_back(Verb::Cubic);
    pts_.push_back(c1);
    pts_.push_back(c2);
    pts_.push_back(p);
    cur_ = p;
    return *this;
}

Path& Path::arcTo(Vec2 ctr, float r, float a0, float a1) {
    Vec2 p0{ctr.x + r * std::cos(a0), ctr.y + r * std::sin(a0)};
    if (open_) lineTo(p0); else moveTo(p0);
    float sweep = a1 - a0;
    if (!std::isfinite(sweep) || !std::isfinite(r)) return *this;
    // Quarter turns or less per cubic keep the radial error below 0.03 %.
    int n = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-4f)));
    // The 1e-4 slack above keeps a full circle, whose ratio is 4 give or take rounding, at 4
    // cubics rather than 5.
    n = std::min(n, 64);
    float step = sweep / n;
    // Tangent length, as a fraction of r, that puts the cubic's midpoint on the circle: for a
    // quarter turn, 4/3 * tan(22.5 degrees) = 0.5523.
    float k = 4.0f / 3.0f * std::tan(step / 4);
    float a = a0;
    for (int i = 0; i < n; ++i) {
        float b = a + step;
        Vec2 pa{std::cos(a), std::sin(a)}, pb{std::cos(b), std::sin(b)};
        Vec2 c1 = ctr + (pa + Vec2{-pa.y, pa.x} * k) * r;
        Vec2 c2 = ctr + (pb - Vec2{-pb.y, pb.x} * k) * r;
        cubicTo(c1, c2, ctr + pb * r);
        a = b;
    }
    return *this;
}

Path& Path::close() {
    if (open_) {
        verbs_.push_back(Verb::Close);
        cur_ = start_;
        open_ = false;
    }
    return *this;
}

Path& Path::addCircle(Vec2 c, float r) { return addEllipse(c, r, r); }

Path& Path::addEllipse(Vec2 c, float rx, float ry) {
    const float k = 0.5522847498f;
    moveTo({c.x + rx, c.y});
    cubicTo({c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry}, {c.x, c.y + ry});
    cubicTo({c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k}, {c.x - rx, c.y});
    cubicTo({c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry}, {c.x, c.y - ry});
    cubicTo({c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k}, {c.x + rx, c.y});
    return close();
}

Path& Path::addRect(float x, float y, float w, float h) {
    moveTo({x, y});
    lineTo({x + w, y});
    lineTo({x + w, y + h});
    lineTo({x, y + h});
    return close();
}

Path& Path::addRoundedRect(float x, float y, float w, float h, float r) {
    // Limits r to half the shorter side so the corner arcs can't overlap: a 100 x 20 rectangle
    // with r = 30 gets 10.
    r = std::clamp(r, 0.0f, std::min(std::fabs(w), std::fabs(h)) / 2);
    if (r <= 0) return addRect(x, y, w, h);
    moveTo({x + r, y});
    // arcTo joins each arc to the previous point with a line, which draws the straight sides.
    arcTo({x + w - r, y + r}, r, -kPi / 2, 0);
    arcTo({x + w - r, y + h - r}, r, 0, kPi / 2);
    arcTo({x + r, y + h - r}, r, kPi / 2, kPi);
    arcTo({x + r, y + r}, r, kPi, kPi * 1.5f);
    return close();
}

Path& Path::addPolygon(const std::vector<Vec2>& pts, bool closed) {
    if (pts.empty()) return *this;
    moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i]);
    if (closed) close();
    // Even an unclosed polygon ends here, so the next lineTo starts a new contour instead of
    // extending it.
    open_ = false;
    return *this;
}

Path& Path::addPath(const Path& o) {
    // Copies first, with the identity transform, because inserting a vector's own range into
    // itself is undefined when o is this path.
    Path t = o.transformed({});
    verbs_.insert(verbs_.end(), t.verbs_.begin(), t.verbs_.end());
    pts_.insert(pts_.end(), t.pts_.begin(), t.pts_.end());
    open_ = false;
    return *this;
}

Path& Path::addStar(Vec2 c, int n, float outer, float inner, float rot) {
    if (n < 2) return *this;
    std::vector<Vec2> p;
    // Outer and inner points alternate, starting with an outer one straight toward -y when rot is
    // 0. For n = 5 this makes 10 points, 36 degrees apart.
    for (int i = 0; i < 2 * n; ++i) {
        float a = rot - kPi / 2 + i * kPi / n;
        float r = (i % 2) ? inner : outer;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return addPolygon(p);
}

Path Path::transformed(const Affine& t) const {
    Path r;
    r.verbs_ = verbs_;
    r.pts_.reserve(pts_.size());
    for (Vec2 p : pts_) r.pts_.push_back(t.apply(p));
    return r;
}

Rect Path::bounds() const {
    if (pts_.empty()) return {};
    float x0 = pts_[0].x, y0 = pts_[0].y, x1 = x0, y1 = y0;
    for (Vec2 p : pts_) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

static bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::vector<Path::Contour> Path::flatten(float tol) const {
    std::vector<Contour> out;
    // Written as a negated test so a NaN tolerance also falls back to the minimum.
    if (!(tol > 1e-4f)) tol = 1e-4f;
    Contour cur;
    auto push = [&](Vec2 p) {
        if (!finite(p)) return;
        if (!cur.pts.empty()) {
            Vec2 d = p - cur.pts.back();
            if (d.x == 0 && d.y == 0) return;
        }
        cur.pts.push_back(p);
    };
    auto flush = [&] {
        if (cur.pts.size() >= 2) out.push_back(std::move(cur));
        cur = Contour{};
    };
    size_t pi = 0;
    Vec2 last{};
    for (Verb v : verbs_) {
        switch (v) {
        case Verb::Move:
            flush();
            last = pts_[pi++];
            push(last);
            break;
        case Verb::Line:
            last = pts_[pi++];
            push(last);
            break;
        case Verb::Cubic: {
            Vec2 p0 = last, p1 = pts_[pi], p2 = pts_[pi + 1], p3 = pts_[pi + 2];
            pi += 3;
            last = p3;
            if (!finite(p0) || !finite(p1) || !finite(p2) || !finite(p3)) { push(p3); break; }
            // The second differences bound how far the chords stray from the curve.
            Vec2 d1 = p0 - p1 * 2 + p2, d2 = p1 - p2 * 2 + p3;
            float dd = std::max(d1.length(), d2.length());
            // Splitting into n parts leaves an error of at most 0.75 * dd / n^2, solved here for
            // n. With dd = 12 and tol = 0.25 that is sqrt(36) = 6 chords.
            int n = int(std::ceil(std::sqrt(0.75f * dd / tol)));
            n = std::clamp(n, 1, 512);
            for (int i = 1; i <= n; ++i) {
                float t = float(i) / n, u = 1 - t;
                push(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
            }
            break;
        }
        case Verb::Close:
            cur.closed = true;
            if (cur.pts.size() >= 2) {
                Vec2 d = cur.pts.front() - cur.pts.back();
                // The closed flag already implies the last edge, so an end point equal to the
                // first would repeat it.
                if (d.x == 0 && d.y == 0) cur.pts.pop_back();
            }
            flush();
            break;
        }
    }
    flush();
    return out;
}

}  // namespace zt::platform::vec
