// Typing the path: one path letter per key, inserted after the selected floor.
#include <array>
#include <utility>

#include "core/scr_floor.h"
#include "editor/scn_editor.h"
#include "platform/input/input.h"

namespace zt {

using namespace zt::platform;

void scnEditor::CreateFloor(char letter) {
    CustomLevel* c = customLevel();
    if (!c) return;
    SaveState(true, false);
    ++changingState;
    std::string& path = c->levelData.pathData;
    const std::vector<int> sel = SelectedFloorIndices();
    // Floor k + 1 is made by letter k: a floor after floor k is the letter at k.
    const int at = sel.empty() ? int(path.size()) : std::min(sel.back(), int(path.size()));
    path.insert(path.begin() + at, letter);
    for (auto& e : c->levelData.levelEvents)
        if (e && e->floor > at) e->floor += 1;
    RemakePath();
    const FloorList& fl = floors();
    if (at + 1 < int(fl.size())) SelectFloor(fl[size_t(at + 1)].get(), true);
    --changingState;
}

void scnEditor::handlePathKeys() {
    static constexpr std::array<std::pair<Key, char>, 8> keys{{{Key::D, 'R'},
                                                               {Key::W, 'U'},
                                                               {Key::A, 'L'},
                                                               {Key::S, 'D'},
                                                               {Key::E, 'E'},
                                                               {Key::Q, 'Q'},
                                                               {Key::Z, 'Z'},
                                                               {Key::C, 'C'}}};
    for (auto [key, letter] : keys)
        if (Input::getKeyDown(key)) {
            CreateFloor(letter);
            return;
        }
}

}  // namespace zt
