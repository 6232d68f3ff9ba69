// The interface skin (9-sliced, white so the toolkit tints it), the plain
// white shapes, media link icons and the shape icons of the options level.
#include <cmath>

#include "art.h"

namespace art {

namespace {

Canvas rounded(int w, int h, float r, const Paint& fill, float border = 0, Color borderColour = {}) {
    Canvas c(w, h);
    Path p;
    float inset = border / 2;
    p.addRoundedRect(inset, inset, w - border, h - border, r);
    c.fill(p, fill);
    if (border > 0) c.stroke(p, borderColour, {border});
    return c;
}

}  // namespace

void drawUi(Sheet& s) {
    Canvas sq(4, 4);
    sq.clear(Color::white());
    s.add("white_square", sq, 4);
    Canvas circle(128, 128);
    circle.fill(circlePath({64, 64}, 64), Color::white());
    s.add("white_circle", circle, 128);
    // The difficulty stars of the custom level select.
    Canvas star(64, 64);
    star.fill(Path().addStar({32, 34}, 5, 30, 12.5f), Color::white());
    s.add("cls_star", star, 64);

    // Buttons and panels: the corners sit inside the slice border.
    s.add("ui_button", rounded(64, 64, 12, Color::white()), 100, 0.5f, 0.5f, 16);
    s.add("ui_panel", rounded(64, 64, 16, Color::white()), 100, 0.5f, 0.5f, 20);
    s.add("ui_input_field", rounded(64, 64, 10, Color::white(), 3, Color(0.7f, 0.7f, 0.7f)), 100, 0.5f, 0.5f, 14);
    s.add("ui_toggle_box", rounded(32, 32, 6, Color(1, 1, 1, 0), 4, Color::white()), 100, 0.5f, 0.5f, 10);
    Canvas check(32, 32);
    check.stroke(polyline({{7, 17}, {13, 24}, {25, 9}}), Color::white(), {5, LineCap::Round, LineJoin::Round});
    s.add("ui_toggle_check", check, 100);
    s.addSliced("ui_slider_track", rounded(32, 12, 6, Color(1, 1, 1, 0.5f)), 100, 6, 0, 6, 0);
    s.addSliced("ui_slider_fill", rounded(32, 12, 6, Color::white()), 100, 6, 0, 6, 0);
    Canvas handle(32, 32);
    handle.fill(circlePath({16, 16}, 15), Color::white());
    handle.stroke(circlePath({16, 16}, 14), Color(0.75f, 0.75f, 0.75f), {2});
    s.add("ui_slider_handle", handle, 100);
    Canvas arrow(32, 32);
    arrow.fill(polyline({{8, 12}, {24, 12}, {16, 22}}, true), Color::white());
    s.add("ui_dropdown_arrow", arrow, 100);
    s.addSliced("ui_scrollbar_track", rounded(16, 64, 8, Color(1, 1, 1, 0.35f)), 100, 0, 8, 0, 8);
    s.addSliced("ui_scrollbar_handle", rounded(16, 64, 8, Color::white()), 100, 0, 8, 0, 8);
    // Keys of the editor's on-screen path keyboard.
    s.add("spriteButtonShort", rounded(96, 66, 12, Color::white()), 100, 0.5f, 0.5f, 16);
    s.add("spriteButtonLong", rounded(112, 66, 12, Color::white()), 100, 0.5f, 0.5f, 16);

    // Shapes of the options level's windows.
    Canvas oc(64, 64), os(64, 64), ox(64, 64), op(64, 64);
    oc.fill(circlePath({32, 32}, 26), Color::white());
    os.fill(Path().addRect(8, 8, 48, 48), Color::white());
    ox.stroke(polyline({{12, 12}, {52, 52}}), Color::white(), {12, LineCap::Round});
    ox.stroke(polyline({{52, 12}, {12, 52}}), Color::white(), {12, LineCap::Round});
    op.stroke(polyline({{32, 8}, {32, 56}}), Color::white(), {12, LineCap::Round});
    op.stroke(polyline({{8, 32}, {56, 32}}), Color::white(), {12, LineCap::Round});
    s.add("sprite_options_circle", oc, 64);
    s.add("sprite_options_square", os, 64);
    s.add("sprite_options_cross", ox, 64);
    s.add("sprite_options_plus", op, 64);

    // Set pieces of the built-in levels, white so a scene tints them: a
    // butterfly, a diamond, a ring and a heart.
    Canvas fly(64, 64);
    Path upper, lower;
    upper.addEllipse({20, 24}, 14, 11).addEllipse({44, 24}, 14, 11);
    lower.addEllipse({24, 42}, 9, 8).addEllipse({40, 42}, 9, 8);
    fly.fill(upper, Color::white());
    fly.fill(lower, Color(1, 1, 1, 0.85f));
    fly.stroke(polyline({{32, 16}, {32, 50}}), Color(0.8f, 0.8f, 0.8f), {4, LineCap::Round});
    s.add("set_butterfly", fly, 128);
    Canvas diamond(64, 64);
    diamond.fill(polyline({{32, 2}, {62, 32}, {32, 62}, {2, 32}}, true), Color::white());
    diamond.fill(polyline({{32, 14}, {50, 32}, {32, 50}, {14, 32}}, true), Color(1, 1, 1, 0.6f));
    s.add("set_diamond", diamond, 32);
    Canvas ring(128, 128);
    ring.stroke(circlePath({64, 64}, 58), Color::white(), {8});
    s.add("set_ring", ring, 32);
    Canvas heart(64, 64);
    Path h;
    h.moveTo({32, 58}).cubicTo({4, 38}, {2, 14}, {18, 10}).cubicTo({26, 8}, {32, 16}, {32, 20});
    h.cubicTo({32, 16}, {38, 8}, {46, 10}).cubicTo({62, 14}, {60, 38}, {32, 58}).close();
    heart.fill(h, Color::white());
    s.add("set_heart", heart, 64);

    // Lanterns of the autumn look: a glowing body under a cap.
    struct Lantern { const char* name; Color colour; int size; };
    for (const Lantern& l : {Lantern{"sprite_halloween_lantern_blue", {0.35f, 0.6f, 1}, 64},
                             Lantern{"sprite_halloween_lantern_yellow", {1, 0.82f, 0.3f}, 64},
                             Lantern{"sprite_halloween_lantern_red", {1, 0.38f, 0.3f}, 64},
                             Lantern{"sprite_halloween_lantern_small", {1, 0.6f, 0.25f}, 48},
                             Lantern{"sprite_halloween_lantern_big", {1, 0.6f, 0.25f}, 96}}) {
        float k = l.size / 64.0f;
        Canvas c(l.size, l.size);
        Path body;
        body.addEllipse({32 * k, 38 * k}, 20 * k, 18 * k);
        c.fill(body, Paint::radial({28 * k, 34 * k}, 24 * k, {{0, Color(1, 1, 0.85f)}, {1, l.colour}}));
        Path cap;
        cap.addRoundedRect(22 * k, 14 * k, 20 * k, 8 * k, 2 * k);
        c.fill(cap, Color(0.2f, 0.2f, 0.24f));
        c.stroke(arcPath({32 * k, 14 * k}, 8 * k, kPi, 2 * kPi), Color(0.2f, 0.2f, 0.24f), {3 * k});
        s.add(l.name, c, 100, 0.5f, 0.8f);
    }
    // The lanterns of the rest of the year: paper lanterns, ribbed, between two
    // gold rims; "lanterns_2" is the big one (the autumn look swaps it for the big pumpkin).
    for (const Lantern& l : {Lantern{"sprite_lanterns_1", {0.86f, 0.2f, 0.18f}, 48},
                             Lantern{"sprite_lanterns_2", {0.86f, 0.2f, 0.18f}, 96}}) {
        float k = l.size / 64.0f;
        Canvas c(l.size, l.size);
        Path body;
        body.addRoundedRect(14 * k, 20 * k, 36 * k, 36 * k, 14 * k);
        c.fill(body, Paint::radial({30 * k, 36 * k}, 26 * k, {{0, Color(1, 0.85f, 0.55f)}, {1, l.colour}}));
        for (float y : {30.0f, 38.0f, 46.0f})
            c.stroke(polyline({{16 * k, y * k}, {48 * k, y * k}}), Color(0.55f, 0.1f, 0.08f, 0.6f), {1.5f * k});
        const Color gold(0.95f, 0.75f, 0.3f);
        Path rims;
        rims.addRoundedRect(22 * k, 15 * k, 20 * k, 6 * k, 2 * k).addRoundedRect(22 * k, 55 * k, 20 * k, 5 * k, 2 * k);
        c.fill(rims, gold);
        c.stroke(polyline({{32 * k, 4 * k}, {32 * k, 15 * k}}), gold, {2 * k});
        s.add(l.name, c, 100, 0.5f, 0.8f);
    }
}

void drawMediaIcons(Sheet& s) {
    auto add = [&](const char* name, const Icon& icon) {
        Canvas c(64, 64);
        paintIcon(c, icon, Color::white());
        s.add(std::string("CLS/MediaIcons/") + name, c, 100);
    };
    {  // video: a rounded screen with a play mark cut out
        Path p;
        p.addRoundedRect(4, 14, 56, 36, 10);
        p.addPolygon({{27, 23}, {41, 32}, {27, 41}});
        add("youtube", {fillShape(p, FillRule::EvenOdd)});
    }
    {  // streaming: a disc with three sound arcs cut out
        Icon i{fillShape(circlePath({32, 32}, 28))};
        Canvas c(64, 64);
        paintIcon(c, i, Color::white());
        c.setBlendMode(BlendMode::DestinationOut);
        c.stroke(arcPath({32, 60}, 34, -kPi * 0.78f, -kPi * 0.22f), Color::white(), {5, LineCap::Round});
        c.stroke(arcPath({32, 62}, 26, -kPi * 0.75f, -kPi * 0.25f), Color::white(), {4.5f, LineCap::Round});
        c.stroke(arcPath({32, 64}, 18, -kPi * 0.72f, -kPi * 0.28f), Color::white(), {4, LineCap::Round});
        s.add("CLS/MediaIcons/spotify", c, 100);
    }
    add("bandcamp", {fillShape(polyline({{4, 46}, {20, 18}, {60, 18}, {44, 46}}, true))});
    {  // short posts: a speech bubble
        Path p;
        p.addRoundedRect(6, 10, 52, 34, 12);
        Icon i{fillShape(p), fillShape(polyline({{16, 40}, {14, 56}, {30, 42}}, true))};
        add("twitter", i);
    }
    {  // audio sharing: a cloud
        Path p;
        p.addCircle({22, 38}, 12).addCircle({36, 30}, 16).addCircle({48, 40}, 10);
        p.addRoundedRect(10, 38, 48, 12, 6);
        add("soundcloud", {fillShape(p)});
    }
    {  // any other link: two chain links
        Path a, b;
        a.addRoundedRect(6, 22, 30, 20, 10);
        b.addRoundedRect(28, 22, 30, 20, 10);
        add("link_white", {strokeShape(a, 6), strokeShape(b, 6)});
    }
}

}  // namespace art
