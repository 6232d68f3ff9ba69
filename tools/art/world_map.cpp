// The level select's props: lanterns, the padlock over locked portals, arrow
// buttons, sky clouds, the speed-trial stopwatch and the hidden worlds' pig,
// glitch, rose and hare. White unless the thing has colours of its own.
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Paints each prop from plain shapes on a canvas of its own and gathers the results on the sheet.
// The painters share no state and can run in any order, but inside one the order of fills matters:
// later shapes cover earlier ones, which is how ears, stems and trunks get tucked behind the part
// they grow from. drawWorldMap calls them all and is the way out of the unnamed namespace, so a
// new prop must be added there to reach the sheet.
Canvas lantern() {
    Canvas c(96, 128);
    Path cap;
    cap.addRoundedRect(30, 8, 36, 14, 5);
    c.fill(cap, Color(1, 1, 1));
    Path body;
    body.addRoundedRect(18, 24, 60, 80, 22);
    c.fill(body, Color(1, 1, 1));
    Path base;
    base.addRoundedRect(28, 104, 40, 14, 5);
    c.fill(base, Color(1, 1, 1));
    // The flame is cut out so the lantern's tint glows around it.
    c.setBlendMode(BlendMode::DestinationOut);
    Path flame;
    flame.moveTo({48, 44}).cubicTo({62, 62}, {60, 86}, {48, 88}).cubicTo({36, 86}, {34, 62}, {48, 44}).close();
    // This blend mode looks only at the source's alpha, so the black is irrelevant: 0.55 leaves
    // the body at 0.45 of its opacity there, not a full hole.
    c.fill(flame, Color(0, 0, 0, 0.55f));
    return c;
}

Canvas padlockSprite() {
    Canvas c(128, 128);
    paintIcon(c, padlock({64, 64}, 112), Color(1, 1, 1));
    return c;
}

Canvas arrow() {
    Canvas c(96, 96);
    // The round caps and join add half the stroke width, 7, so the ink spans x from 23 to 75.
    Path p = polyline({{30, 14}, {68, 48}, {30, 82}});
    c.stroke(p, Color(1, 1, 1), {14, LineCap::Round, LineJoin::Round});
    return c;
}

Canvas cloud() {
    Canvas c(160, 112);
    Path p;
    // The slab ends at y = 98, just below the puffs' lowest point of 96, which gives the cloud a
    // flat underside.
    p.addCircle({52, 66}, 30).addCircle({88, 50}, 38).addCircle({120, 70}, 26).addRoundedRect(24, 66, 120, 32, 16);
    c.fill(p, Color(1, 1, 1));
    return c;
}

Canvas gradient() {
    Canvas c(8, 256);
    Path p;
    p.addRoundedRect(0, 0, 8, 256, 0);
    // Both stops are white and only the alpha falls, so a tint keeps its hue through the fade.
    c.fill(p, Paint::linear({0, 0}, {0, 256}, {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}}));
    return c;
}

Canvas stopwatch() {
    Canvas c(128, 128);
    Path ring = circlePath({64, 72}, 44);
    // Half the stroke lies outside the radius: 44 + 6 = 50 puts the ring's top at y = 22, exactly
    // where the crown's lower edge ends.
    c.stroke(ring, Color(1, 1, 1), {12});
    Path crownTop;
    crownTop.addRoundedRect(50, 6, 28, 16, 5);
    c.fill(crownTop, Color(1, 1, 1));
    Path hand = polyline({{64, 72}, {64, 44}});
    c.stroke(hand, Color(1, 1, 1), {10, LineCap::Round});
    Path hand2 = polyline({{64, 72}, {84, 84}});
    c.stroke(hand2, Color(1, 1, 1), {10, LineCap::Round});
    return c;
}

Canvas pig() {
    Canvas c(160, 128);
    const Color pink(1, 0.72f, 0.78f), dark(0.75f, 0.36f, 0.46f);
    Path ears;
    ears.addPolygon({{40, 34}, {52, 6}, {66, 30}});
    ears.addPolygon({{94, 30}, {108, 6}, {120, 34}});
    // Filled before the body, whose ellipse rises to y = 24 and overlaps the ears' lower ends;
    // filled later they would lie on the face.
    c.fill(ears, dark);
    Path body;
    body.addEllipse({80, 70}, 58, 46);
    c.fill(body, pink);
    Path snout;
    snout.addEllipse({80, 82}, 20, 14);
    c.fill(snout, dark);
    Path holes;
    holes.addCircle({73, 82}, 4).addCircle({87, 82}, 4);
    c.fill(holes, Color(0.35f, 0.12f, 0.2f));
    Path eyes;
    eyes.addCircle({60, 58}, 6).addCircle({100, 58}, 6);
    c.fill(eyes, Color(0.15f, 0.1f, 0.15f));
    return c;
}

Canvas glitch() {
    Canvas c(128, 128);
    const Color cols[] = {Color(0.1f, 1, 0.9f), Color(1, 0.2f, 0.8f), Color(1, 1, 1)};
    for (int k = 0; k < 7; ++k) {
        Path bar;
        // The multiply-and-modulo steps scatter the bars but give the same picture every run. For
        // k = 1, x is 10 + 37 = 47 and w is 60 + 3 = 63, ending at 110, inside the 128 canvas.
        // Rows are 15 apart and 10 tall, leaving gaps of 5.
        const float y = 14 + k * 15, x = 10 + float((k * 37) % 40), w = 60 + float((k * 53) % 50);
        bar.addRoundedRect(x, y, w, 10, 2);
        c.fill(bar, cols[k % 3]);
    }
    return c;
}

Canvas rose() {
    Canvas c(96, 128);
    Path stem = polyline({{48, 60}, {46, 120}});
    c.stroke(stem, Color(0.2f, 0.6f, 0.25f), {7, LineCap::Round});
    Path leaf;
    leaf.moveTo({47, 96}).cubicTo({62, 80}, {78, 88}, {74, 96}).cubicTo({66, 104}, {54, 100}, {47, 96}).close();
    c.fill(leaf, Color(0.25f, 0.7f, 0.3f));
    Path bloom;
    // Reaches down to y = 68, hiding the stem's top end at 60.
    bloom.addCircle({48, 40}, 28);
    c.fill(bloom, Color(0.86f, 0.12f, 0.25f));
    Path swirl = arcPath({48, 40}, 14, 0.5f, 5.5f);
    c.stroke(swirl, Color(0.55f, 0.05f, 0.15f), {5, LineCap::Round});
    return c;
}

Canvas hare() {
    Canvas c(128, 160);
    const Color fur(0.93f, 0.9f, 0.86f), inner(1, 0.75f, 0.8f);
    Path ears;
    ears.addEllipse({48, 40}, 12, 36).addEllipse({80, 40}, 12, 36);
    c.fill(ears, fur);
    Path innerEars;
    innerEars.addEllipse({48, 42}, 5, 26).addEllipse({80, 42}, 5, 26);
    c.fill(innerEars, inner);
    // Painted after both ear layers: the inner ears run down to y = 68, and the head's edge there,
    // at about 65, cuts them off.
    Path head;
    head.addEllipse({64, 100}, 42, 38);
    c.fill(head, fur);
    Path eyes;
    eyes.addCircle({50, 94}, 5).addCircle({78, 94}, 5);
    c.fill(eyes, Color(0.15f, 0.1f, 0.12f));
    Path nose;
    nose.addCircle({64, 108}, 5);
    c.fill(nose, inner);
    return c;
}

Canvas tree() {
    Canvas c(96, 128);
    Path trunk;
    // Starts at y = 78 while the crown's big circle reaches 80, so the overlap leaves no gap
    // between them.
    trunk.addRoundedRect(40, 78, 16, 46, 4);
    c.fill(trunk, Color(0.5f, 0.33f, 0.2f));
    Path crown;
    crown.addCircle({48, 46}, 34).addCircle({28, 62}, 20).addCircle({68, 62}, 20);
    c.fill(crown, Color(0.3f, 0.68f, 0.38f));
    return c;
}

}  // namespace

void drawWorldMap(Sheet& s) {
    s.add("menu_lantern", lantern(), 160);
    s.add("menu_padlock", padlockSprite(), 110);
    s.add("menu_arrow", arrow(), 100);
    s.add("menu_cloud", cloud(), 80);
    s.add("menu_gradient", gradient(), 16);
    s.add("menu_stopwatch", stopwatch(), 100);
    s.add("menu_pig", pig(), 100);
    s.add("menu_glitch", glitch(), 100);
    s.add("menu_rose", rose(), 110);
    s.add("menu_hare", hare(), 100);
    s.add("menu_tree", tree(), 100);
}

}  // namespace art
