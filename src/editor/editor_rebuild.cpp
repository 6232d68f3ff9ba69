// A path rebuild that keeps the floors an edit left alone. A path edit
// changes a floor or two, and an undo or redo puts a whole level back whose
// step changed as few: remaking every floor of a long level would cost more
// than loading it. The
// floors before the first changed letter and after the last one stay (laid
// out again by the path maker, which moves them where the new path puts
// them); the rest are made new. The result is the chain a full rebuild makes.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "editor/editor_input.h"
#include "editor/editor_overlays.h"
#include "editor/scn_editor.h"
#include "platform/core/gameobject.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace zt::platform;

namespace {

// The letters of a path string, one piece per floor after floor 0 (its
// letter and the modifiers after it), as the path maker reads them.
std::vector<std::string_view> floorPieces(const std::string& path) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t start = i++;
        while (i < path.size() && !(path[i] != 0 && std::strchr(scrLevelMaker::kFloorLetters, path[i]))) ++i;
        out.emplace_back(path.data() + start, i - start);
    }
    return out;
}

}  // namespace

std::vector<int> scnEditor::FloorsKeptBetween(const std::string& before, const std::string& now) {
    const auto a = floorPieces(before), b = floorPieces(now);
    const size_t na = a.size() + 1, nb = b.size() + 1;  // floors, with floor 0
    size_t same = 0;
    while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
    size_t tail = 0;
    while (tail < a.size() - same && tail < b.size() - same && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    std::vector<int> out(nb, -1);
    // Floor k is built from piece k - 1; the first and the last floor of
    // either chain are always made new.
    for (size_t k = 1; k + 1 < nb; ++k) {
        size_t from = 0;
        if (k <= same) from = k;
        else if (k - 1 >= b.size() - tail) from = k + na - nb;
        else continue;
        if (from >= 1 && from + 1 < na) out[k] = int(from);
    }
    return out;
}

void scnEditor::LetGoOfFloors() {
    // As if the floors had gone: the handles read as empty, what the editor
    // drew on them and its colour animations of their tiles go.
    StopSelectionPulse();
    if (overlays) {
        for (const auto& h : overlays->flashedTiles)
            if (SpriteRenderer* tile = h.get()) Tweens::kill(tile);
        overlays->flashedTiles.clear();
        overlays->flashedPruneAt = 64;
        for (auto* list : {&overlays->indicators, &overlays->floorNumGOs}) {
            for (const auto& h : *list)
                if (GameObject* go = h.get()) GameObject::destroyImmediate(go);
            list->clear();
        }
    }
    selectedFloor = {};
    for (auto& h : multiSelectedFloors) h = {};
    multiSelectPoint = {};
    lastSelectedFloor = {};
    if (pointer)
        for (auto& h : pointer->previouslyFoundObjects) h = {};
}

void scnEditor::RemakePathFrom(const std::string& before) {
    CustomLevel* c = customLevel();
    scrLevelMaker* maker = c ? c->levelMaker.get() : nullptr;
    if (!maker) maker = scrLevelMaker::instance();
    // The chain on screen must be the one `before` makes; else everything is made new.
    if (maker && maker->floorCount() == int(floorPieces(before).size()) + 1) {
        maker->floorsToKeep = FloorsKeptBetween(before, levelData().pathData);
        LetGoOfFloors();
    }
    RemakePath();
}

void scnEditor::RemakeChangedPath() {
    CustomLevel* c = customLevel();
    scrLevelMaker* maker = c ? c->levelMaker.get() : nullptr;
    if (!maker) maker = scrLevelMaker::instance();
    if (maker) RemakePathFrom(std::string(maker->leveldata));
    else RemakePath();
}

}  // namespace zt
