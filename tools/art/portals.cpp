// The end portal on a level's last floor and the world portals of the menus.
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Spiral arms turning inward: `arms` curves from the rim toward the centre.
void swirl(Canvas& c, Vec2 ctr, float r, int arms, float width, const Paint& paint) {
    for (int i = 0; i < arms; ++i) {
        float a = i * 2 * kPi / arms;
        Path p;
        const int n = 24;
        for (int k = 0; k <= n; ++k) {
            float t = float(k) / n;
            float rr = r * (1 - 0.8f * t), aa = a + t * 2.4f;
            Vec2 q = ctr + Vec2{std::cos(aa), std::sin(aa)} * rr;
            if (k == 0) p.moveTo(q); else p.lineTo(q);
        }
        c.stroke(p, paint, {width * 0.5f + width * 0.5f, LineCap::Round, LineJoin::Round});
    }
}

Canvas worldPortal(int size, bool locked) {
    Canvas c(size, size);
    Vec2 ctr{size / 2.0f, size / 2.0f};
    float r = size * 0.4f;
    Canvas glow(size, size);
    glow.stroke(circlePath(ctr, r), Color(1, 1, 1, 0.8f), {size * 0.06f});
    glow.blur(size * 0.035f);
    c.drawCanvas(glow, 0, 0);
    c.fill(circlePath(ctr, r), Color(1, 1, 1, 0.18f));
    swirl(c, ctr, r * 0.92f, 6, size * 0.022f, Color(1, 1, 1, locked ? 0.35f : 0.75f));
    c.stroke(circlePath(ctr, r), Color::white(), {size * 0.035f});
    if (locked) paintIcon(c, padlock(ctr, size * 0.34f), Color::white());
    return c;
}

}  // namespace

void drawPortals(Sheet& s) {
    // The end portal, shown as a floor's icon: dark core, light swirl, so it
    // reads on any track colour.
    Canvas end(128, 128);
    Vec2 ctr{64, 64};
    end.fill(circlePath(ctr, 54), Color(0.16f, 0.18f, 0.27f, 0.92f));
    swirl(end, ctr, 50, 5, 6, Color(1, 1, 1, 0.9f));
    end.fill(circlePath(ctr, 9), Color::white());
    end.stroke(circlePath(ctr, 54), Color::white(), {6});
    s.add("sprPortal", end, 200);

    s.add("portal_world", worldPortal(256, false), 100);
    s.add("portal_world_locked", worldPortal(256, true), 100);
    s.add("sprite_defaultPortal", worldPortal(256, false), 100);
}

}  // namespace art
