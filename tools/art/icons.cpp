// Floor icons (speed changes, twirls, checkpoints, holds, midspins, planets)
// in colour, and the white outlines the floor may draw behind them.
#include <cmath>
#include <functional>

#include "art.h"

namespace art {

namespace {

const Color kRed(0.91f, 0.27f, 0.24f), kBlue(0.24f, 0.48f, 0.91f), kGrey(0.36f, 0.42f, 0.45f),
    kPurple(0.61f, 0.35f, 0.82f), kGold(0.95f, 0.76f, 0.19f), kGreen(0.27f, 0.75f, 0.45f);
constexpr int kSize = 64;
constexpr float kPpu = 128;  // half a unit: fits inside a tile

// `dir` must be 1 or -1: it mirrors the mark about cx, so the middle point leads to the right or
// to the left. At h = 30 the points lie 8.4 pixels either side of cx, before the stroke's width is
// added.
Shape chevron(float cx, float cy, float h, float dir) {
    return strokeShape(polyline({{cx - h * 0.28f * dir, cy - h / 2}, {cx + h * 0.28f * dir, cy},
                                 {cx - h * 0.28f * dir, cy + h / 2}}),
                       7);
}

Icon chevrons(int n, float dir, float shift = 0) {
    Icon i;
    // The row stays centred on x = 32 before the shift: two marks sit at 25 and 39, three at 20,
    // 32 and 44. Three marks with their outline come within about 4.6 pixels of the canvas sides,
    // so wider gaps soon clip.
    float gap = n == 2 ? 14 : 12;
    float x0 = 32 - gap * (n - 1) / 2 + shift;
    for (int k = 0; k < n; ++k) i.push_back(chevron(x0 + k * gap, 32, 30, dir));
    return i;
}

// A circular arrow: an arc of `sweep` radians ending in a head.
Icon circleArrow(Vec2 c, float r, float a0, float sweep, float width) {
    // The shaft stops at nine tenths of the sweep so that its blunt end lies under the head. For
    // the swirl that leaves about 9 pixels of arc, and the head reaches back about 13 from the end
    // angle.
    Icon i{strokeShape(arcPath(c, r, a0, a0 + sweep * 0.9f), width)};
    float a1 = a0 + sweep;
    Vec2 tip = c + Vec2{std::cos(a1), std::sin(a1)} * r;
    // The tangent (-sin, cos) follows growing angles, which run clockwise with y pointing down. A
    // negative sweep flips it, so the head still points the way the arc travels.
    Vec2 dir = Vec2{-std::sin(a1), std::cos(a1)} * (sweep > 0 ? 1.0f : -1.0f);
    i.push_back(fillShape(arrowHead(tip + dir * 2, dir, width * 2.2f, width * 1.4f)));
    return i;
}

Icon swirl() { return circleArrow({32, 32}, 19, kPi * 0.75f, kPi * 1.55f, 7); }

Icon checkpoint(bool lit) {
    // The negative sweep makes this arrow run anticlockwise, against the swirl.
    Icon i = circleArrow({32, 32}, 20, -kPi * 0.35f, -kPi * 1.6f, 6);
    i.push_back(fillShape(circlePath({32, 32}, lit ? 9.0f : 6.0f)));
    return i;
}

Icon sameSpeed() {
    Path p;
    p.addRoundedRect(16, 21, 32, 7, 3.5f).addRoundedRect(16, 36, 32, 7, 3.5f);
    return {fillShape(p)};
}

Icon sparkle() {
    Path p;
    p.addStar({30, 34}, 4, 22, 6.5f);
    p.addStar({48, 15}, 4, 9, 2.5f);
    return {fillShape(p)};
}

Icon holdArrow(bool longShaft, bool release) {
    // Only the tail end moves with the length. The shaft ends at x = 44, four pixels past the
    // head's base at 40, so the two join without a gap.
    float x0 = longShaft ? 8 : 20;
    Icon i{strokeShape(polyline({{x0, 32}, {44, 32}}), 7), fillShape(arrowHead({56, 32}, {1, 0}, 16, 12))};
    if (release) {
        Path bar;
        bar.addRoundedRect(x0 - 4, 18, 7, 28, 3.5f);
        i.push_back(fillShape(bar));
    } else {
        // On the long arrow this dot already reaches x = 1, so there is no room for a grown
        // outline on this canvas.
        i.push_back(fillShape(circlePath({x0, 32}, 7)));
    }
    return i;
}

Icon midspin() {
    // The two arrows start half a turn apart and each covers three quarters of a half turn,
    // leaving equal gaps between them.
    Icon a = circleArrow({32, 32}, 18, -kPi * 0.9f, kPi * 0.75f, 6);
    Icon b = circleArrow({32, 32}, 18, kPi * 0.1f, kPi * 0.75f, 6);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `more` matters only when n is not 2, and any such n draws three discs: a triangle if `more` is
// set, otherwise a row.
Icon planets(int n, bool more) {
    Icon i;
    if (n == 2) {
        i.push_back(fillShape(circlePath({20, 32}, 10)));
        i.push_back(fillShape(circlePath({44, 32}, 10)));
    } else if (more) {
        i.push_back(fillShape(circlePath({32, 18}, 9)));
        i.push_back(fillShape(circlePath({18, 42}, 9)));
        i.push_back(fillShape(circlePath({46, 42}, 9)));
    } else {
        for (float x : {14.0f, 32.0f, 50.0f}) i.push_back(fillShape(circlePath({x, 32}, 8)));
    }
    return i;
}

void addIcon(Sheet& s, const std::string& name, const Icon& icon, Color colour) {
    Canvas c(kSize, kSize);
    paintIcon(c, icon, colour);
    s.add(name, c, kPpu);
}

// Uses the same canvas size and scale as addIcon, so the outline lines up with its icon when both
// are drawn at one spot.
void addOutline(Sheet& s, const std::string& name, const Icon& icon) {
    Canvas c(kSize, kSize);
    paintIcon(c, icon, Color::white(), 3.5f);
    s.add(name, c, kPpu);
}

}  // namespace

void drawFloorIcons(Sheet& s) {
    addIcon(s, "sprIconRabbit", chevrons(2, 1), kRed);
    addIcon(s, "sprIconDoubleRabbit", chevrons(3, 1), kRed);
    addIcon(s, "sprIconSnail", chevrons(2, -1), kBlue);
    addIcon(s, "sprIconDoubleSnail", chevrons(3, -1), kBlue);
    // Two frames each of the animated speed icons.
    addIcon(s, "sprIconRabbitNew0", chevrons(2, 1, -3), kRed);
    addIcon(s, "sprIconRabbitNew1", chevrons(2, 1, 3), kRed);
    // The shifts are the reverse of the right-pointing pair's, so in both pairs frame 0 sits back
    // and frame 1 sits forward along the pointing direction.
    addIcon(s, "sprIconSnailNew0", chevrons(2, -1, 3), kBlue);
    addIcon(s, "sprIconSnailNew1", chevrons(2, -1, -3), kBlue);
    addIcon(s, "sprIconSameSpeed", sameSpeed(), kGrey);
    addIcon(s, "sprIconVfx", sparkle(), kPurple);
    addIcon(s, "sprIconCheckpoint", checkpoint(false), kGrey);
    addIcon(s, "sprIconCheckpointLit", checkpoint(true), kGold);
    // The twirl arrow turns clockwise; the floor flips it for the other way.
    addIcon(s, "sprIconSwirlRed", swirl(), kRed);
    addIcon(s, "sprIconSwirlBlue", swirl(), kBlue);
    addIcon(s, "sprIconHoldArrowShort", holdArrow(false, false), kGreen);
    addIcon(s, "sprIconHoldArrowLong", holdArrow(true, false), kGreen);
    addIcon(s, "sprIconHoldReleaseShort", holdArrow(false, true), kGreen);
    addIcon(s, "sprIconHoldReleaseLong", holdArrow(true, true), kGreen);
    addIcon(s, "sprIconMidspin", midspin(), kPurple);
    addIcon(s, "sprIconMultiPlanetTwo", planets(2, false), kGold);
    addIcon(s, "sprIconMultiPlanetThreeMore", planets(3, true), kGold);
    addIcon(s, "sprIconMultiPlanetThreeLess", planets(3, false), kGold);

    // These calls must keep the same shape arguments as the icons above, or an outline no longer
    // fits its icon.
    addOutline(s, "sprOutlineRabbit", chevrons(2, 1));
    addOutline(s, "sprOutlineDoubleRabbit", chevrons(3, 1));
    addOutline(s, "sprOutlineSnail", chevrons(2, -1));
    addOutline(s, "sprOutlineDoubleSnail", chevrons(3, -1));
    addOutline(s, "sprOutlineSwirl", swirl());
    addOutline(s, "sprOutlineSameSpeed", sameSpeed());
    addOutline(s, "sprOutlineVfx", sparkle());
    // One outline serves both checkpoint icons: the small dot grows from 6 to 9.5, just wider than
    // the lit dot's 9.
    addOutline(s, "sprOutlineCheckpoint", checkpoint(false));
}

}  // namespace art
