/*
 * Rasterises paths on the CPU into premultiplied float pixels and exports them as an image. Fills
 * and strokes are transformed to pixels, flattened to contours and handed to fillContours(), which
 * lets addLine() and cellSpan() add signed areas to acc_ and then sums each row into coverage
 * while blending. acc_ is scratch space for one fill, whereas cov_ and its box live on until the
 * next one so that the last shape can be queried. The blur and canvas drawing work directly on the
 * pixels.
 */
#include "platform/vector/canvas.h"

#include <cmath>

namespace zt::platform::vec {

Paint Paint::linear(Vec2 from, Vec2 to, std::vector<GradientStop> s) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from;
    p.p1 = to;
    p.stops = std::move(s);
    return p;
}

Paint Paint::radial(Vec2 c, float r, std::vector<GradientStop> s) {
    Paint p;
    p.kind = Kind::Radial;
    p.p0 = c;
    p.radius = r;
    p.stops = std::move(s);
    return p;
}

namespace {

using Premul = std::array<float, 4>;

// Only alpha is clamped; colour channels may leave 0..1 until export.
Premul premul(Color c) {
    float a = clamp01(c.a);
    return {c.r * a, c.g * a, c.b * a, a};
}

// 256 premultiplied samples of a gradient's stops; colours are interpolated
// premultiplied so a fade to transparent does not darken.
std::array<Premul, 256> gradientTable(const std::vector<GradientStop>& stops) {
    std::array<Premul, 256> lut{};
    if (stops.empty()) return lut;
    for (int i = 0; i < 256; ++i) {
        float t = i / 255.0f;
        Premul c;
        // Positions outside the stops take the nearest end colour. The stops must be in ascending
        // order, as the first and last are taken as the ends.
        if (t <= stops.front().offset) {
            c = premul(stops.front().color);
        } else if (t >= stops.back().offset) {
            c = premul(stops.back().color);
        } else {
            // Finds the first stop at or past t. With stops at 0, 0.5 and 1, t = 0.6 gives k = 2
            // and f = 0.1 / 0.5 = 0.2. Two stops at one offset make a hard edge.
            size_t k = 1;
            while (k < stops.size() && stops[k].offset < t) ++k;
            const GradientStop& s0 = stops[k - 1];
            const GradientStop& s1 = stops[std::min(k, stops.size() - 1)];
            float span = s1.offset - s0.offset;
            float f = span > 1e-6f ? (t - s0.offset) / span : 0.0f;
            Premul a = premul(s0.color), b = premul(s1.color);
            for (int j = 0; j < 4; ++j) c[j] = a[j] + (b[j] - a[j]) * f;
        }
        lut[i] = c;
    }
    return lut;
}

}  // namespace

Canvas::Canvas(int w, int h)
    : w_(std::clamp(w, 0, kMaxSide)), h_(std::clamp(h, 0, kMaxSide)) {
    // The limit is 64 * 1024 * 1024 pixels: 8192 x 8192 still passes, while 16384 x 16384 becomes
    // an empty canvas.
    if (size_t(w_) * h_ > size_t(64) << 20) w_ = h_ = 0;  // refuse absurd sizes
    px_.assign(size_t(w_) * h_ * 4, 0.0f);
    // The spare cells take the share an edge in the last column passes to its right neighbour, and
    // the clearing range that runs two past the box.
    acc_.assign(size_t(w_ + 2) * h_, 0.0f);
    cov_.assign(size_t(w_) * h_, 0.0f);
}

// The tolerance is not part of the saved state.
void Canvas::save() { stack_.push_back({ctm_, alpha_, blend_}); }

// A restore without a matching save does nothing.
void Canvas::restore() {
    if (stack_.empty()) return;
    ctm_ = stack_.back().ctm;
    alpha_ = stack_.back().alpha;
    blend_ = stack_.back().blend;
    stack_.pop_back();
}

// Overwrites the pixels whatever the global alpha and blend mode; the last coverage is kept.
void Canvas::clear(Color c) {
    Premul p = premul(c);
    for (size_t i = 0; i < px_.size(); i += 4)
        for (int j = 0; j < 4; ++j) px_[i + j] = p[j];
}

// Transforming before flattening makes the tolerance count in pixels at any scale.
void Canvas::fill(const Path& path, const Paint& paint, FillRule rule) {
    fillContours(path.transformed(ctm_).flatten(tol_), paint, rule);
}

void Canvas::stroke(const Path& path, const Paint& paint, const StrokeStyle& style) {
    StrokeStyle s = style;
    s.width = style.width * ctm_.scaleFactor();
    // Written as a negation so that a NaN width is rejected too.
    if (!(s.width > 0) || !std::isfinite(s.width)) return;
    auto polys = strokePolygons(path.transformed(ctm_).flatten(tol_), s, tol_);
    std::vector<Path::Contour> cs;
    cs.reserve(polys.size());
    for (auto& p : polys) cs.push_back({std::move(p), true});
    fillContours(cs, paint, FillRule::NonZero);
}

// Signed-area accumulation: every edge adds, per pixel cell it crosses, the
// part of its height that lies right of it; a running sum along the row then
// gives each pixel's exact winding-weighted coverage.
void Canvas::cellSpan(int row, float xa, float xb, float d) {
    float* a = &acc_[size_t(row) * (w_ + 2)];
    if (xa > xb) std::swap(xa, xb);
    const float W = float(w_);
    // An edge left of the canvas still affects the winding of the whole row, so its full height
    // goes into the first cell.
    if (xb <= 0) { a[0] += d; return; }
    // An edge past the right side changes no visible pixel.
    if (xa >= W) return;
    float span = xb - xa;
    // Nearly vertical, where dividing by the span would be unstable. At x = 2.25 and d = 1, cell 2
    // gets 0.75 and cell 3 gets 0.25, so the sum is full from pixel 3 on.
    if (span < 1e-6f) {
        int i = std::clamp(int(std::floor(xa)), 0, w_ - 1);
        float f = std::clamp(xa - i, 0.0f, 1.0f);
        a[i] += d * (1 - f);
        a[i + 1] += d * f;
        return;
    }
    float inv = d / span;
    float x = xa;
    // The part left of the canvas is gathered in the first cell, as above.
    if (x < 0) { a[0] += -xa * inv; x = 0; }
    float xend = std::min(xb, W);
    int i = std::min(int(std::floor(x)), w_ - 1);
    // Splits the edge at cell borders. From 1.5 to 2.5 with d = 1, cell 1 gets 0.125, cell 2 gets
    // 0.75 and cell 3 gets 0.125, which sum to 0.125, 0.875 and 1.
    while (x < xend && i < w_) {
        float nx = std::min(float(i + 1), xend);
        float share = (nx - x) * inv;
        float mid = (x + nx) * 0.5f - i;
        a[i] += share * (1 - mid);
        a[i + 1] += share * mid;
        x = nx;
        ++i;
    }
}

void Canvas::addLine(Vec2 p0, Vec2 p1) {
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y)) return;
    // A horizontal edge has no height and so adds no area.
    if (p0.y == p1.y) return;
    float dir = 1;
    // Edges are walked with y growing; the sign keeps the original direction, so opposite sides of
    // a shape cancel past its right edge.
    if (p0.y > p1.y) { std::swap(p0, p1); dir = -1; }
    // Only y is clipped here, because cellSpan() must still see edges beyond the left side.
    float y0 = std::max(p0.y, 0.0f), y1 = std::min(p1.y, float(h_));
    if (y0 >= y1) return;
    float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    int r0 = int(std::floor(y0)), r1 = std::min(int(std::ceil(y1)), h_);
    for (int r = r0; r < r1; ++r) {
        // Each row gets the height it contains: an edge from y 0.5 to 2 adds 0.5 in row 0 and 1 in
        // row 1.
        float ya = std::max(y0, float(r)), yb = std::min(y1, float(r + 1));
        if (yb <= ya) continue;
        float xa = p0.x + (ya - p0.y) * dxdy, xb = p0.x + (yb - p0.y) * dxdy;
        cellSpan(r, xa, xb, (yb - ya) * dir);
    }
}

void Canvas::fillContours(const std::vector<Path::Contour>& cs, const Paint& paint, FillRule rule) {
    // Forget the previous coverage box.
    for (int y = by0_; y < by1_; ++y)
        std::fill(cov_.begin() + size_t(y) * w_ + bx0_, cov_.begin() + size_t(y) * w_ + bx1_, 0.0f);
    // Reset before the early returns, so a fill that draws nothing reports zero coverage
    // everywhere.
    bx0_ = by0_ = bx1_ = by1_ = 0;
    if (w_ == 0 || h_ == 0) return;

    float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
    for (auto& c : cs)
        for (Vec2 p : c.pts) {
            minx = std::min(minx, p.x); maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y); maxy = std::max(maxy, p.y);
        }
    // Without points the minimum stays above the maximum, which ends the fill here.
    if (!(minx <= maxx) || !(miny <= maxy)) return;
    // Clamped while still a float, since converting a value out of int range is undefined.
    int y0 = int(std::clamp(std::floor(miny), 0.0f, float(h_)));
    int y1 = int(std::clamp(std::ceil(maxy), 0.0f, float(h_)));
    int x0 = int(std::clamp(std::floor(minx), 0.0f, float(w_)));
    // An edge writes to its own cell and the next, and the end is exclusive, hence the 2.
    int x1 = int(std::clamp(std::floor(maxx) + 2, 0.0f, float(w_)));
    if (y0 >= y1 || x0 >= x1 || maxx <= 0) return;
    const int stride = w_ + 2;
    // Only the box is cleared. Sums left elsewhere are harmless because a later fill clears its
    // own box before reading it.
    for (int y = y0; y < y1; ++y)
        std::fill(acc_.begin() + size_t(y) * stride + x0, acc_.begin() + size_t(y) * stride + x1 + 2, 0.0f);

    for (auto& c : cs) {
        size_t n = c.pts.size();
        if (n < 2) continue;
        // The modulo joins the last point to the first, so open contours are filled as if closed.
        for (size_t i = 0; i < n; ++i) addLine(c.pts[i], c.pts[(i + 1) % n]);
    }

    Premul solid = premul(paint.color);
    std::array<Premul, 256> lut;
    // A gradient without stops falls back to the paint's plain colour.
    bool grad = paint.kind != Paint::Kind::Solid && !paint.stops.empty();
    if (grad) lut = gradientTable(paint.stops);
    // Gradients are defined in user space, so each pixel centre is mapped back through the
    // inverse.
    Affine inv = ctm_.inverse();
    Vec2 lin = paint.p1 - paint.p0;
    float linLen2 = lin.dot(lin);
    float invR = paint.radius > 1e-9f ? 1.0f / paint.radius : 0.0f;

    for (int y = y0; y < y1; ++y) {
        float* arow = &acc_[size_t(y) * stride];
        float* prow = &px_[size_t(y) * w_ * 4];
        float* crow = &cov_[size_t(y) * w_];
        float acc = 0;
        for (int x = x0; x < x1; ++x) {
            acc += arow[x];
            // The sign only tells the winding direction, which neither rule depends on.
            float v = std::fabs(acc);
            float cov;
            if (rule == FillRule::NonZero) {
                cov = std::min(v, 1.0f);
            } else {
                // Folds the winding into a triangle wave: 1.25 becomes 0.75 and 2 becomes 0, so
                // doubly covered areas are holes.
                cov = std::fmod(v, 2.0f);
                if (cov > 1) cov = 2 - cov;
            }
            if (cov < 1e-5f) continue;
            // Removes rounding residue, so the inside of an opaque shape fully hides what lies
            // below.
            if (cov > 0.99999f) cov = 1;
            // Stored before the global alpha is applied, so it describes the shape alone.
            crow[x] = cov;
            const Premul* src = &solid;
            if (grad) {
                Vec2 u = inv.apply({x + 0.5f, y + 0.5f});
                float t;
                if (paint.kind == Paint::Kind::Linear)
                    t = linLen2 > 1e-12f ? (u - paint.p0).dot(lin) / linLen2 : 0.0f;
                else
                    t = (u - paint.p0).length() * invR;
                if (!std::isfinite(t)) t = 0;
                // Adding 0.5 picks the nearest table entry: t = 0.5 gives 128.
                src = &lut[size_t(std::clamp(t, 0.0f, 1.0f) * 255.0f + 0.5f)];
            }
            float k = cov * alpha_;
            float* d = prow + size_t(x) * 4;
            if (blend_ == BlendMode::SourceOver) {
                float sa = (*src)[3] * k, keep = 1 - sa;
                d[0] = (*src)[0] * k + d[0] * keep;
                d[1] = (*src)[1] * k + d[1] * keep;
                d[2] = (*src)[2] * k + d[2] * keep;
                d[3] = sa + d[3] * keep;
            } else {
                // All four channels shrink by the same factor, which keeps the pixel
                // premultiplied.
                float keep = 1 - (*src)[3] * k;
                for (int j = 0; j < 4; ++j) d[j] *= keep;
            }
        }
    }
    // Tells the next fill which part of cov_ to clear.
    bx0_ = x0; bx1_ = std::min(x1, w_); by0_ = y0; by1_ = y1;
}

// Placed by whole pixels without the transform. The loop bounds clip to both canvases, and with
// DestinationOut the source's alpha erases.
void Canvas::drawCanvas(const Canvas& src, int ox, int oy, float alpha) {
    alpha = clamp01(alpha) * alpha_;
    for (int y = std::max(0, oy); y < std::min(h_, oy + src.h_); ++y)
        for (int x = std::max(0, ox); x < std::min(w_, ox + src.w_); ++x) {
            const float* s = &src.px_[(size_t(y - oy) * src.w_ + (x - ox)) * 4];
            float* d = &px_[(size_t(y) * w_ + x) * 4];
            if (blend_ == BlendMode::SourceOver) {
                float keep = 1 - s[3] * alpha;
                for (int j = 0; j < 4; ++j) d[j] = s[j] * alpha + d[j] * keep;
            } else {
                float keep = 1 - s[3] * alpha;
                for (int j = 0; j < 4; ++j) d[j] *= keep;
            }
        }
}

namespace {

// One box pass over n samples spaced `step` floats apart, for 4 channels;
// outside the image counts as transparent.
void boxPass(float* base, int n, size_t step, int k, std::vector<float>& tmp) {
    // Results go to a buffer first, because the sliding sum still has to subtract original samples
    // already passed.
    tmp.assign(size_t(n) * 4, 0.0f);
    float inv = 1.0f / float(2 * k + 1);
    float sum[4] = {0, 0, 0, 0};
    // Loads the first k samples; the loop adds sample i + k itself. For k = 1, sample 0 is loaded
    // here and sample 1 joins at i = 0.
    for (int i = 0; i < std::min(k, n); ++i)
        for (int j = 0; j < 4; ++j) sum[j] += base[size_t(i) * step + j];
    for (int i = 0; i < n; ++i) {
        int add = i + k, sub = i - k - 1;
        if (add < n)
            for (int j = 0; j < 4; ++j) sum[j] += base[size_t(add) * step + j];
        if (sub >= 0)
            for (int j = 0; j < 4; ++j) sum[j] -= base[size_t(sub) * step + j];
        // Subtracting floats can leave a tiny negative sum, which is cut off at zero.
        for (int j = 0; j < 4; ++j) tmp[size_t(i) * 4 + j] = std::max(0.0f, sum[j] * inv);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 4; ++j) base[size_t(i) * step + j] = tmp[size_t(i) * 4 + j];
}

}  // namespace

// Radii up to 0.3, and NaN, leave the image as it is. A radius of 5 gives (sqrt(101) - 1) / 2 =
// 4.52, rounded to k = 5.
void Canvas::blur(float radius) {
    if (!(radius > 0.3f) || w_ == 0 || h_ == 0) return;
    // Three boxes of half-width k have the variance k (k + 1) of a Gaussian.
    int k = std::max(1, int(std::lround((std::sqrt(4 * radius * radius + 1) - 1) / 2)));
    k = std::min(k, 512);
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        // Rows step 4 floats from pixel to pixel, columns a whole row; one buffer serves both.
        for (int y = 0; y < h_; ++y) boxPass(&px_[size_t(y) * w_ * 4], w_, 4, k, tmp);
        for (int x = 0; x < w_; ++x) boxPass(&px_[size_t(x) * 4], h_, size_t(w_) * 4, k, tmp);
    }
}

float Canvas::coverageAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return cov_[size_t(y) * w_ + x];
}

std::array<float, 4> Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image Canvas::toImage() const {
    Image img(w_, h_);
    Rgba8* o = img.data();
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        float a = clamp01(p[3]);
        uint8_t a8 = uint8_t(std::lround(a * 255.0f));
        // A pixel that rounds to transparent is written empty, which also avoids dividing by a
        // zero alpha.
        if (a8 == 0) { o[i] = {}; continue; }
        // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as 128. The clamp
        // catches channels larger than alpha.
        auto ch = [&](float v) { return uint8_t(std::lround(clamp01(v / a) * 255.0f)); };
        o[i] = {ch(p[0]), ch(p[1]), ch(p[2]), a8};
    }
    return img;
}

}  // namespace zt::platform::vec
