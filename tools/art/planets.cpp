// Planets, their ring and glow, the miss marker and the loading ring: all
// white so the game tints them with the player's colours.
#include <cmath>

#include "art.h"

namespace art {

namespace {

Canvas planetBody(int size) {
    Canvas c(size, size);
    float r = size * 0.45f;
    Vec2 ctr{size / 2.0f, size / 2.0f};
    // Lit from the upper left: white at the highlight, light grey at the far
    // rim, so a tint keeps some roundness.
    Vec2 hl = ctr + Vec2{-0.35f * r, -0.4f * r};
    c.fill(circlePath(ctr, r), Paint::radial(hl, r * 1.55f, {{0, Color(1, 1, 1)}, {0.55f, Color(0.93f, 0.93f, 0.93f)},
                                                              {1, Color(0.74f, 0.74f, 0.74f)}}));
    // Soft edge: a light blur of the whole disc.
    c.blur(size / 110.0f);
    // Specular spot.
    Canvas spot(size, size);
    Path e;
    e.addEllipse(hl + Vec2{0.05f * r, 0.03f * r}, r * 0.22f, r * 0.15f);
    spot.fill(e, Color(1, 1, 1, 0.7f));
    spot.blur(size / 40.0f);
    c.drawCanvas(spot, 0, 0);
    return c;
}

}  // namespace

void drawPlanets(Sheet& s) {
    // 0.5 units across: the planet's size beside a one-unit orbit.
    s.add("planet", planetBody(128), 256);

    Canvas flat(128, 128);
    flat.fill(circlePath({64, 64}, 57.6f), Color::white());
    flat.blur(1.2f);
    s.add("planet_flat", flat, 256);

    // The ring round the pivot (drawn at 40 % alpha by the game).
    Canvas ring(160, 160);
    ring.stroke(circlePath({80, 80}, 72), Color::white(), {7});
    s.add("planet_ring", ring, 160);

    Canvas glow(128, 128);
    glow.fill(circlePath({64, 64}, 64), Paint::radial({64, 64}, 64, {{0, Color(1, 1, 1, 0.85f)}, {0.35f, Color(1, 1, 1, 0.45f)},
                                                                      {1, Color(1, 1, 1, 0)}}));
    s.add("planet_glow", glow, 128);

    // Tail and spark particles.
    Canvas dot(32, 32);
    dot.fill(circlePath({16, 16}, 16), Paint::radial({16, 16}, 16, {{0, Color(1, 1, 1, 1)}, {0.5f, Color(1, 1, 1, 0.6f)},
                                                                   {1, Color(1, 1, 1, 0)}}));
    s.add("particle_soft", dot, 64);
    Canvas spark(32, 32);
    spark.fill(Path().addStar({16, 16}, 4, 15, 3.5f), Color::white());
    s.add("particle_spark", spark, 64);

    // Miss marker: a cross in a ring, left where a press missed.
    Canvas miss(64, 64);
    Icon m{strokeShape(polyline({{22, 22}, {42, 42}}), 7), strokeShape(polyline({{42, 22}, {22, 42}}), 7),
           strokeShape(circlePath({32, 32}, 26), 4)};
    paintIcon(miss, m, Color::white());
    s.add("miss_marker", miss, 128);

    // The loading scene's ring: a dashed circle that turns.
    Canvas load(256, 256);
    for (int i = 0; i < 12; ++i) {
        float a0 = i * kPi / 6, a1 = a0 + kPi / 10;
        load.stroke(arcPath({128, 128}, 112, a0, a1), Color::white(), {6, LineCap::Round});
    }
    s.add("loading_ring", load, 100);
}

}  // namespace art
