// The level editor's event icons, one per event type ("LevelEditor/LevelEvents/"
// + the type's name), white so the editor tints them.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "art.h"

namespace art {

namespace {

// Builds small white icons from filled and stroked paths and adds each one to the sheet as its own
// sprite. The helpers below return single shapes or whole icons, or append to an icon passed in.
// The table in eventIcons pairs each sprite name with a function that composes them, and
// drawEventIcons runs those functions and paints the results. Coordinates are written for a 64 by
// 64 canvas with y down, so shapes must stay within 0 to 64.
constexpr float W = 5;  // line width

// Angles are in radians. Because y points down, they grow clockwise on screen: 0 is right, kPi / 2
// is down and kPi * 1.5 is up.
Vec2 polar(Vec2 c, float r, float a) { return c + Vec2{std::cos(a), std::sin(a)} * r; }

Shape rectOutline(float x, float y, float w, float h, float r = 4) {
    Path p;
    p.addRoundedRect(x, y, w, h, r);
    return strokeShape(p, W);
}

Shape roundRect(float x, float y, float w, float h, float r) {
    Path p;
    p.addRoundedRect(x, y, w, h, r);
    return fillShape(p);
}

Shape line(Vec2 a, Vec2 b, float w = W) { return strokeShape(polyline({a, b}), w); }

// The shaft stops 1.6 widths short of the tip, so its blunt end is hidden inside the head, which
// is 2.6 widths long. With w = 5 the shaft ends 8 pixels before `to` and the head is 13 long, an
// overlap of 5. `from` and `to` must differ, since the direction comes from their difference.
void arrow(Icon& i, Vec2 from, Vec2 to, float w = W) {
    Vec2 d = (to - from).normalized();
    i.push_back(line(from, to - d * w * 1.6f, w));
    i.push_back(fillShape(arrowHead(to, d, w * 2.6f, w * 1.6f)));
}

// The sign of `sweep` picks the direction, positive being clockwise on screen. The stroke covers
// 88% of the sweep and the head fills the rest, its tip 2 pixels past the end along the tangent.
// The gap, 0.12 * sweep * r, has to stay below about 2.4 * w - 2 or the head comes loose from the
// arc. For Twirl (r 19, w 6) that is about 11.1 against 12.4, so there is little room to spare.
void circleArrow(Icon& i, Vec2 c, float r, float a0, float sweep, float w = W) {
    i.push_back(strokeShape(arcPath(c, r, a0, a0 + sweep * 0.88f), w));
    float a1 = a0 + sweep;
    Vec2 dir = Vec2{-std::sin(a1), std::cos(a1)} * (sweep > 0 ? 1.0f : -1.0f);
    i.push_back(fillShape(arrowHead(polar(c, r, a1) + dir * 2, dir, w * 2.4f, w * 1.5f)));
}

// Two peaks with a valley between them, the left one higher because a smaller y is further up. The
// base is inset 4 pixels so that it clears a frame drawn on the same rectangle.
Shape mountainPicture(float x, float y, float w, float h) {
    Path p;
    p.addPolygon({{x + 4, y + h - 4}, {x + w * 0.38f, y + h * 0.42f}, {x + w * 0.58f, y + h * 0.7f},
                  {x + w * 0.72f, y + h * 0.55f}, {x + w - 4, y + h - 4}});
    return fillShape(p);
}

Icon star(Vec2 c, float r) {
    Path p;
    p.addStar(c, 5, r, r * 0.45f);
    return {fillShape(p)};
}

// `s` is the width of the body, and the other sizes are fractions of it. The lens circle shares
// the body's path, so the even-odd rule cuts it out as a hole, and a smaller disc is then drawn
// inside. The bump overlaps the top of the body by 0.04 * s and is a separate shape, because in
// the same even-odd path that overlap would turn into a hole too.
Icon camera(Vec2 c, float s) {
    Path body;
    body.addRoundedRect(c.x - s / 2, c.y - s * 0.3f, s, s * 0.62f, s * 0.1f);
    body.addCircle({c.x, c.y + s * 0.01f}, s * 0.19f);
    Path bump;
    bump.addRoundedRect(c.x - s * 0.18f, c.y - s * 0.42f, s * 0.36f, s * 0.16f, s * 0.04f);
    return {fillShape(body, FillRule::EvenOdd), fillShape(bump), fillShape(circlePath({c.x, c.y + s * 0.01f}, s * 0.09f))};
}

// Runs from the tip down the right side, around the bottom by an arc from 0 to kPi, and up the
// left side. The drop is about 1.11 * s tall and 0.76 * s wide, so s = 44 centred at y 34 reaches
// from about 10 to 59.
Icon drop(Vec2 c, float s) {
    Path p;
    p.moveTo({c.x, c.y - s * 0.55f});
    p.cubicTo({c.x + s * 0.12f, c.y - s * 0.3f}, {c.x + s * 0.38f, c.y - s * 0.05f}, {c.x + s * 0.38f, c.y + s * 0.18f});
    p.arcTo({c.x, c.y + s * 0.18f}, s * 0.38f, 0, kPi);
    p.cubicTo({c.x - s * 0.38f, c.y - s * 0.05f}, {c.x - s * 0.12f, c.y - s * 0.3f}, {c.x, c.y - s * 0.55f});
    p.close();
    return {fillShape(p)};
}

using Maker = std::function<Icon()>;

// The first string of an entry becomes the last part of its sprite name, so renaming one renames
// the sprite. An icon is built only when its function is called.
std::vector<std::pair<const char*, Maker>> eventIcons() {
    return {
        {"SetSpeed", [] {
             // The dial runs from 153 to 387 degrees, over the top, which leaves the opening at
             // the bottom.
             Icon i{strokeShape(arcPath({32, 38}, 22, kPi * 0.85f, kPi * 2.15f), W)};
             i.push_back(line({32, 38}, {45, 23}, W));
             i.push_back(fillShape(circlePath({32, 38}, 5)));
             // Multiples of kPi: five ticks 45 degrees apart, from left over the top to right.
             for (float a : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
                 i.push_back(line(polar({32, 38}, 14, a * kPi), polar({32, 38}, 17, a * kPi), 3));
             return i;
         }},
        {"Twirl", [] {
             Icon i;
             circleArrow(i, {32, 32}, 19, kPi * 0.75f, kPi * 1.55f, 6);
             return i;
         }},
        {"Checkpoint", [] {
             return Icon{line({18, 10}, {18, 56}), fillShape(polyline({{20, 10}, {50, 19}, {20, 30}}, true))};
         }},
        {"LevelSettings", [] {
             return Icon{rectOutline(14, 8, 36, 48), line({22, 22}, {42, 22}, 4), line({22, 32}, {42, 32}, 4),
                         line({22, 42}, {34, 42}, 4)};
         }},
        {"SongSettings", [] {
             Path beam = polyline({{24, 14}, {50, 8}, {50, 15}, {24, 21}}, true);
             return Icon{fillShape(circlePath({19, 46}, 7)), fillShape(circlePath({45, 40}, 7)),
                         line({24, 46}, {24, 16}, 4), line({50, 40}, {50, 10}, 4), fillShape(beam)};
         }},
        {"TrackSettings", [] {
             // The squares are 18 wide but set 17 apart along the row, so neighbours overlap by a
             // pixel and no seam shows.
             return Icon{roundRect(6, 36, 18, 18, 4), roundRect(23, 36, 18, 18, 4), roundRect(23, 19, 18, 18, 4),
                         roundRect(40, 10, 18, 18, 4)};
         }},
        {"BackgroundSettings", [] {
             return Icon{rectOutline(8, 12, 48, 40), mountainPicture(8, 12, 48, 40),
                         fillShape(circlePath({44, 24}, 5))};
         }},
        {"CameraSettings", [] { return camera({32, 34}, 46); }},
        {"MiscSettings", [] {
             Path g;
             std::vector<Vec2> pts;
             // Points alternate in pairs, two at radius 25 and two at 19. Four points make one
             // tooth, so 32 points give 8 teeth.
             for (int k = 0; k < 32; ++k) {
                 float a = k * 2 * kPi / 32;
                 float r = (k % 4 < 2) ? 25.0f : 19.0f;
                 pts.push_back(polar({32, 32}, r, a + kPi / 32));
             }
             g.addPolygon(pts);
             g.addCircle({32, 32}, 8);
             // Even-odd turns the inner circle into the hub's hole whichever way the two outlines
             // wind.
             return Icon{fillShape(g, FillRule::EvenOdd)};
         }},
        {"MoveCamera", [] {
             Icon i = camera({24, 30}, 34);
             arrow(i, {30, 52}, {58, 52}, 4);
             return i;
         }},
        {"CustomBackground", [] {
             Path frame;
             frame.addPolygon({{10, 8}, {42, 8}, {54, 20}, {54, 56}, {10, 56}});
             Icon i{strokeShape(frame, W), strokeShape(polyline({{42, 8}, {42, 20}, {54, 20}}), 4)};
             i.push_back(mountainPicture(10, 24, 44, 32));
             return i;
         }},
        {"ChangeTrack", [] {
             Icon i{roundRect(20, 20, 24, 24, 5)};
             // The two arrows start half a turn apart and sweep 126 degrees each, leaving a 54
             // degree gap after each head.
             circleArrow(i, {32, 32}, 24, kPi * 1.1f, kPi * 0.7f, 4);
             circleArrow(i, {32, 32}, 24, kPi * 0.1f, kPi * 0.7f, 4);
             return i;
         }},
        {"ColorTrack", [] { return drop({32, 34}, 44); }},
        {"AnimateTrack", [] {
             return Icon{roundRect(26, 18, 28, 28, 5), line({8, 22}, {18, 22}, 4), line({4, 32}, {18, 32}, 4),
                         line({8, 42}, {18, 42}, 4)};
         }},
        {"RecolorTrack", [] {
             Icon i = drop({26, 30}, 36);
             circleArrow(i, {44, 44}, 11, -kPi * 0.5f, kPi * 1.5f, 4);
             return i;
         }},
        {"MoveTrack", [] {
             Icon i;
             arrow(i, {32, 32}, {32, 6});
             arrow(i, {32, 32}, {32, 58});
             arrow(i, {32, 32}, {6, 32});
             arrow(i, {32, 32}, {58, 32});
             return i;
         }},
        {"AddDecoration", [] {
             Icon i = star({28, 34}, 22);
             i.push_back(line({50, 6}, {50, 22}, 4));
             i.push_back(line({42, 14}, {58, 14}, 4));
             return i;
         }},
        {"Flash", [] {
             return Icon{fillShape(polyline({{36, 4}, {14, 36}, {30, 36}, {26, 60}, {50, 26}, {34, 26}, {40, 4}}, true))};
         }},
        {"SetHitsound", [] {
             Icon i{fillShape(polyline({{8, 24}, {18, 24}, {32, 12}, {32, 52}, {18, 40}, {8, 40}}, true))};
             // Both arcs are centred on the speaker's mouth and open to the right, the outer one
             // spanning a wider angle.
             i.push_back(strokeShape(arcPath({32, 32}, 10, -kPi / 4, kPi / 4), 4));
             i.push_back(strokeShape(arcPath({32, 32}, 19, -kPi / 3, kPi / 3), 4));
             return i;
         }},
        {"SetFilter", [] {
             return Icon{strokeShape(circlePath({32, 22}, 14), 4), strokeShape(circlePath({22, 40}, 14), 4),
                         strokeShape(circlePath({42, 40}, 14), 4)};
         }},
        {"SetPlanetRotation", [] {
             Icon i{fillShape(circlePath({22, 36}, 9)), fillShape(circlePath({48, 22}, 6))};
             circleArrow(i, {22, 36}, 26, -kPi * 0.95f, kPi * 0.75f, 4);
             return i;
         }},
        {"HallOfMirrors", [] {
             return Icon{rectOutline(6, 6, 30, 30), rectOutline(17, 17, 30, 30), roundRect(28, 28, 30, 30, 4)};
         }},
        {"ShakeScreen", [] {
             // The right zigzag mirrors the left one: each x is 64 minus its counterpart, so 8
             // becomes 56. Change both together.
             return Icon{rectOutline(16, 14, 32, 36), strokeShape(polyline({{8, 14}, {4, 22}, {8, 30}, {4, 38}, {8, 46}}), 3.5f),
                         strokeShape(polyline({{56, 14}, {60, 22}, {56, 30}, {60, 38}, {56, 46}}), 3.5f)};
         }},
        {"MoveDecorations", [] {
             Icon i = star({24, 28}, 19);
             arrow(i, {30, 52}, {60, 52}, 4);
             return i;
         }},
        {"PositionTrack", [] {
             return Icon{strokeShape(circlePath({32, 32}, 17), 4), line({32, 4}, {32, 22}, 4), line({32, 42}, {32, 60}, 4),
                         line({4, 32}, {22, 32}, 4), line({42, 32}, {60, 32}, 4), fillShape(circlePath({32, 32}, 4))};
         }},
        {"RepeatEvents", [] {
             Icon i;
             // The second arrow is the first turned half way round (32, 32), so (12, 36) becomes
             // (52, 28). Each shaft ends one pixel inside its head, whose base is at x 43 for the
             // first.
             i.push_back(strokeShape(polyline({{12, 36}, {12, 20}, {44, 20}}), W));
             i.push_back(fillShape(arrowHead({56, 20}, {1, 0}, 13, 8)));
             i.push_back(strokeShape(polyline({{52, 28}, {52, 44}, {20, 44}}), W));
             i.push_back(fillShape(arrowHead({8, 44}, {-1, 0}, 13, 8)));
             return i;
         }},
        {"Bloom", [] {
             Icon i{fillShape(circlePath({32, 32}, 12))};
             // Eight rays 45 degrees apart, starting at radius 18 to leave a gap around the disc
             // of radius 12.
             for (int k = 0; k < 8; ++k) {
                 float a = k * kPi / 4;
                 i.push_back(line(polar({32, 32}, 18, a), polar({32, 32}, 27, a), 4));
             }
             return i;
         }},
        {"SetConditionalEvents", [] {
             Icon i{strokeShape(polyline({{32, 6}, {54, 28}, {32, 50}, {10, 28}}, true), 4)};
             i.push_back(strokeShape(polyline({{22, 28}, {29, 35}, {42, 21}}), 4));
             i.push_back(line({32, 50}, {32, 60}, 4));
             return i;
         }},
    };
}

}  // namespace

void drawEventIcons(Sheet& s) {
    for (auto& [name, make] : eventIcons()) {
        // A fresh canvas for each icon, so nothing from the previous one is left in the sprite.
        Canvas c(64, 64);
        paintIcon(c, make(), Color::white());
        s.add(std::string("LevelEditor/LevelEvents/") + name, c, 100);
    }
    // The editor's play-test buttons: play, pause, and back to the first floor.
    const std::vector<std::pair<const char*, Icon>> buttons{
        {"play", {fillShape(polyline({{20, 12}, {52, 32}, {20, 52}}, true))}},
        {"pause", [] {
             // The function is called on the spot, since this list holds finished icons rather
             // than makers and the path takes several statements to build.
             Path p;
             // The bars span 16 to 27 and 37 to 48, which centres the pair on x 32.
             p.addRoundedRect(16, 12, 11, 40, 2).addRoundedRect(37, 12, 11, 40, 2);
             return Icon{fillShape(p)};
         }()},
        {"rewind", [] {
             Path p;
             p.addRoundedRect(10, 14, 7, 36, 2);
             return Icon{fillShape(p), fillShape(polyline({{36, 14}, {18, 32}, {36, 50}}, true)),
                         fillShape(polyline({{56, 14}, {38, 32}, {56, 50}}, true))};
         }()},
    };
    for (const auto& [name, icon] : buttons) {
        Canvas c(64, 64);
        paintIcon(c, icon, Color::white());
        // These go directly under LevelEditor/, so a button's name cannot clash with an event
        // type's.
        s.add(std::string("LevelEditor/") + name, c, 100);
    }
}

}  // namespace art
