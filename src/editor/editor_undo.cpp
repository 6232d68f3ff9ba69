// Undo and redo by whole-level snapshots: each step holds a complete copy of
// the level, the selected floors and the page each inspector showed. Steps
// are never compared or merged; the undo list keeps the newest 100. Putting a
// step back remakes only the floors whose letters it changes (editor_rebuild.cpp).
#include "core/scr_floor.h"
#include "editor/scn_editor.h"
#include "platform/core/log.h"

namespace zt {

using namespace zt::platform;

scnEditor::LevelState scnEditor::currentState(bool onlySelection) const {
    LevelState s;
    s.selectedFloors = SelectedFloorIndices();
    if (!onlySelection) s.data = std::make_unique<LevelData>(levelData().Copy());
    s.settingsEventType = settingsPanelEventType;
    s.floorEventType = levelEventsPanelEventType;
    return s;
}

void scnEditor::SaveState(bool clearRedo, bool onlySelectionChanged) {
    if (changingState > 0 || savingState || !initialized) return;
    savingState = true;
    undoStates.push_back(currentState(onlySelectionChanged));
    if (clearRedo) redoStates.clear();
    if (int(undoStates.size()) > MaxUndoSteps) undoStates.erase(undoStates.begin());
    savingState = false;
}

void scnEditor::Undo() {
    Log::dev("UNDOOO");
    UndoOrRedo(false);
}

void scnEditor::Redo() {
    Log::dev("REDOOOO");
    UndoOrRedo(true);
}

void scnEditor::UndoOrRedo(bool redo) {
    if (changingState > 0) return;
    std::vector<LevelState>& source = redo ? redoStates : undoStates;
    if (source.empty()) return;
    // The state as it is now goes on the other list, so the opposite step
    // comes back to it. An undo puts it straight on the redo list: going by
    // the undo list first would push the oldest step out of a full list.
    if (redo) {
        SaveState(false, false);
    } else if (!savingState && initialized) {
        redoStates.push_back(currentState(false));
    }
    ++changingState;
    LevelState state = std::move(source.back());
    source.pop_back();
    if (state.data) {
        std::string before = levelData().pathData;
        if (CustomLevel* c = customLevel()) {
            c->levelData = std::move(*state.data);
            Log::dev(c->levelData.pathData);
        }
        // A step changes a floor or two: the floors it left alone stay.
        RemakePathFrom(before);
    }
    const FloorList& fl = floors();
    auto floorAt = [&](int i) -> scrFloor* { return i >= 0 && i < int(fl.size()) ? fl[size_t(i)].get() : nullptr; };
    if (state.selectedFloors.size() > 1) {
        MultiSelectFloors(floorAt(state.selectedFloors.front()), floorAt(state.selectedFloors.back()), false);
    } else if (state.selectedFloors.size() == 1 && floorAt(state.selectedFloors.front())) {
        SelectFloor(floorAt(state.selectedFloors.front()), true);
        ShowFloorEventsPage(state.floorEventType);
    } else {
        DeselectFloors();
    }
    ShowSettingsPage(state.settingsEventType);
    --changingState;
}

}  // namespace zt
