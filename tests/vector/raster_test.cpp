/*
 * Checks the software rasteriser by comparing drawn pixels with areas and colours worked out by
 * hand. Most tests build a path, fill or stroke it on a small canvas, then read single pixels or
 * sum the coverage, which gives the shape's area in pixels. Further tests cover compositing, saved
 * state, gradients, transforms and blur, and broken or huge input must leave the canvas usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/vector/canvas.h"
#include "support/case_name.h"

using namespace zt::platform;
using namespace zt::platform::vec;

namespace {

// A fully covered pixel adds 1 and an edge pixel its fraction, so the sum is an area that can be
// compared with geometry.
double coverageSum(const Canvas& c) {
    double s = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) s += c.coverageAt(x, y);
    return s;
}

// Sums the painted alpha instead of the coverage. The two agree for one fill of opaque white on an
// empty canvas.
double alphaSum(const Canvas& c) {
    double s = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) s += c.pixel(x, y)[3];
    return s;
}

// Length of the part of [a0, a1] that lies in the unit cell starting at p, or 0 when they do not
// meet. For 10.25 to 40.75 and cell 10 it is 11 - 10.25 = 0.75.
float overlap1(float a0, float a1, int p) { return std::max(0.0f, std::min(a1, p + 1.0f) - std::max(a0, float(p))); }

}  // namespace

struct RectCase { float x, y, w, h; };

class RectCoverage : public ::testing::TestWithParam<RectCase> {};

// Every pixel's coverage is the exact area of the pixel inside the rectangle:
// 1 inside, 0 outside, the overlap fraction on the edges.
TEST_P(RectCoverage, MatchesPixelOverlapExactly) {
    RectCase r = GetParam();
    Canvas c(64, 48);
    Path p;
    p.addRect(r.x, r.y, r.w, r.h);
    c.fill(p, Color::white());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // The rectangle is parallel to the axes, so the covered area is the product of the two
            // overlaps. In the second case pixel (10, 20) gets 0.75 * 0.5 = 0.375.
            float want = overlap1(r.x, r.x + r.w, x) * overlap1(r.y, r.y + r.h, y);
            ASSERT_NEAR(c.coverageAt(x, y), want, 1e-4) << "pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Rects, RectCoverage,
                         ::testing::Values(RectCase{8, 6, 20, 10},         // pixel aligned
                                           RectCase{10.25f, 20.5f, 30.5f, 10.0f},
                                           RectCase{0.1f, 0.9f, 3.3f, 0.2f},   // thinner than a pixel
                                           RectCase{-10, -5, 30, 20},          // clipped at the top left
                                           RectCase{50.5f, 40.25f, 40, 40}),  // clipped at the bottom right
                         [](const auto& info) {
                             const RectCase& r = info.param;
                             char name[64];
                             // The raw text has spaces and may have dots and minus signs, which
                             // test names do not allow, so it goes through caseName.
                             std::snprintf(name, sizeof name, "%g %g %gx%g", r.x, r.y, r.w, r.h);
                             return zt::test::caseName(name);
                         });

TEST(Raster, CircleAreaMatchesPiRSquared) {
    for (float r : {3.0f, 10.5f, 30.0f})
        for (Vec2 c : {Vec2{50, 50}, Vec2{49.37f, 51.8f}}) {
            // The largest circle, radius 30 about the middle, still fits in 100 by 100, so no area
            // is lost to clipping. The second centre is off the pixel grid.
            Canvas cv(100, 100);
            Path p;
            p.addCircle(c, r);
            cv.fill(p, Color::white());
            double want = kPi * r * r;
            EXPECT_NEAR(coverageSum(cv), want, want * 0.01) << "r " << r;
            EXPECT_NEAR(alphaSum(cv), want, want * 0.01);
        }
}

TEST(Raster, EdgePixelsAreBetweenInsideAndOutside) {
    Canvas c(64, 64);
    Vec2 ctr{32.3f, 31.7f};
    float r = 20;
    Path p;
    p.addCircle(ctr, r);
    c.fill(p, Color::white());
    int edges = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Signed distance from the pixel's centre to the circle, negative inside. A pixel's
            // corners are at most about 0.71 from its centre, so beyond a distance of 1 the whole
            // pixel lies on one side.
            float d = (Vec2{x + 0.5f, y + 0.5f} - ctr).length() - r;
            float cov = c.coverageAt(x, y);
            if (d < -1) EXPECT_FLOAT_EQ(cov, 1.0f);
            else if (d > 1) EXPECT_FLOAT_EQ(cov, 0.0f);
            else if (std::fabs(d) < 0.1f) {
                // A pixel centre near the edge is about half covered.
                EXPECT_GT(cov, 0.25f);
                EXPECT_LT(cov, 0.75f);
                ++edges;
            }
        }
    // Makes sure the half-covered branch was reached. The band is 0.2 wide along a rim of about
    // 126, so some 25 pixels are to be expected.
    EXPECT_GT(edges, 8);
}

struct StrokeCase {
    const char* name;
    std::vector<Vec2> pts;
    StrokeStyle style;
    // Expected area in pixels. Round caps add two half discs of radius 3, or 9 pi. For the corner,
    // two arms of 320 less the 16 of overlap make 624; a miter adds the full 4 x 4 square for 640,
    // a bevel half of it for 632, and a round join a quarter disc of 4 pi.
    double area;
};

class StrokeArea : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeArea, CoversTheExpectedArea) {
    const StrokeCase& k = GetParam();
    Canvas c(80, 80);
    Path p;
    // The false leaves the path open, so the ends get caps and the three-point cases have a single
    // join.
    p.addPolygon(k.pts, false);
    c.stroke(p, Color::white(), k.style);
    EXPECT_NEAR(coverageSum(c), k.area, k.area * 0.005) << k.name;
}

// A straight stroke is length x width plus what the caps add; a right-angle
// corner of two 40 x 8 arms overlaps by 4 x 4 and the join adds its corner.
INSTANTIATE_TEST_SUITE_P(
    Strokes, StrokeArea,
    ::testing::Values(
        StrokeCase{"butt w1", {{10, 30}, {60, 30}}, {1, LineCap::Butt}, 50},
        StrokeCase{"butt w2.5", {{10, 30.3f}, {60, 30.3f}}, {2.5f, LineCap::Butt}, 125},
        StrokeCase{"butt w6 diagonal", {{10, 10}, {50, 40}}, {6, LineCap::Butt}, 300},
        StrokeCase{"square w6", {{10, 30}, {60, 30}}, {6, LineCap::Square}, 56 * 6},
        StrokeCase{"round w6", {{10, 30}, {60, 30}}, {6, LineCap::Round}, 300 + kPi * 9},
        StrokeCase{"miter corner", {{10, 10}, {50, 10}, {50, 50}}, {8, LineCap::Butt, LineJoin::Miter}, 640},
        StrokeCase{"bevel corner", {{10, 10}, {50, 10}, {50, 50}}, {8, LineCap::Butt, LineJoin::Bevel}, 632},
        StrokeCase{"round corner", {{10, 10}, {50, 10}, {50, 50}}, {8, LineCap::Butt, LineJoin::Round},
                   624 + kPi * 4}),
    zt::test::ByCaseName{});

TEST(Raster, StrokeWidthAcrossALine) {
    for (float w : {1.0f, 3.0f, 7.5f}) {
        Canvas c(40, 40);
        Path p;
        p.moveTo({5, 20}).lineTo({35, 20});
        c.stroke(p, Color::white(), {w});
        double column = 0;
        // Column 20 is far from both ends of the line, so caps play no part and the sum down the
        // column is the stroke width.
        for (int y = 0; y < 40; ++y) column += c.coverageAt(20, y);
        EXPECT_NEAR(column, w, 1e-3);
    }
}

TEST(Raster, MiterBeyondTheLimitFallsBackToBevel) {
    std::vector<Vec2> sharp{{10, 10}, {60, 14}, {10, 18}};  // nearly a reversal
    Canvas a(80, 40), b(80, 40);
    Path p;
    p.addPolygon(sharp, false);
    // Miter length over stroke width is 1 / sin of half the corner angle, here sqrt(50 * 50 + 4 *
    // 4) / 4, about 12.5. That is over the limit of 4 but under the 100 used below, where the
    // spike would reach some 25 pixels past the vertex.
    a.stroke(p, Color::white(), {4, LineCap::Butt, LineJoin::Miter, 4});
    b.stroke(p, Color::white(), {4, LineCap::Butt, LineJoin::Bevel});
    EXPECT_NEAR(coverageSum(a), coverageSum(b), 1e-3);
    // The same corner with a generous limit grows a long spike.
    a.stroke(p, Color::white(), {4, LineCap::Butt, LineJoin::Miter, 100});
    EXPECT_GT(coverageSum(a), coverageSum(b) + 5);
}

TEST(Raster, EvenOddAndNonZeroDifferOnASelfOverlappingStar) {
    // A pentagram drawn in one stroke: its centre is wound twice.
    std::vector<Vec2> pts;
    Vec2 ctr{50, 50};
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees visit every second point of a regular pentagon, which makes the
        // edges cross. The first point is at (50, 10), so pixel (50, 16) further down lies inside
        // that tip.
        float a = -kPi / 2 + i * 4 * kPi / 5;
        pts.push_back(ctr + Vec2{std::cos(a), std::sin(a)} * 40);
    }
    Path star;
    star.addPolygon(pts);
    Canvas nz(100, 100), eo(100, 100);
    nz.fill(star, Color::white(), FillRule::NonZero);
    eo.fill(star, Color::white(), FillRule::EvenOdd);
    EXPECT_FLOAT_EQ(nz.coverageAt(50, 50), 1.0f);
    EXPECT_FLOAT_EQ(eo.coverageAt(50, 50), 0.0f);
    // A tip is wound once: filled under both rules.
    EXPECT_FLOAT_EQ(nz.coverageAt(50, 16), 1.0f);
    EXPECT_FLOAT_EQ(eo.coverageAt(50, 16), 1.0f);
    // The difference is the inner pentagon (circumradius R cos72 / cos36).
    double r = 40 * std::cos(2 * kPi / 5) / std::cos(kPi / 5);
    // Five triangles of r * r * sin(72 degrees) / 2 each. With r about 15.3 that is roughly 555
    // pixels.
    double pentagon = 2.5 * r * r * std::sin(2 * kPi / 5);
    EXPECT_NEAR(coverageSum(nz) - coverageSum(eo), pentagon, pentagon * 0.01);
}

TEST(Raster, EvenOddMakesHolesFromNestedContours) {
    Path ring;
    // Even-odd counts crossings: the inner disc lies in both circles and stays empty. The ring's
    // area is pi * (400 - 100).
    ring.addCircle({32, 32}, 20).addCircle({32, 32}, 10);
    Canvas c(64, 64);
    c.fill(ring, Color::white(), FillRule::EvenOdd);
    EXPECT_FLOAT_EQ(c.coverageAt(32, 32), 0.0f);
    EXPECT_FLOAT_EQ(c.coverageAt(32, 17), 1.0f);
    EXPECT_NEAR(coverageSum(c), kPi * 300, kPi * 300 * 0.01);
}

TEST(Raster, SourceOverCompositing) {
    Canvas c(4, 4);
    Path all;
    all.addRect(0, 0, 4, 4);
    c.fill(all, Color(0, 0, 1, 1));
    // Half red over opaque blue leaves 1 - 0.5 = 0.5 of the blue, and alpha stays 0.5 + 0.5 = 1.
    c.fill(all, Color(1, 0, 0, 0.5f));
    auto p = c.pixel(1, 1);
    EXPECT_NEAR(p[0], 0.5f, 1e-5);
    EXPECT_NEAR(p[2], 0.5f, 1e-5);
    EXPECT_NEAR(p[3], 1.0f, 1e-5);

    Canvas t(4, 4);
    t.fill(all, Color(1, 1, 1, 0.5f));
    t.fill(all, Color(1, 1, 1, 0.5f));
    // The second coat covers half of what the first left open: 0.5 + 0.5 * 0.5 = 0.75, which
    // becomes 191 in bytes.
    EXPECT_NEAR(t.pixel(0, 0)[3], 0.75f, 1e-5);
    // Straight alpha out: the colour stays white however thin the paint.
    Rgba8 px = t.toImage().at(0, 0);
    EXPECT_EQ(px, (Rgba8{255, 255, 255, 191}));

    // This mode removes paint by the source's alpha and ignores its colour. An opaque source
    // clears the pixel, and a clear pixel is exported as all zeros.
    t.setBlendMode(BlendMode::DestinationOut);
    t.fill(all, Color(0, 0, 0, 1));
    EXPECT_EQ(t.toImage().at(2, 2), (Rgba8{0, 0, 0, 0}));
}

TEST(Raster, GlobalAlphaAndSaveRestore) {
    Canvas c(4, 4);
    Path all;
    all.addRect(0, 0, 1, 1);
    // The saved state has to cover both the alpha and the translation. The unit square lands on
    // pixel (2, 2) first, and after restore() on (0, 0) at full strength.
    c.save();
    c.setGlobalAlpha(0.25f);
    c.translate(2, 2);
    c.fill(all, Color::white());
    c.restore();
    EXPECT_NEAR(c.pixel(2, 2)[3], 0.25f, 1e-5);
    EXPECT_EQ(c.pixel(0, 0)[3], 0.0f);
    c.fill(all, Color::white());
    EXPECT_NEAR(c.pixel(0, 0)[3], 1.0f, 1e-5);
}

TEST(Raster, GradientsInterpolatePremultiplied) {
    Canvas c(100, 10);
    Path all;
    all.addRect(0, 0, 100, 10);
    c.fill(all, Paint::linear({0, 0}, {100, 0}, {{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}}));
    // Sampled at the pixel's centre, 25.5 of 100, so red is about 0.745 and blue 0.255.
    auto q = c.pixel(25, 5);
    EXPECT_NEAR(q[0], 0.75f, 0.01f);
    EXPECT_NEAR(q[2], 0.25f, 0.01f);

    // White fading to transparent stays white, never grey.
    Canvas f(100, 10);
    f.fill(all, Paint::linear({0, 0}, {100, 0}, {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}}));
    Rgba8 mid = f.toImage().at(50, 5);
    EXPECT_GE(mid.r, 254);
    EXPECT_NEAR(mid.a, 127, 3);

    Canvas r(64, 64);
    Path disc;
    // Despite its name this is a plain rectangle. The round fade comes from the paint, and beyond
    // radius 30 the last stop holds, so the corner stays clear.
    disc.addRect(0, 0, 64, 64);
    r.fill(disc, Paint::radial({32, 32}, 30, {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}}));
    EXPECT_GT(r.pixel(32, 32)[3], 0.97f);
    EXPECT_NEAR(r.pixel(32 + 15, 32)[3], 0.5f, 0.03f);
    EXPECT_EQ(r.pixel(0, 0)[3], 0.0f);
}

TEST(Raster, TransformsApplyToPathsAndStrokeWidths) {
    Canvas a(64, 64), b(64, 64);
    Path unit;
    unit.addRect(0, 0, 1, 1);
    // The call made last acts on the path first: the unit square is scaled to 16 by 8 and then
    // moved. In the other order its corner would land at (160, 160) and off the canvas.
    a.translate(10, 20);
    a.scale(16, 8);
    a.fill(unit, Color::white());
    Path direct;
    direct.addRect(10, 20, 16, 8);
    b.fill(direct, Color::white());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_NEAR(a.coverageAt(x, y), b.coverageAt(x, y), 1e-4);

    // A quarter turn about the centre maps a wide bar onto a tall one.
    Canvas r(64, 64);
    r.translate(32, 32);
    r.rotate(kPi / 2);
    Path bar;
    bar.addRect(-20, -4, 40, 8);
    r.fill(bar, Color::white());
    // Turned about the centre, the bar spans y from 12 to 52, so it covers this pixel; unturned it
    // would span only 28 to 36.
    EXPECT_NEAR(r.coverageAt(32, 14), 1.0f, 1e-3);
    EXPECT_NEAR(r.coverageAt(10, 32), 0.0f, 1e-3);

    Canvas s(64, 64);
    s.scale(4, 4);
    Path line;
    line.moveTo({1, 8}).lineTo({15, 8});
    // The width is scaled along with the path, so 1 becomes 4 pixels. The line runs from x 4 to
    // 60, which keeps column 30 clear of its ends.
    s.stroke(line, Color::white(), {1});
    double column = 0;
    for (int y = 0; y < 64; ++y) column += s.coverageAt(30, y);
    EXPECT_NEAR(column, 4.0, 1e-3);
}

TEST(Raster, CurvesAndArcs) {
    // A quarter-circle arc closed through the centre is a quarter disc.
    Canvas c(100, 100);
    Path p;
    // Starting at the centre makes the path run out to the start of the arc, and close() brings it
    // back, so the area is that of a quarter disc of radius 60.
    p.moveTo({10, 10}).arcTo({10, 10}, 60, 0, kPi / 2).close();
    c.fill(p, Color::white());
    double want = kPi * 3600 / 4;
    EXPECT_NEAR(coverageSum(c), want, want * 0.01);
    // Rounded rect area: the box less the four corner squares plus a circle.
    Canvas r(100, 100);
    Path rr;
    rr.addRoundedRect(10, 10, 60, 40, 10);
    r.fill(rr, Color::white());
    double rw = 60 * 40 - 4 * 100 + kPi * 100;
    EXPECT_NEAR(coverageSum(r), rw, rw * 0.005);
}

TEST(Raster, HostileInputNeitherCrashesNorHangs) {
    Canvas c(32, 32);
    Path p;
    float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    p.moveTo({nan, 3}).lineTo({10, inf}).cubicTo({nan, nan}, {1e30f, -1e30f}, {5, 5}).close();
    c.fill(p, Color::white());
    c.stroke(p, Color::white(), {3, LineCap::Round, LineJoin::Round});
    Path huge;
    huge.addRect(-1e30f, -1e30f, 2e30f, 2e30f);
    c.fill(huge, Color::white());
    // Earlier non-finite points must not spoil later drawing, and a rectangle reaching 1e30 each
    // way must still cover the middle of the canvas fully.
    EXPECT_NEAR(c.coverageAt(16, 16), 1.0f, 1e-3);
    // An empty path and a NaN width have no result to check; these calls only have to return.
    c.stroke(Path{}, Color::white(), {2});
    c.stroke(huge, Color::white(), {std::nanf("")});
    // A scale of 0 has no inverse and the gradient has a radius of 0, so both the paint lookup and
    // the distance ratio meet a division by zero unless they are handled.
    c.setTransform(Affine::scaling(0));
    c.fill(huge, Paint::radial({0, 0}, 0, {{0, Color::white()}}));
    // A million pixels on each side would be about 10^12 in all, so the size has to be capped at
    // kMaxSide.
    Canvas tooBig(1 << 20, 1 << 20);
    EXPECT_LE(tooBig.width(), Canvas::kMaxSide);
    tooBig.fill(huge, Color::white());
    // Drawing on and blurring a canvas without pixels must do nothing.
    Canvas none(0, 0);
    none.fill(huge, Color::white());
    none.blur(4);
    EXPECT_TRUE(none.toImage().empty());
}

TEST(Raster, BlurSpreadsButKeepsTheTotal) {
    Canvas c(64, 64);
    Path sq;
    // The square is 24 pixels from each border, which gives the blur room to spread without losing
    // paint over the edge.
    sq.addRect(24, 24, 16, 16);
    c.fill(sq, Color::white());
    // Taken first, because blur() changes the canvas in place.
    double before = alphaSum(c);
    c.blur(4);
    EXPECT_NEAR(alphaSum(c), before, before * 0.01);
    // Pixel 20 lies just outside the square, which starts at 24, so alpha there can only come from
    // the blur.
    EXPECT_GT(c.pixel(20, 32)[3], 0.05f);
    EXPECT_LT(c.pixel(32, 32)[3], 1.0f);
}
