// Path editing: inserting a floor by its letter (or taking the selected one
// away when the letter points back the way the path came), deleting floors,
// flipping and rotating letters. Floor objects die with every rebuild, so the
// operations keep indices, never floors, across RemakePath.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_misc.h"
#include "editor/scn_editor.h"
#include "levels/custom_level.h"

namespace zt {

using namespace zt::platform;

namespace {

// Edits the path as a string of letters and rebuilds the floors from it. The letter at index i
// lays floor i + 1, and floor 0 has no letter, which explains the offsets by one and the special
// handling of 0. Inserting or deleting a letter also renumbers the events behind it. These
// operations call SaveState before raising changingState, lower it at the end, and may nest. Batch
// edits hold back the rebuild until their last step, while flips and rotations swap letters in
// place and leave events alone.
bool approximately(double a, double b) {
    const double tolerance =
        std::max(1e-6 * std::max(std::fabs(a), std::fabs(b)), 8.0 * std::numeric_limits<float>::min());
    return std::fabs(a - b) < tolerance;
}

bool isRelativeTurn(char c) { return c == '5' || c == '6' || c == '7' || c == '8'; }

}  // namespace

bool scnEditor::IsDecorationEvent(const LevelEvent& e) { return e.eventType == LevelEventType::AddDecoration; }

// An index outside the path gives null, so callers can look up a floor after a rebuild without
// checking the range first.
scrFloor* scnEditor::FloorAt(int index) const {
    const FloorList& fl = floors();
    return index >= 0 && index < int(fl.size()) ? fl[size_t(index)].get() : nullptr;
}

// Degrees counterclockwise from screen-right of the way back from `floor`.
double scnEditor::OppositeAngle(const scrFloor& floor) {
    // Turns radians clockwise from up into degrees counterclockwise from right; 450 is 90 plus a
    // full turn, which keeps ordinary angles positive. An entry angle of 3 pi/2 gives 450 - 270 =
    // 180, to the left.
    return std::fmod(std::fabs(450.0 - floor.entryangle * 57.29578), 360.0);
}

bool scnEditor::FloorPointsBackwards(char floorType) const {
    if (isRelativeTurn(floorType)) return false;
    const scrFloor* f = selectedFloor.get();
    if (!f) return false;
    // Folded below 360 to match the range of OppositeAngle.
    const double letter = std::fmod(double(scrLevelMaker::GetAngleFromFloorCharDirection(floorType)), 360.0);
    return approximately(letter, OppositeAngle(*f));
}

// Events on the given floor itself stay; only those on later floors move.
void scnEditor::ShiftEventsAfter(int floor, int by) {
    for (auto& e : events())
        if (e && e->floor > floor) {
            e->floor += by;
            if (IsDecorationEvent(*e)) refreshDecSprites = true;
        }
}

void scnEditor::CreateFloor(char floorType, bool pulseFloorButtons, bool fullSpin) {
    scrFloor* sel = selectedFloor.get();
    if (!sel || (fullSpin && sel->seqID == 0)) return;
    SaveState(true, false);
    ++changingState;
    const int k = sel->seqID;
    const double moved = scrMisc::GetAngleMoved(sel->entryangle, sel->exitangle, !sel->isCCW);
    const bool fullCircle = std::fabs(moved - 2 * M_PI) < 0.001;
    const bool straightBack = std::fabs(sel->entryangle - sel->exitangle) < 0.001;
    // A letter pointing back normally removes the selected floor. If that floor already turns a
    // full circle or leaves the way it was entered, the letter is added instead, and a full spin
    // also adds.
    const bool remove = !fullCircle && !straightBack && FloorPointsBackwards(floorType) && !fullSpin;
    if (!remove) {
        std::string& path = levelData().pathData;
        ShiftEventsAfter(k, 1);
        // Index k is just behind the selected floor's own letter, so the new letter becomes floor
        // k + 1. With floor 3 selected, the old floor 4 becomes 5, and its events were moved along
        // above.
        path.insert(path.begin() + std::min(k, int(path.size())), floorType);
        RemakeChangedPath();
        if (scrFloor* f = FloorAt(k + 1)) {
            SelectFloor(f, true);
            MoveCameraToFloor(f);
        }
        if (pulseFloorButtons) PulseFloorButton(floorType);
    } else if (k > 0) {
        if (DeleteFloor(k, true))
            if (scrFloor* f = FloorAt(k - 1)) SelectFloor(f, true);
        MoveCameraToFloor(FloorAt(k - 1));
    }
    --changingState;
}

bool scnEditor::DeleteFloor(int sequenceIndex, bool remakePath) {
    SaveState(true, false);
    ++changingState;
    std::string& path = levelData().pathData;
    // Floor 0 and indices past the end fail here, leaving path and events unchanged.
    // DeleteMultiSelection depends on the false result.
    const bool ok = sequenceIndex - 1 >= 0 && sequenceIndex - 1 < int(path.size());
    if (ok) {
        // Removal has to come before the shift. When floor 3 goes, the events of floor 4 become
        // those of 3, and the opposite order would remove them too.
        RemoveEventsOnFloor(sequenceIndex);
        ShiftEventsAfter(sequenceIndex, -1);
        path.erase(path.begin() + (sequenceIndex - 1));
        if (remakePath) RemakeChangedPath();
    }
    UpdateSelectedFloor();
    --changingState;
    return ok;
}

void scnEditor::DeleteMultiSelection(bool backspace) {
    if (multiSelectedFloors.empty()) return;
    SaveState(true, false);
    ++changingState;
    // The indices are copied before the selection is cleared, as they come from it.
    const std::vector<int> sel = SelectedFloorIndices();
    int start = sel.front(), end = sel.back();
    ClearMultiSelection();
    // Each deletion slides later floors down, so start stays and end shrinks. For 2 to 4, floor 2
    // is deleted twice here and once more below with the rebuild. Floor 0 can't be deleted, so
    // start steps past it.
    while (start < end) {
        if (DeleteFloor(start, false)) --end;
        else ++start;
    }
    DeleteFloor(start, true);
    const int count = int(floors().size());
    // start now names the floor that followed the deleted range. Backspace, or having no such
    // floor, selects the one before.
    const int next = backspace || start >= count ? start - 1 : start;
    if (scrFloor* f = FloorAt(std::clamp(next, 0, count - 1))) SelectFloor(f, true);
    --changingState;
}

void scnEditor::DeleteSubsequentFloors() {
    scrFloor* sel = selectedFloor.get();
    if (!sel) return;
    SaveState(true, false);
    ++changingState;
    const int k = sel->seqID;
    // Floor k + 1 is deleted repeatedly as the path shortens, and only the final deletion
    // rebuilds.
    while (k + 1 <= int(levelData().pathData.size())) {
        const bool last = k + 1 == int(levelData().pathData.size());
        DeleteFloor(k + 1, last);
    }
    if (scrFloor* f = FloorAt(k)) SelectFloor(f, true);
    --changingState;
}

void scnEditor::DeletePrecedingFloors() {
    scrFloor* sel = selectedFloor.get();
    if (!sel) return;
    SaveState(true, false);
    ++changingState;
    const int k = sel->seqID;
    if (k != 0) {
        // Deleting floor 1 k times removes floors 1 to k, the selected one included, so the
        // selection moves to floor 0.
        for (int i = 0; i < k; ++i) DeleteFloor(1, i == k - 1);
        if (scrFloor* f = FloorAt(0)) SelectFloor(f, true);
    }
    --changingState;
}

// With remakePath false only the letter changes, and the caller must rebuild before the floors
// show it.
void scnEditor::ReplaceLetter(scrFloor* floor, char (*change)(char), bool remakePath) {
    if (!floor || floor->seqID == 0) return;
    const int index = floor->seqID;
    std::string& path = levelData().pathData;
    if (index - 1 >= int(path.size())) return;
    path[size_t(index - 1)] = change(path[size_t(index - 1)]);
    if (!remakePath) return;
    RemakeChangedPath();
    if (scrFloor* f = FloorAt(index)) SelectFloor(f, true);
}

void scnEditor::ChangeSelectionLetters(char (*change)(char)) {
    const std::vector<int> sel = SelectedFloorIndices();
    // A range that includes floor 0 is refused as a whole, because that floor has no letter to
    // change.
    if (multiSelectedFloors.empty() || sel.empty() || sel.front() == 0) return;
    const int first = sel.front(), last = sel.back();
    // Kept as an index, since the rebuild destroys the anchor floor; it is looked up again once
    // the range is reselected.
    const int anchor = multiSelectPoint ? multiSelectPoint->seqID : first;
    for (int i = first; i <= last; ++i) ReplaceLetter(FloorAt(i), change, false);
    RemakeChangedPath();
    MultiSelectFloors(FloorAt(first), FloorAt(last), false);
    multiSelectPoint = FloorAt(anchor);
}

namespace {
// These wrappers fix the extra arguments, because ReplaceLetter takes a plain function from letter
// to letter.
char hFlip(char c) { return scrLevelMaker::GetHFlippedDirection(c); }
char vFlip(char c) { return scrLevelMaker::GetVFlippedDirection(c); }
char rotCW(char c) { return scrLevelMaker::GetRotDirection(c, true); }
char rotCCW(char c) { return scrLevelMaker::GetRotDirection(c, false); }
// Applies the clockwise step twice.
char rot180(char c) { return scrLevelMaker::GetRotDirection(scrLevelMaker::GetRotDirection(c, true), true); }
}  // namespace

void scnEditor::FlipFloor(scrFloor* floor, bool horizontal, bool remakePath) {
    ReplaceLetter(floor, horizontal ? hFlip : vFlip, remakePath);
}
void scnEditor::FlipSelection(bool horizontal) { ChangeSelectionLetters(horizontal ? hFlip : vFlip); }
void scnEditor::RotateFloor(scrFloor* floor, bool CW, bool remakePath) {
    ReplaceLetter(floor, CW ? rotCW : rotCCW, remakePath);
}
void scnEditor::RotateSelection(bool CW) { ChangeSelectionLetters(CW ? rotCW : rotCCW); }
void scnEditor::RotateFloor180(scrFloor* floor, bool remakePath) { ReplaceLetter(floor, rot180, remakePath); }
void scnEditor::RotateSelection180() { ChangeSelectionLetters(rot180); }

char scnEditor::OppositeLetter(char letter) { return rot180(letter); }

}  // namespace zt
