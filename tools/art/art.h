// The sprite generator's shared pieces: the sheet of sprites being written and
// small shape helpers. Every drawing is in pixels of its own canvas, y down.
#pragma once
#include <string>
#include <vector>

#include "platform/vector/canvas.h"
#include "platform/vector/manifest.h"

namespace art {

using namespace zt::platform;
using namespace zt::platform::vec;

struct Sprite {
    Image image;
    SpriteInfo info;
};

class Sheet {
public:
    // Adds the canvas as sprite `name` (a path below sprites/, without ".png").
    void add(const std::string& name, const Canvas& c, float ppu, float pivotX = 0.5f, float pivotY = 0.5f,
             int border = 0);
    void addSliced(const std::string& name, const Canvas& c, float ppu, int left, int bottom, int right, int top);
    const std::vector<Sprite>& sprites() const { return sprites_; }

private:
    std::vector<Sprite> sprites_;
};

// One piece of an icon: a filled or stroked path.
struct Shape {
    Path path;
    bool stroke = false;
    float width = 0;
    FillRule rule = FillRule::NonZero;
};
using Icon = std::vector<Shape>;

Shape fillShape(Path p, FillRule rule = FillRule::NonZero);
Shape strokeShape(Path p, float width);
Path circlePath(Vec2 c, float r);
Path polyline(std::initializer_list<Vec2> pts, bool closed = false);
Path arcPath(Vec2 c, float r, float a0, float a1);
// A filled triangular arrow head with its tip at `tip`, pointing along `dir`.
Path arrowHead(Vec2 tip, Vec2 dir, float length, float halfWidth);

// Paints an icon; `grow` > 0 thickens every shape by that many pixels on each
// side (the white outline sprites drawn behind icons).
void paintIcon(Canvas& c, const Icon& icon, const Paint& paint, float grow = 0);

// Sections of the sheet.
void drawPlanets(Sheet& s);
void drawPortals(Sheet& s);
void drawFloorIcons(Sheet& s);
void drawEventIcons(Sheet& s);
void drawMediaIcons(Sheet& s);
void drawUi(Sheet& s);
void drawMenu(Sheet& s);
void drawWorldMap(Sheet& s);
void drawTiles(Sheet& s);
void drawPauseIcons(Sheet& s);

}  // namespace art

namespace art {
// A padlock centred at c, `size` pixels tall (locked faces and portals).
Icon padlock(Vec2 c, float size);
// A crown centred at c, `size` pixels wide.
Icon crown(Vec2 c, float size);
}  // namespace art
