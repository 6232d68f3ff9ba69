/*
 * Builds paths, wraps them as filled or stroked shapes, and paints lists of such shapes on a
 * canvas. An icon carries no colour: the paint is given when it is drawn, so one icon can serve as
 * coloured mark, outline or cut-out. Shapes are painted in list order, and nothing is kept between
 * calls.
 */
#include <cmath>

#include "art.h"

namespace art {

Shape fillShape(Path p, FillRule rule) { return {std::move(p), false, 0, rule}; }
Shape strokeShape(Path p, float width) { return {std::move(p), true, width}; }

Path circlePath(Vec2 c, float r) {
    Path p;
    p.addCircle(c, r);
    return p;
}

Path polyline(std::initializer_list<Vec2> pts, bool closed) {
    Path p;
    p.addPolygon(std::vector<Vec2>(pts), closed);
    return p;
}

Path arcPath(Vec2 c, float r, float a0, float a1) {
    Path p;
    p.arcTo(c, r, a0, a1);
    return p;
}

// `dir` may have any length but zero. Tip (56, 32), direction (1, 0), length 16 and half width 12
// give base corners (40, 44) and (40, 20).
Path arrowHead(Vec2 tip, Vec2 dir, float length, float halfWidth) {
    Vec2 d = dir.normalized(), n{-d.y, d.x};
    Vec2 base = tip - d * length;
    return polyline({tip, base + n * halfWidth, base - n * halfWidth}, true);
}

void paintIcon(Canvas& c, const Icon& icon, const Paint& paint, float grow) {
    for (const Shape& s : icon) {
        if (s.stroke) {
            c.stroke(s.path, paint, {s.width + 2 * grow, LineCap::Round, LineJoin::Round});
        } else {
            c.fill(s.path, paint, s.rule);
            // A stroke straddles the edge, so twice `grow` is needed to add `grow` outside. Holes
            // shrink by the same amount.
            if (grow > 0) c.stroke(s.path, paint, {2 * grow, LineCap::Round, LineJoin::Round});
        }
    }
}

}  // namespace art

namespace art {

Icon padlock(Vec2 c, float s) {
    Icon i;
    Path body;
    body.addRoundedRect(c.x - s * 0.36f, c.y - s * 0.06f, s * 0.72f, s * 0.56f, s * 0.08f);
    // Keyhole cut out of the body.
    body.addCircle({c.x, c.y + s * 0.16f}, s * 0.07f);
    body.addRect(c.x - s * 0.03f, c.y + s * 0.18f, s * 0.06f, s * 0.14f);
    i.push_back(fillShape(body, FillRule::EvenOdd));
    Path shackle;
    // The legs start 0.02 s below the body's top edge, so the shackle meets the body without a
    // gap.
    shackle.moveTo({c.x - s * 0.22f, c.y - s * 0.04f}).lineTo({c.x - s * 0.22f, c.y - s * 0.22f});
    shackle.arcTo({c.x, c.y - s * 0.22f}, s * 0.22f, kPi, 2 * kPi);
    shackle.lineTo({c.x + s * 0.22f, c.y - s * 0.04f});
    i.push_back(strokeShape(shackle, s * 0.1f));
    return i;
}

Icon crown(Vec2 c, float s) {
    float h = s * 0.62f;
    Path p = polyline({{c.x - s / 2, c.y + h / 2}, {c.x - s / 2, c.y - h * 0.3f}, {c.x - s / 4, c.y},
                       {c.x, c.y - h / 2}, {c.x + s / 4, c.y}, {c.x + s / 2, c.y - h * 0.3f},
                       {c.x + s / 2, c.y + h / 2}},
                      true);
    Icon i{fillShape(p)};
    // Each ball is centred 0.06 s above its spike with radius 0.07 s, so it just covers the tip.
    for (float x : {-0.5f, 0.0f, 0.5f})
        i.push_back(fillShape(circlePath({c.x + x * s, c.y - (x == 0 ? h / 2 : h * 0.3f) - s * 0.06f}, s * 0.07f)));
    return i;
}

}  // namespace art
