// The end portal on a level's last floor and the world portals of the menus.
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Spiral arms turning inward: `arms` curves from the rim toward the centre,
// turning `twist` radians on the way (negative: the other way round).
void swirl(Canvas& c, Vec2 ctr, float r, int arms, float width, const Paint& paint, float twist = 2.4f) {
    for (int i = 0; i < arms; ++i) {
        float a = i * 2 * kPi / arms;
        Path p;
        const int n = 24;
        for (int k = 0; k <= n; ++k) {
            float t = float(k) / n;
            float rr = r * (1 - 0.8f * t), aa = a + t * twist;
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

// What sets one world's portal apart from the others: its colour, the number
// and turn of its arms, and what sits at its heart.
enum class Heart { Dot, Rings, Star, Dots };
struct WorldLook {
    const char* world;
    Color colour;
    int arms;
    float twist;
    Heart heart;
};
constexpr WorldLook kWorldLooks[] = {
    {"1", Color(0.55f, 0.8f, 1, 1), 3, 2.4f, Heart::Dot},       {"2", Color(0.5f, 0.95f, 0.7f, 1), 4, -2.4f, Heart::Rings},
    {"3", Color(1, 0.75f, 0.45f, 1), 5, 2.0f, Heart::Star},     {"4", Color(1, 0.6f, 0.7f, 1), 6, -2.8f, Heart::Dots},
    {"5", Color(0.8f, 0.7f, 1, 1), 3, -3.2f, Heart::Rings},     {"6", Color(1, 0.92f, 0.5f, 1), 4, 3.0f, Heart::Star},
    {"7", Color(0.45f, 0.9f, 0.95f, 1), 5, -2.0f, Heart::Dot},  {"8", Color(1, 0.55f, 0.45f, 1), 6, 2.2f, Heart::Rings},
    {"9", Color(0.7f, 1, 0.55f, 1), 7, -2.6f, Heart::Dots},     {"10", Color(0.6f, 0.65f, 1, 1), 8, 2.8f, Heart::Star},
    {"11", Color(1, 0.7f, 0.95f, 1), 4, 3.4f, Heart::Dots},     {"12", Color(0.95f, 0.95f, 0.95f, 1), 5, -3.4f, Heart::Rings},
    {"B", Color(1, 0.8f, 0.6f, 1), 8, -1.8f, Heart::Star},      {"XF", Color(0.75f, 0.85f, 1, 1), 3, 1.6f, Heart::Dots},
    {"XO", Color(1, 0.9f, 0.65f, 1), 6, 3.6f, Heart::Star},     {"XC", Color(0.6f, 1, 0.85f, 1), 5, -1.6f, Heart::Dot},
    {"XH", Color(0.85f, 0.75f, 0.95f, 1), 7, 2.0f, Heart::Rings}, {"PA", Color(1, 0.65f, 0.55f, 1), 4, -3.6f, Heart::Dots},
    {"XT", Color(1, 0.85f, 0.4f, 1), 8, 3.2f, Heart::Dot},      {"XR", Color(1, 0.5f, 0.6f, 1), 6, -2.2f, Heart::Star},
};

// A five-pointed star centred at c with outer radius r.
Path starPath(Vec2 c, float r) {
    Path p;
    for (int k = 0; k < 10; ++k) {
        const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.45f : r;
        const Vec2 q = c + Vec2{std::cos(a), std::sin(a)} * rr;
        if (k == 0) p.moveTo(q); else p.lineTo(q);
    }
    p.close();
    return p;
}

Canvas worldLookPortal(int size, const WorldLook& w) {
    Canvas c(size, size);
    Vec2 ctr{size / 2.0f, size / 2.0f};
    float r = size * 0.4f;
    Canvas glow(size, size);
    glow.stroke(circlePath(ctr, r), Color(w.colour.r, w.colour.g, w.colour.b, 0.8f), {size * 0.06f});
    glow.blur(size * 0.035f);
    c.drawCanvas(glow, 0, 0);
    c.fill(circlePath(ctr, r), Color(w.colour.r, w.colour.g, w.colour.b, 0.22f));
    swirl(c, ctr, r * 0.92f, w.arms, size * 0.022f, Color(1, 1, 1, 0.75f), w.twist);
    const Color heart(1, 1, 1, 0.9f);
    switch (w.heart) {
        case Heart::Dot: c.fill(circlePath(ctr, size * 0.05f), heart); break;
        case Heart::Rings:
            c.stroke(circlePath(ctr, size * 0.05f), heart, {size * 0.015f});
            c.stroke(circlePath(ctr, size * 0.1f), heart, {size * 0.015f});
            break;
        case Heart::Star: c.fill(starPath(ctr, size * 0.08f), heart); break;
        case Heart::Dots:
            for (int k = 0; k < 3; ++k) {
                const float a = -kPi / 2 + k * 2 * kPi / 3;
                c.fill(circlePath(ctr + Vec2{std::cos(a), std::sin(a)} * (size * 0.06f), size * 0.025f), heart);
            }
            break;
    }
    c.stroke(circlePath(ctr, r), w.colour, {size * 0.035f});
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
    // Each world's own portal on the map ("portal_world_" and the world's key).
    for (const WorldLook& w : kWorldLooks) s.add(std::string("portal_world_") + w.world, worldLookPortal(256, w), 100);
    s.add("sprite_defaultPortal", worldPortal(256, false), 100);
}

}  // namespace art
