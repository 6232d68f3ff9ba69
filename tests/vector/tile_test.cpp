#include <gtest/gtest.h>

#include <cmath>

#include "platform/vector/tile.h"

using namespace zt::platform;
using namespace zt::platform::vec;

namespace {

constexpr double kPiD = 3.14159265358979323846;
double deg(double d) { return d * kPiD / 180; }
Vec2 dirOf(double a) { return {float(std::sin(a)), float(std::cos(a))}; }

const TrackStyle kStyles[] = {TrackStyle::Standard, TrackStyle::Neon, TrackStyle::NeonLight, TrackStyle::Basic,
                              TrackStyle::Gems};

double polygonArea(const Path::Contour& c) {
    double s = 0;
    for (size_t i = 0; i < c.pts.size(); ++i) {
        Vec2 a = c.pts[i], b = c.pts[(i + 1) % c.pts.size()];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return s / 2;
}

bool sameEdge(const std::array<Vec2, 2>& a, const std::array<Vec2, 2>& b, float eps = 1e-5f) {
    auto near = [&](Vec2 p, Vec2 q) { return (p - q).length() < eps; };
    return (near(a[0], b[0]) && near(a[1], b[1])) || (near(a[0], b[1]) && near(a[1], b[0]));
}

struct Turn {
    double entry, exit;
    bool midspin;
};

// Entry and exit pairs: every bend the path letters make, the straight, the
// hairpin, a midspin, angles past a full turn and a floor rotated off-grid.
std::vector<Turn> turnTable() {
    std::vector<Turn> t;
    for (double a : {0.0, 15.0, 30.0, 45.0, 60.0, 75.0, 90.0, 105.0, 108.0, 120.0, 900.0 / 7, 135.0, 150.0,
                     165.0, 180.0, 210.0, 270.0, 345.0})
        t.push_back({deg(270), deg(270 + a), false});
    t.push_back({deg(90), deg(90), true});
    t.push_back({deg(33), deg(33 + 720 + 47), false});
    t.push_back({deg(-400), deg(-400 - 100), false});
    t.push_back({deg(12.3), deg(200.1), false});
    return t;
}

}  // namespace

TEST(Tile, OutlinesCloseAndStayInsideTheTileBounds) {
    TileMetrics m;
    float ext = tileExtent(m);
    for (TrackStyle s : kStyles)
        for (const Turn& k : turnTable()) {
            TileShape t = makeTile(k.entry, k.exit, s, k.midspin, m);
            auto contours = t.outline.flatten(0.001f);
            SCOPED_TRACE(std::string(trackStyleName(s)) + " " + std::to_string(k.entry) + "->" +
                         std::to_string(k.exit));
            // The silhouette is one clean loop, not a pile of overlapping pieces.
            ASSERT_EQ(contours.size(), 1u);
            EXPECT_TRUE(contours[0].closed);
            EXPECT_GE(contours[0].pts.size(), 4u);
            EXPECT_GT(std::fabs(polygonArea(contours[0])), 0.1);
            for (const TileLayer& l : t.layers)
                for (auto& c : l.path.flatten(0.001f)) {
                    EXPECT_TRUE(c.closed);
                    if (l.erase) continue;  // cut-outs may reach past the tile
                    for (Vec2 p : c.pts) {
                        EXPECT_LE(std::fabs(p.x), ext + 1e-5f);
                        EXPECT_LE(std::fabs(p.y), ext + 1e-5f);
                    }
                }
            // Rendered to the extent (and a pixel), nothing touches the sprite border.
            const int px = 64;
            Image img = renderTile(t, px, (px - 2) / (2 * ext));
            for (int i = 0; i < px; ++i) {
                EXPECT_EQ(img.at(i, 0).a, 0);
                EXPECT_EQ(img.at(i, px - 1).a, 0);
                EXPECT_EQ(img.at(0, i).a, 0);
                EXPECT_EQ(img.at(px - 1, i).a, 0);
            }
        }
}

TEST(Tile, BasicAreasMatchTheBandGeometry) {
    TileMetrics m;  // step 1, width 0.56
    auto area = [&](double entry, double exit, TrackStyle s) {
        auto cs = makeTile(entry, exit, s, false, m).outline.flatten(0.0005f);
        return std::fabs(polygonArea(cs.at(0)));
    };
    // Straight: one step of track.
    EXPECT_NEAR(area(deg(270), deg(90), TrackStyle::Basic), 0.56, 1e-4);
    // A right angle with a mitred corner fills the same area as the straight.
    EXPECT_NEAR(area(deg(270), deg(0), TrackStyle::Basic), 0.56, 1e-4);
    // With a round corner the outer square becomes a quarter disc.
    EXPECT_NEAR(area(deg(270), deg(0), TrackStyle::Standard), 0.4816 + kPiD * 0.28 * 0.28 / 4, 4e-4);
    // The hairpin: one arm and a half-disc end.
    EXPECT_NEAR(area(deg(90), deg(90), TrackStyle::Standard), 0.28 + kPiD * 0.28 * 0.28 / 2, 8e-4);
}

TEST(Tile, HairpinAndMidspinEndDifferently) {
    for (TrackStyle s : kStyles) {
        TileShape hair = makeTile(deg(90), deg(90), s);
        TileShape mid = makeTile(deg(90), deg(90), s, true);
        EXPECT_TRUE(hair.hairpin);
        EXPECT_FALSE(hair.midspin);
        EXPECT_TRUE(mid.midspin);
        // Both keep only the entry arm: the exit edge is the entry edge.
        EXPECT_TRUE(sameEdge(mid.exitEdge, mid.entryEdge));
        EXPECT_TRUE(sameEdge(hair.exitEdge, hair.entryEdge));
        double a = std::fabs(polygonArea(hair.outline.flatten(0.001f).at(0)));
        double b = std::fabs(polygonArea(mid.outline.flatten(0.001f).at(0)));
        EXPECT_GT(std::fabs(a - b), 0.005) << trackStyleName(s);
        // A midspin floor ignores the exit angle it is given.
        TileShape mid2 = makeTile(deg(90), deg(300), s, true);
        EXPECT_TRUE(sameEdge(mid2.exitEdge, mid.exitEdge));
    }
}

// Floor i sits at the origin, floor i + 1 one step along i's exit, entered
// from the opposite direction: the two cut edges must be the same segment,
// and drawn together (with floor i - 1, which a sharp turn leans on) the
// tiles leave no crack along the seam.
TEST(Tile, AdjacentFloorsMeet) {
    TileMetrics m;
    struct Chain { double entry, exit, nextExit; };
    std::vector<Chain> chains = {
        {deg(270), deg(90), deg(90)},   {deg(270), deg(0), deg(45)},    {deg(180), deg(15), deg(300)},
        {deg(33), deg(141), deg(141 + 180 - 108)}, {deg(270), deg(270 - 900.0 / 7), deg(10)},
        {deg(-30), deg(1000), deg(7)},
    };
    for (TrackStyle s : kStyles)
        for (const Chain& k : chains) {
            SCOPED_TRACE(std::string(trackStyleName(s)) + " exit " + std::to_string(k.exit));
            TileShape a = makeTile(k.entry, k.exit, s, false, m);
            TileShape b = makeTile(k.exit + kPiD, k.nextExit, s, false, m);
            Vec2 offset = dirOf(k.exit) * m.step;
            std::array<Vec2, 2> bEntry{b.entryEdge[0] + offset, b.entryEdge[1] + offset};
            EXPECT_TRUE(sameEdge(a.exitEdge, bEntry));

            // Each tile is its own sprite, then both are composited, as on
            // screen: 200 px per unit, centred on the seam.
            const float ppu = 200;
            Vec2 seam = dirOf(k.exit) * (m.step / 2);
            Canvas ca(240, 240), cb(240, 240), cp(240, 240), c(240, 240);
            Affine toA = Affine::translation(120, 120) * Affine::scaling(ppu, -ppu) *
                         Affine::translation(-seam.x, -seam.y);
            Vec2 back = dirOf(k.entry) * m.step;
            drawTile(cp, makeTile(k.entry + kPiD + 0.7, k.entry + kPiD, s, false, m),
                     toA * Affine::translation(back.x, back.y));
            drawTile(ca, a, toA);
            drawTile(cb, b, toA * Affine::translation(offset.x, offset.y));
            c.drawCanvas(cb, 0, 0);
            c.drawCanvas(ca, 0, 0);
            c.drawCanvas(cp, 0, 0);
            Vec2 across = a.exitEdge[1] - a.exitEdge[0];
            Image img = c.toImage();
            for (float f : {0.02f, 0.5f, 0.98f}) {
                if (s == TrackStyle::Neon && f == 0.5f) continue;  // the neon rails leave the middle open
                Vec2 p = a.exitEdge[0] + across * f;
                Vec2 q = toA.apply(p);
                Rgba8 px = img.at(int(q.x), int(q.y));
                EXPECT_GE(px.a, s == TrackStyle::NeonLight && f == 0.5f ? 70 : 250) << "at " << f;
            }
        }
}

TEST(Tile, TurnPicksTheBaseArmLikeTheSpriteChoice) {
    struct Case { double entry, exit, base, turn; };
    const Case cases[] = {
        {deg(270), deg(0), deg(270), deg(90)},    // in from the left, out upward
        {deg(0), deg(270), deg(270), deg(90)},    // the same corner the other way round
        {deg(270), deg(90), deg(270), deg(180)},  // straight
        {deg(90), deg(90), deg(90), 0},           // hairpin
        {deg(10), deg(10 + 360 + 30), deg(10), deg(30)},
        {deg(300), deg(-60 - 150), deg(-210), deg(150)},
    };
    for (const Case& k : cases) {
        TileTurn t = tileTurn(k.entry, k.exit);
        EXPECT_NEAR(t.base, k.base, 1e-9);
        EXPECT_NEAR(t.turn, k.turn, 1e-9);
    }
}

TEST(Tile, StylesPaintTheirOwnLook) {
    const int px = 128;
    const float ppu = 100;
    auto centre = [&](TrackStyle s) { return renderTile(makeTile(deg(270), deg(90), s), px, ppu).at(64, 64); };
    EXPECT_EQ(centre(TrackStyle::Standard), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(centre(TrackStyle::Basic), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(centre(TrackStyle::Neon).a, 0);  // hollow between the rails
    EXPECT_NEAR(centre(TrackStyle::NeonLight).a, 77, 2);
    // Standard has a darker rim along its sides; Neon a full-strength rail there.
    Rgba8 rim = renderTile(makeTile(deg(270), deg(90), TrackStyle::Standard), px, ppu).at(64, 64 - 26);
    EXPECT_NEAR(rim.r, 199, 2);
    Rgba8 rail = renderTile(makeTile(deg(270), deg(90), TrackStyle::Neon), px, ppu).at(64, 64 - 25);
    EXPECT_EQ(rail.a, 255);
}

TEST(Tile, SpriteLayoutPutsTheBaseArmToTheRight) {
    // The pre-drawn sprite for a turn of 90 degrees: arms to the right and down.
    Image img = renderTile(makeTile(kPiD / 2, kPiD / 2 + deg(90), TrackStyle::Basic), 128, 100);
    EXPECT_EQ(img.at(110, 64).a, 255);  // right
    EXPECT_EQ(img.at(64, 110).a, 255);  // down (y grows downward in the image)
    EXPECT_EQ(img.at(18, 64).a, 0);
    EXPECT_EQ(img.at(64, 18).a, 0);
}
