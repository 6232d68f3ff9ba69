// Floor tile geometry. A tile is the stretch of track around one floor: an arm
// from the floor back toward the previous one and an arm on toward the next,
// each half a step long and cut square at its end, so the exit edge of one
// floor is exactly the entry edge of the next.
//
// Tile space: world units, y up, the floor at the origin. Angles are radians
// clockwise from screen-up: direction a points at (sin a, cos a).
#pragma once
#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/vector/canvas.h"
#include "platform/vector/path.h"

namespace zt::platform::vec {

enum class TrackStyle { Standard = 0, Neon = 1, NeonLight = 2, Basic = 3, Gems = 4 };
const char* trackStyleName(TrackStyle s);

struct TileMetrics {
    float step = 1.0f;    // distance between floors (1.5 with big tiles)
    float width = 0.56f;  // track width
    float rail = 0.07f;   // line thickness of the neon styles
    float tolerance = 0.001f;  // flattening of round parts, world units
    // Opaque layers run this far past the cut: two sprites that both stop at
    // the same anti-aliased edge would leave a faint seam between them.
    float overlap = 0.01f;
};

// One painted layer of a tile, drawn in order. `shade` scales the tint (white
// sprites are tinted by the game); `erase` cuts the path out of what is below.
struct TileLayer {
    Path path;
    float shade = 1;
    float alpha = 1;
    bool erase = false;
};

struct TileShape {
    Path outline;  // the tile's silhouette, cut exactly at the arm ends: closed contours
    std::vector<TileLayer> layers;
    std::array<Vec2, 2> entryEdge{}, exitEdge{};  // the square cuts at the arm ends
    bool hairpin = false;  // the exit leads back the way the path came
    bool midspin = false;
};

// The tile of a floor entered from `entryAngle` (pointing back to the previous
// floor) and left along `exitAngle`. A midspin floor has only its entry arm and
// a pointed end; a hairpin (exit equal to entry) ends in the style's cap.
TileShape makeTile(double entryAngle, double exitAngle, TrackStyle style, bool midspin = false,
                   const TileMetrics& m = {});

// Half the side of a square around the floor that holds every tile drawn with `m`.
float tileExtent(const TileMetrics& m = {});

// How a tile sprite is laid out: the arm at `base`, the other arm `turn`
// radians clockwise from it (0..pi). Pre-drawn sprites put the base arm to the
// right (pi/2), so a floor turns its sprite by base - pi/2 clockwise.
struct TileTurn {
    double base = 0;
    double turn = 0;
};
TileTurn tileTurn(double entryAngle, double exitAngle);

// Paints the layers with `tint` through `tileToCanvas` (tile space to pixels).
void drawTile(Canvas& c, const TileShape& t, const Affine& tileToCanvas, Color tint = Color::white());
// A square sprite of `sizePx` pixels at `ppu` pixels per unit, the floor at its centre.
Image renderTile(const TileShape& t, int sizePx, float ppu, Color tint = Color::white());

}  // namespace zt::platform::vec
