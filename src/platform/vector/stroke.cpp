// Strokes as unions of simple pieces: a quad per segment, a wedge or miter per
// join, a half disc or square per cap. Each piece is wound the same way, so the
// non-zero fill of all of them is the stroke, with no self-intersection maths.
#include <cmath>

#include "platform/vector/canvas.h"

namespace zt::platform::vec {

namespace {

Vec2 perp(Vec2 v) { return {-v.y, v.x}; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float signedArea(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(s * 0.5);
}

// Collects the pieces of one stroke call, each passed through emit. hw is half the line width and
// must be positive, since join divides by it.
struct Builder {
    std::vector<std::vector<Vec2>> out;
    float hw, tol;

    // Reversing negative polygons gives one winding; with mixed windings, overlapping pieces would
    // cancel out under the non-zero rule. Slivers with almost no area are dropped.
    void emit(std::vector<Vec2> poly) {
        float a = signedArea(poly);
        if (std::fabs(a) < 1e-9f) return;
        if (a < 0) std::reverse(poly.begin(), poly.end());
        out.push_back(std::move(poly));
    }
    int arcSegments(float sweep) const {
        // A chord spanning an angle s strays hw * (1 - cos(s / 2)) from the arc, so the widest
        // step is 2 * acos(1 - tol / hw). For hw = 10 and tol = 0.1 that is 0.283, and a half turn
        // takes 12 segments.
        float c = std::clamp(1 - tol / std::max(hw, 1e-6f), -1.0f, 1.0f);
        float maxStep = std::max(2 * std::acos(c), 0.05f);
        return std::clamp(int(std::ceil(std::fabs(sweep) / maxStep)), 1, 256);
    }
    // Pie slice around c from offset `from` sweeping `sweep` radians.
    void wedge(Vec2 c, Vec2 from, float sweep) {
        std::vector<Vec2> poly{c};
        float a0 = std::atan2(from.y, from.x);
        int n = arcSegments(sweep);
        for (int i = 0; i <= n; ++i) {
            float a = a0 + sweep * i / n;
            poly.push_back(c + Vec2{std::cos(a), std::sin(a)} * hw);
        }
        emit(std::move(poly));
    }
    void segment(Vec2 p, Vec2 q) {
        Vec2 n = perp((q - p).normalized()) * hw;
        emit({p + n, q + n, q - n, p - n});
    }
    void cap(Vec2 p, Vec2 outward, LineCap cap) {
        Vec2 n = perp(outward) * hw;
        if (cap == LineCap::Square) {
            Vec2 e = outward * hw;
            emit({p + n, p + n + e, p - n + e, p - n});
        } else if (cap == LineCap::Round) {
            // From +n through the outward direction to -n.
            float s = cross(n, outward) > 0 ? kPi : -kPi;
            wedge(p, n, s);
        }
    }
    // din and dout must be unit vectors, into and out of p, so that c and d are the sine and
    // cosine of the turn.
    void join(Vec2 p, Vec2 din, Vec2 dout, const StrokeStyle& st) {
        float c = cross(din, dout), d = din.dot(dout);
        if (std::fabs(c) < 1e-6f && d > 0) return;  // straight on
        // The outer side of a turn is where din - dout points.
        Vec2 m = (din - dout).normalized();
        Vec2 pin = perp(din), pout = perp(dout);
        float s = pin.dot(m);
        // On a full reversal both products are near zero and the sign defaults to +1: a round join
        // then becomes a half disc around the tip, and the other joins collapse to almost no area
        // and emit nothing.
        if (std::fabs(s) < 1e-6f) s = pout.dot(m);
        float sign = s < 0 ? -1.0f : 1.0f;
        Vec2 oin = pin * (hw * sign), oout = pout * (hw * sign);
        if (st.join == LineJoin::Round) {
            float sweep = std::acos(std::clamp(oin.dot(oout) / (hw * hw), -1.0f, 1.0f));
            float dir = cross(oin, m) >= 0 ? 1.0f : -1.0f;
            wedge(p, oin, sweep * dir);
            return;
        }
        // Cosine of half the turn; the miter tip lies hw / cosHalf from p. A right-angle turn
        // gives 0.707, a ratio of 1.41, so a miterLimit of 1 would bevel it.
        float cosHalf = std::clamp(m.dot(oin) / hw, 0.0f, 1.0f);
        if (st.join == LineJoin::Miter && cosHalf > 1e-6f && 1.0f / cosHalf <= st.miterLimit) {
            emit({p, p + oin, p + m * (hw / cosHalf), p + oout});
        } else {
            emit({p, p + oin, p + oout});
        }
    }
};

}  // namespace

std::vector<std::vector<Vec2>> strokePolygons(const std::vector<Path::Contour>& contours,
                                              const StrokeStyle& st, float tol) {
    Builder b{{}, st.width * 0.5f, std::max(tol, 1e-4f)};
    // Negated so a NaN width is rejected along with zero and negative ones.
    if (!(b.hw > 0) || !std::isfinite(b.hw)) return {};
    for (const auto& c : contours) {
        // Points closer than a hair give no direction: drop them.
        std::vector<Vec2> p;
        float eps = b.hw * 1e-4f;
        for (Vec2 v : c.pts)
            if (p.empty() || (v - p.back()).length() > eps) p.push_back(v);
        bool closed = c.closed;
        if (closed && p.size() > 2 && (p.front() - p.back()).length() <= eps) p.pop_back();
        size_t n = p.size();
        // All the points lie within eps of the first: draw a dot, or nothing for other caps.
        if (n == 1) {
            if (st.cap == LineCap::Round) b.wedge(p[0], {b.hw, 0}, 2 * kPi);
            else if (st.cap == LineCap::Square) b.emit({p[0] + Vec2{-b.hw, -b.hw}, p[0] + Vec2{b.hw, -b.hw},
                                                       p[0] + Vec2{b.hw, b.hw}, p[0] + Vec2{-b.hw, b.hw}});
            continue;
        }
        if (n < 2) continue;
        // A closed pair would trace the same segment twice; treated as open, it gets end caps
        // instead.
        if (n == 2) closed = false;
        // Four points give 4 segments and 4 joins when closed, or 3 segments, 2 joins and 2 caps
        // when open.
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) b.segment(p[i], p[(i + 1) % n]);
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
            b.join(cur, (cur - prev).normalized(), (next - cur).normalized(), st);
        }
        if (!closed) {
            b.cap(p[0], (p[0] - p[1]).normalized(), st.cap);
            b.cap(p[n - 1], (p[n - 1] - p[n - 2]).normalized(), st.cap);
        }
    }
    return std::move(b.out);
}

// Each piece becomes its own closed contour and the pieces overlap, so the result needs a non-zero
// fill.
Path strokeToPath(const Path& path, const StrokeStyle& style, float tol) {
    Path out;
    for (auto& poly : strokePolygons(path.flatten(tol), style, tol)) out.addPolygon(poly);
    return out;
}

}  // namespace zt::platform::vec
