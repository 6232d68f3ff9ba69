#include "platform/vector/tile.h"

#include <algorithm>
#include <cmath>

namespace zt::platform::vec {

const char* trackStyleName(TrackStyle s) {
    switch (s) {
    case TrackStyle::Standard: return "Standard";
    case TrackStyle::Neon: return "Neon";
    case TrackStyle::NeonLight: return "NeonLight";
    case TrackStyle::Basic: return "Basic";
    case TrackStyle::Gems: return "Gems";
    }
    return "Standard";
}

namespace {

using Poly = std::vector<Vec2>;
constexpr float kMiterLimit = 2.0f;

Vec2 dirOf(double a) { return {float(std::sin(a)), float(std::cos(a))}; }
Vec2 perp(Vec2 v) { return {-v.y, v.x}; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float area(const Poly& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(s / 2);
}

// Counter-clockwise, without repeated points (a hair-short edge has no
// reliable direction for the inside tests below).
Poly ccw(const Poly& in) {
    Poly p;
    for (Vec2 v : in)
        if (p.empty() || (v - p.back()).length() > 1e-6f) p.push_back(v);
    while (p.size() > 1 && (p.front() - p.back()).length() <= 1e-6f) p.pop_back();
    if (area(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

enum class Join { Round, Miter, Bevel };
enum class Cap { Round, Square, Chamfer, Point };

struct Band {
    float r = 0.28f;      // half width
    float extend = 0;     // arms run this far past their cut (for cut-outs)
    Join join = Join::Round;
    Cap cap = Cap::Round;
};

// Points of the arc around c from offset `from`, turning `sweep` radians
// (positive is counter-clockwise), radius |from|; ends included.
void arc(Poly& out, Vec2 c, Vec2 from, float sweep, float tol) {
    float r = from.length();
    float a0 = std::atan2(from.y, from.x);
    float step = 2 * std::acos(std::clamp(1 - tol / std::max(r, 1e-6f), -1.0f, 1.0f));
    int n = std::clamp(int(std::ceil(std::fabs(sweep) / std::max(step, 0.02f))), 2, 256);
    for (int i = 0; i <= n; ++i) {
        float a = a0 + sweep * i / n;
        out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
}

// The part of a convex polygon on the side p . n <= limit.
Poly clipHalfPlane(const Poly& in, Vec2 n, float limit) {
    Poly out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        float da = a.dot(n) - limit, db = b.dot(n) - limit;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// Convex pieces whose union is the band through the floor.
std::vector<Poly> bandPieces(Vec2 u1, Vec2 u2, bool hairpin, float half, const Band& b, float tol) {
    std::vector<Poly> pieces;
    const Vec2 c{0, 0};
    auto arm = [&](Vec2 u) {
        Vec2 n = perp(u) * b.r, e = u * (half + b.extend);
        pieces.push_back(ccw({c + n, c - n, c - n + e, c + n + e}));
    };
    arm(u1);
    if (hairpin) {
        Vec2 n = perp(u1) * b.r, back = -u1 * b.r;
        Poly cap;
        switch (b.cap) {
        case Cap::Round:
            cap.push_back(c + n);
            arc(cap, c, n, cross(n, back) > 0 ? kPi : -kPi, tol);
            break;
        case Cap::Square: cap = {c + n, c + n + back, c - n + back, c - n}; break;
        case Cap::Chamfer:
            cap = {c + n, c + n + back * 0.55f, c + n * 0.45f + back, c - n * 0.45f + back,
                   c - n + back * 0.55f, c - n};
            break;
        case Cap::Point: cap = {c + n, c + back, c - n}; break;
        }
        pieces.push_back(ccw(cap));
        return pieces;
    }
    arm(u2);
    Vec2 sum = u1 + u2;
    if (sum.length() < 1e-5f) return pieces;  // straight: the arms meet flush
    // The outer corner of the turn is on the side away from both arms.
    Vec2 m = (-sum).normalized();
    auto outward = [&](Vec2 u) {
        Vec2 n = perp(u);
        return n * (n.dot(m) < 0 ? -b.r : b.r);
    };
    Vec2 o1 = outward(u1), o2 = outward(u2);
    Poly j{c};
    float cosHalf = std::clamp(m.dot(o1) / b.r, 0.0f, 1.0f);
    if (b.join == Join::Round) {
        float sweep = std::acos(std::clamp(o1.dot(o2) / (b.r * b.r), -1.0f, 1.0f));
        arc(j, c, o1, cross(o1, m) >= 0 ? sweep : -sweep, tol);
    } else if (b.join == Join::Miter && cosHalf > 1e-6f && 1 / cosHalf <= kMiterLimit) {
        j.insert(j.end(), {c + o1, c + m * (b.r / cosHalf), c + o2});
    } else {
        j.insert(j.end(), {c + o1, c + o2});
    }
    pieces.push_back(ccw(j));
    // In a sharp turn the far corner of each arm pokes past the other arm's
    // cut, into the neighbouring floor's tile: trim both cuts straight.
    for (Poly& p : pieces) {
        p = clipHalfPlane(p, u1, half + b.extend);
        p = ccw(clipHalfPlane(p, u2, half + b.extend));
    }
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const Poly& p) { return p.size() < 3; }),
                 pieces.end());
    return pieces;
}

// Where x lies against a convex counter-clockwise polygon: outside (-1),
// strictly inside (-2), or on the edge with the returned index.
int locate(const Poly& p, Vec2 x, float eps) {
    int on = -2;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], d = p[(i + 1) % p.size()] - a;
        float len = d.length();
        if (len < eps) continue;
        float dist = cross(d, x - a) / len;
        if (dist < -eps) return -1;
        if (dist <= eps && on == -2) on = int(i);
    }
    return on;
}

// Boundary of the union of convex counter-clockwise pieces: every edge is cut
// where it meets another piece, and the parts that lie outside all the others
// are chained into loops. Seams shared by two pieces drop out from both sides.
// Returns false when the parts do not chain (the caller keeps the pieces).
bool unionLoops(const std::vector<Poly>& pieces, float eps, std::vector<Poly>& loops) {
    struct Seg { Vec2 a, b; bool used = false; };
    std::vector<Seg> segs;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Poly& P = pieces[i];
        for (size_t e = 0; e < P.size(); ++e) {
            Vec2 p = P[e], q = P[(e + 1) % P.size()], d = q - p;
            float len = d.length();
            if (len < eps) continue;
            std::vector<float> ts{0, 1};
            for (size_t j = 0; j < pieces.size(); ++j) {
                if (j == i) continue;
                const Poly& Q = pieces[j];
                for (size_t f = 0; f < Q.size(); ++f) {
                    Vec2 r = Q[f], s = Q[(f + 1) % Q.size()], g = s - r;
                    float den = cross(d, g);
                    if (std::fabs(den) < 1e-9f * len * std::max(g.length(), 1e-9f)) {
                        // Parallel: a collinear overlap splits at the other edge's ends.
                        if (std::fabs(cross(d, r - p)) / len > eps) continue;
                        for (Vec2 x : {r, s}) {
                            float t = (x - p).dot(d) / (len * len);
                            if (t > 0 && t < 1) ts.push_back(t);
                        }
                        continue;
                    }
                    float t = cross(r - p, g) / den, u = cross(r - p, d) / den;
                    float ue = eps / std::max(g.length(), 1e-9f);
                    if (t > 0 && t < 1 && u >= -ue && u <= 1 + ue) ts.push_back(t);
                }
            }
            std::sort(ts.begin(), ts.end());
            for (size_t k = 0; k + 1 < ts.size(); ++k) {
                if ((ts[k + 1] - ts[k]) * len < eps * 0.5f) continue;
                Vec2 a = p + d * ts[k], b = p + d * ts[k + 1], mid = (a + b) * 0.5f;
                bool covered = false;
                for (size_t j = 0; j < pieces.size() && !covered; ++j) {
                    if (j == i) continue;
                    int where = locate(pieces[j], mid, eps);
                    if (where == -2) covered = true;
                    if (where >= 0) {
                        // On another piece's edge: a seam when the edges run
                        // opposite ways; the same boundary twice when they run
                        // alike, kept once (by the lower piece).
                        const Poly& Q = pieces[j];
                        Vec2 g = Q[(size_t(where) + 1) % Q.size()] - Q[size_t(where)];
                        covered = g.dot(d) < 0 || j < i;
                    }
                }
                if (!covered) segs.push_back({a, b});
            }
        }
    }
    loops.clear();
    const float join2 = eps * eps * 16;
    for (size_t s0 = 0; s0 < segs.size(); ++s0) {
        if (segs[s0].used) continue;
        Poly loop{segs[s0].a};
        segs[s0].used = true;
        Vec2 end = segs[s0].b;
        Vec2 start = segs[s0].a;
        for (size_t guard = 0; guard <= segs.size(); ++guard) {
            Vec2 d0 = end - start;
            if (loop.size() > 2 && d0.dot(d0) < join2) break;
            size_t best = segs.size();
            float bestD = join2;
            for (size_t k = 0; k < segs.size(); ++k) {
                if (segs[k].used) continue;
                Vec2 d = segs[k].a - end;
                float dd = d.dot(d);
                if (dd < bestD) { bestD = dd; best = k; }
            }
            if (best == segs.size()) return false;
            loop.push_back(segs[best].a);
            segs[best].used = true;
            end = segs[best].b;
        }
        Vec2 d0 = end - start;
        if (d0.dot(d0) >= join2) return false;
        // Drop the cut points left on straight runs.
        Poly clean;
        for (size_t i = 0; i < loop.size(); ++i) {
            Vec2 prev = loop[(i + loop.size() - 1) % loop.size()], cur = loop[i], next = loop[(i + 1) % loop.size()];
            Vec2 a = cur - prev, b = next - cur;
            if (std::fabs(cross(a, b)) <= 1e-7f * a.length() * b.length() * 1e2f && a.dot(b) > 0) continue;
            clean.push_back(cur);
        }
        if (clean.size() >= 3 && std::fabs(area(clean)) > eps * eps) loops.push_back(std::move(clean));
    }
    return !loops.empty();
}

Path bandPath(Vec2 u1, Vec2 u2, bool hairpin, float half, const Band& b, float tol) {
    auto pieces = bandPieces(u1, u2, hairpin, half, b, tol);
    std::vector<Poly> loops;
    Path p;
    if (!unionLoops(pieces, 1e-5f * std::max(half, 0.01f), loops)) loops = pieces;
    for (auto& l : loops) p.addPolygon(l);
    return p;
}

}  // namespace

TileShape makeTile(double entryAngle, double exitAngle, TrackStyle style, bool midspin, const TileMetrics& m) {
    TileShape t;
    float half = m.step * 0.5f, r = m.width * 0.5f;
    float rail = std::clamp(m.rail, 0.0f, r * 0.9f);
    Vec2 u1 = dirOf(entryAngle), u2 = midspin ? u1 : dirOf(exitAngle);
    t.midspin = midspin;
    t.hairpin = midspin || u1.dot(u2) > 1 - 1e-7f;
    if (t.hairpin) u2 = u1;
    t.entryEdge = {u1 * half + perp(u1) * r, u1 * half - perp(u1) * r};
    t.exitEdge = {u2 * half + perp(u2) * r, u2 * half - perp(u2) * r};

    auto band = [&](float rr, float extend, Join j, Cap cap) {
        Band b{rr, extend, j, midspin ? Cap::Point : cap};
        return bandPath(u1, u2, t.hairpin, half, b, m.tolerance);
    };
    const float ov = std::max(0.0f, m.overlap);
    Join join = Join::Round;
    Cap cap = Cap::Round;
    switch (style) {
    case TrackStyle::Standard: {
        float rim = r * 0.16f;
        t.layers.push_back({band(r, ov, join, cap), 0.78f});
        t.layers.push_back({band(r - rim, ov, join, cap), 1.0f});
        break;
    }
    case TrackStyle::Basic:
        join = Join::Miter;
        cap = Cap::Square;
        t.layers.push_back({band(r, ov, join, cap), 1.0f});
        break;
    case TrackStyle::Gems:
        join = Join::Bevel;
        cap = Cap::Chamfer;
        t.layers.push_back({band(r, ov, join, cap), 0.7f});
        t.layers.push_back({band(r * 0.55f, ov, join, cap), 1.0f});
        break;
    case TrackStyle::Neon:
    case TrackStyle::NeonLight: {
        // Two rails: the band with a narrower band cut out of it; the cut runs
        // past the arm ends so neighbouring tiles join into one open line.
        t.layers.push_back({band(r, ov, join, cap), 1.0f});
        t.layers.push_back({band(r - rail, rail + ov, join, cap), 1.0f, 1.0f, true});
        // Translucent fill stops at the cut: overlapping it would double up.
        if (style == TrackStyle::NeonLight) t.layers.push_back({band(r - rail, 0, join, cap), 1.0f, 0.3f});
        break;
    }
    }
    t.outline = band(r, 0, join, cap);
    return t;
}

float tileExtent(const TileMetrics& m) {
    float half = m.step * 0.5f, r = m.width * 0.5f;
    float end = half + std::max(0.0f, m.overlap);
    return std::max({std::sqrt(end * end + r * r), kMiterLimit * r, r * std::sqrt(2.0f)});
}

TileTurn tileTurn(double entryAngle, double exitAngle) {
    const double twoPi = 2 * 3.14159265358979323846;
    double d = std::fmod(exitAngle - entryAngle, twoPi);
    if (d < 0) d += twoPi;
    TileTurn t;
    if (d <= twoPi / 2) {
        t.base = entryAngle;
        t.turn = d;
    } else {
        t.base = exitAngle;
        t.turn = twoPi - d;
    }
    return t;
}

void drawTile(Canvas& c, const TileShape& t, const Affine& toCanvas, Color tint) {
    c.save();
    c.setTransform(toCanvas);
    for (const TileLayer& l : t.layers) {
        c.setBlendMode(l.erase ? BlendMode::DestinationOut : BlendMode::SourceOver);
        Color col{tint.r * l.shade, tint.g * l.shade, tint.b * l.shade, tint.a * l.alpha};
        c.fill(l.path, col);
    }
    c.restore();
}

Image renderTile(const TileShape& t, int sizePx, float ppu, Color tint) {
    Canvas c(sizePx, sizePx);
    Affine toCanvas = Affine::translation(sizePx * 0.5f, sizePx * 0.5f) * Affine::scaling(ppu, -ppu);
    drawTile(c, t, toCanvas, tint);
    return c.toImage();
}

}  // namespace zt::platform::vec
