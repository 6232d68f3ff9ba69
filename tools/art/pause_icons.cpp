// The pause menu's button icons and the corner pause button: white marks on a
// 96-pixel square, tinted by the button that shows them.
#include <cmath>

#include "art.h"

namespace art {

namespace {

constexpr int kSize = 96;
constexpr float kPpu = 100;

Canvas paint(const Icon& icon) {
    Canvas c(kSize, kSize);
    paintIcon(c, icon, Color(1, 1, 1));
    return c;
}

Path triangle(float x0, float x1, float cy, float h) { return polyline({{x0, cy - h / 2}, {x1, cy}, {x0, cy + h / 2}}, true); }

Path bar(float x, float cy, float w, float h) {
    Path p;
    p.addRoundedRect(x - w / 2, cy - h / 2, w, h, w / 2);
    return p;
}

Icon play() { return {fillShape(triangle(32, 72, 48, 48))}; }

Icon pause() { return {fillShape(bar(36, 48, 14, 46)), fillShape(bar(60, 48, 14, 46))}; }

// A bar and a triangle pointing at it (back to the start) or away (on to the next).
Icon skip(bool forward) {
    if (forward) return {fillShape(triangle(24, 62, 48, 44)), fillShape(bar(68, 48, 10, 44))};
    return {fillShape(bar(28, 48, 10, 44)), fillShape(triangle(72, 34, 48, 44))};
}

Icon gear() {
    Path teeth;
    const int n = 8;
    std::vector<Vec2> pts;
    for (int k = 0; k < n * 4; ++k) {
        const float a = float(k) * kPi * 2 / float(n * 4);
        const float r = (k % 4 == 0 || k % 4 == 1) ? 36.0f : 27.0f;
        pts.push_back(Vec2{48, 48} + Vec2{std::cos(a), std::sin(a)} * r);
    }
    teeth.addPolygon(pts);
    teeth.addCircle({48, 48}, 11);  // the axle's hole, cut by the even-odd rule
    return {fillShape(teeth, FillRule::EvenOdd)};
}

// A metronome: the calibration's tap to the beat.
Icon metronome() {
    Path body = polyline({{30, 80}, {40, 16}, {56, 16}, {66, 80}}, true);
    Icon i{strokeShape(body, 7)};
    i.push_back(strokeShape(polyline({{48, 70}, {66, 26}}), 6));
    i.push_back(fillShape(circlePath({62, 36}, 6)));
    return i;
}

// A folder with a plus: open another level.
Icon openLevel() {
    Path folder = polyline({{14, 28}, {36, 28}, {42, 36}, {82, 36}, {82, 78}, {14, 78}}, true);
    Icon i{strokeShape(folder, 7)};
    i.push_back(strokeShape(polyline({{48, 46}, {48, 70}}), 7));
    i.push_back(strokeShape(polyline({{36, 58}, {60, 58}}), 7));
    return i;
}

// A pencil over a tile: the level editor.
Icon pencil() {
    Icon i{strokeShape(polyline({{16, 62}, {50, 62}, {50, 82}, {16, 82}}, true), 6)};
    Path body = polyline({{40, 60}, {72, 20}, {84, 30}, {52, 70}}, true);
    i.push_back(fillShape(body));
    i.push_back(fillShape(polyline({{40, 60}, {52, 70}, {34, 76}}, true)));
    return i;
}

// A door with an arrow leaving through it: quit to the menu.
Icon quit() {
    Icon i{strokeShape(polyline({{46, 20}, {20, 20}, {20, 76}, {46, 76}}), 7)};
    i.push_back(strokeShape(polyline({{36, 48}, {66, 48}}), 7));
    i.push_back(fillShape(arrowHead({82, 48}, {1, 0}, 20, 14)));
    return i;
}

// Slower and faster in a speed trial: a tortoise-like single and a double chevron.
Icon chevrons(int n, bool forward) {
    Icon i;
    const float gap = 18, x0 = 48 - gap * float(n - 1) / 2;
    for (int k = 0; k < n; ++k) {
        const float cx = x0 + gap * float(k), d = forward ? 1.0f : -1.0f;
        i.push_back(strokeShape(polyline({{cx - 10 * d, 26}, {cx + 10 * d, 48}, {cx - 10 * d, 70}}), 8));
    }
    return i;
}

}  // namespace

void drawPauseIcons(Sheet& s) {
    s.add("pause_continue", paint(play()), kPpu);
    s.add("pause_pause", paint(pause()), kPpu);
    s.add("pause_previous", paint(skip(false)), kPpu);
    s.add("pause_next", paint(skip(true)), kPpu);
    s.add("pause_slower", paint(chevrons(1, false)), kPpu);
    s.add("pause_faster", paint(chevrons(2, true)), kPpu);
    s.add("pause_settings", paint(gear()), kPpu);
    s.add("pause_calibration", paint(metronome()), kPpu);
    s.add("pause_loadLevel", paint(openLevel()), kPpu);
    s.add("pause_levelEditor", paint(pencil()), kPpu);
    s.add("pause_quit", paint(quit()), kPpu);
}

}  // namespace art
