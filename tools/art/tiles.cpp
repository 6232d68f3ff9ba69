// Floor tile sprites for the common turns, in every track style, plus a soft
// glow per turn. Each sprite has its base arm pointing right and the other arm
// the turn clockwise from it (the floor rotates it into place).
#include <cmath>
#include <cstdio>

#include "art.h"
#include "platform/vector/tile.h"

namespace art {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr int kTilePx = 128;
constexpr float kTilePpu = 100;

struct TurnName {
    double degrees;
    const char* name;
};

// The turns floors are drawn for; 900/7 is the sharp bend of the path letters.
const TurnName kTurns[] = {{0, "000"},   {15, "015"},  {30, "030"},  {45, "045"},  {60, "060"},
                           {75, "075"},  {90, "090"},  {105, "105"}, {108, "108"}, {120, "120"},
                           {900.0 / 7, "128"}, {135, "135"}, {150, "150"}, {165, "165"}, {180, "180"}};

std::string lower(const char* s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

void drawTiles(Sheet& s) {
    const double base = kPiD / 2;
    for (int st = 0; st <= 4; ++st) {
        TrackStyle style = TrackStyle(st);
        std::string prefix = "tiles/" + lower(trackStyleName(style)) + "_";
        for (const TurnName& t : kTurns) {
            TileShape shape = makeTile(base, base + t.degrees * kPiD / 180, style);
            Canvas c(kTilePx, kTilePx);
            drawTile(c, shape, Affine::translation(kTilePx / 2.0f, kTilePx / 2.0f) * Affine::scaling(kTilePpu, -kTilePpu));
            s.add(prefix + t.name, c, kTilePpu);
        }
        TileShape mid = makeTile(base, base, style, true);
        Canvas c(kTilePx, kTilePx);
        drawTile(c, mid, Affine::translation(kTilePx / 2.0f, kTilePx / 2.0f) * Affine::scaling(kTilePpu, -kTilePpu));
        s.add(prefix + "midspin", c, kTilePpu);
    }
    // Glows: the silhouette, widened and blurred, in a larger sprite.
    const int glowPx = 176;
    for (const TurnName& t : kTurns) {
        TileShape shape = makeTile(base, base + t.degrees * kPiD / 180, TrackStyle::Standard);
        Canvas c(glowPx, glowPx);
        c.setTransform(Affine::translation(glowPx / 2.0f, glowPx / 2.0f) * Affine::scaling(kTilePpu, -kTilePpu));
        c.fill(shape.outline, Color::white());
        c.stroke(shape.outline, Color::white(), {0.12f, LineCap::Round, LineJoin::Round});
        c.blur(7);
        s.add(std::string("tiles/glow_") + t.name, c, kTilePpu);
    }
}

}  // namespace art
