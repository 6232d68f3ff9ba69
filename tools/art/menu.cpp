// Faces of the level buttons in the world menus: blank, locked, crown worlds
// and the boss level of every world ("boss" + world key, and "_locked").
#include <cmath>

#include "art.h"

namespace art {

namespace {

const char* const kWorlds[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                               "B", "XF", "XO", "XC", "XH", "PA", "XT", "XR"};

Canvas face(const Icon* mark, bool locked, bool boss) {
    Canvas c(128, 128);
    Path p;
    if (boss) {
        std::vector<Vec2> hex;
        for (int k = 0; k < 6; ++k) {
            float a = kPi / 6 + k * kPi / 3;
            hex.push_back(Vec2{64, 64} + Vec2{std::cos(a), std::sin(a)} * 60);
        }
        p.addPolygon(hex);
    } else {
        p.addRoundedRect(6, 6, 116, 116, 22);
    }
    c.fill(p, Color(1, 1, 1, locked ? 0.45f : 1));
    c.stroke(p, Color(0.8f, 0.8f, 0.8f), {5});
    // Marks are cut out of the face so they take the background's colour.
    c.setBlendMode(BlendMode::DestinationOut);
    if (mark) paintIcon(c, *mark, Color(0, 0, 0, 0.8f));
    if (locked) paintIcon(c, padlock({64, 66}, 52), Color(0, 0, 0, 0.85f));
    return c;
}

}  // namespace

void drawMenu(Sheet& s) {
    Icon cr = crown({64, 60}, 56);
    s.add("submenu_blank", face(nullptr, false, false), 100);
    s.add("submenu_blank_locked", face(nullptr, true, false), 100);
    s.add("submenu_blank_crown2", face(&cr, false, false), 100);
    Icon small = crown({64, 30}, 34);
    s.add("submenu_blank_crown_locked", face(&small, true, false), 100);
    Path st;
    st.addStar({64, 66}, 5, 36, 15);
    Icon star{fillShape(st)};
    for (const char* w : kWorlds) {
        s.add(std::string("boss") + w, face(&star, false, true), 100);
        s.add(std::string("boss") + w + "_locked", face(nullptr, true, true), 100);
    }
}

}  // namespace art
