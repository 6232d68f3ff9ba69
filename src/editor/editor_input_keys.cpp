// The editor's keyboard in edit mode: four modifier states (none, shift,
// control, control and shift), each a block where the first key down acts,
// then the path letters when control is not held.
#include <algorithm>
#include <array>

#include "core/scr_camera.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "editor/editor_overlays.h"
#include "editor/editor_utils.h"
#include "editor/scn_editor.h"
#include "foundation/persistence.h"
#include "platform/input/input.h"

namespace zt {

using namespace zt::platform;

namespace {

bool down(Key k) { return Input::getKeyDown(k); }

// A negative delta lowers the camera's size multiplier, which is what the plus keys ask for. The
// bounds are the same as for the wheel: from 1.0, one press of plus gives 0.5 and further presses
// stay there.
void zoomBy(float delta) {
    if (scrCamera* cam = scrCamera::instance())
        cam->userSizeMultiplier = std::clamp(cam->userSizeMultiplier + delta, 0.5f, 15.0f);
}

}  // namespace

// Exactly one of the four modifier blocks runs, and the path letters run after it in the same
// frame when control is up. Leaving them out under control is what lets control with C copy
// without also laying a C floor. The letters act on whatever selection the block before them left.
void scnEditor::handleShortcuts() {
    const bool ctrl = editor::KvEditorUtils::ControlIsPressed(), shift = Input::shift();
    if (!ctrl && !shift) handleNoModifierKeys();
    else if (!ctrl) handleShiftKeys();
    else if (!shift) handleControlKeys();
    else handleControlShiftKeys();
    if (!ctrl) handleLetterKeys();
}

void scnEditor::handleNoModifierKeys() {
    if (down(Key::LeftBracket)) ShowPrevPage();
    else if (down(Key::RightBracket)) ShowNextPage();
    else if (down(Key::Equals) || down(Key::KeypadPlus)) zoomBy(-0.5f);
    else if (down(Key::Minus) || down(Key::KeypadMinus)) zoomBy(0.5f);
    else if (down(Key::Home)) SelectFirstFloor();
    else if (down(Key::End)) SelectFloor(FloorAt(int(floors().size()) - 1), true);
    else if (down(Key::F1)) ShowPopup(true, PopupType::CopyrightWarning, true);

    // This starts a second chain, separate from the one above, and reads the selection after it,
    // so a floor just chosen with Home or End is the one used here.
    if (scrFloor* sel = selectedFloor.get()) {
        const int k = sel->seqID;
        if (down(Key::LeftArrow)) SelectFloor(PreviousFloor(sel), true);
        else if (down(Key::RightArrow)) SelectFloor(NextFloor(sel), true);
        else if (down(Key::Backspace)) {
            // Backspace removes the selected floor and steps back, Delete removes the next one and
            // stays. With floor 5 selected, Backspace deletes 5 and selects 4, while Delete
            // deletes 6 and selects 5 again. The floor is looked up by index because the old
            // pointer may be to a deleted floor, and the selection moves only if the deletion
            // succeeded.
            if (DeleteFloor(k, true)) SelectFloor(FloorAt(k - 1), true);
        } else if (down(Key::Delete)) {
            if (DeleteFloor(k + 1, true)) SelectFloor(FloorAt(k), true);
        } else if (down(Key::F5)) {
            for (int i = 0; i < 5; ++i) CreateFloor('5', true, false);
        } else if (down(Key::F7)) {
            for (int i = 0; i < 7; ++i) CreateFloor('7', true, false);
        } else {
            // Digits 1 to 7 pick an event from the current page, which relies on their key codes
            // being consecutive. On page 1 the key 3 gives n = 2, so numberKeyEvents[1][2] is
            // added. A page outside the table adds nothing.
            for (int n = 0; n < 7; ++n)
                if (down(Key(int(Key::Alpha1) + n))) {
                    if (currentPage >= 0 && currentPage < int(numberKeyEvents.size()))
                        AddEventAtSelected(numberKeyEvents[size_t(currentPage)][size_t(n)]);
                    break;
                }
        }
    } else if (const std::vector<int> sel = SelectedFloorIndices(); !sel.empty()) {
        // An arrow without shift gives up the range for a single floor just outside it: for floors
        // 3 to 6, left selects 2 and right selects 7.
        if (down(Key::LeftArrow)) SelectFloor(FloorAt(sel.front() - 1), true);
        if (down(Key::RightArrow)) SelectFloor(FloorAt(sel.back() + 1), true);
        if (down(Key::Backspace)) DeleteMultiSelection(true);
        else if (down(Key::Delete)) DeleteMultiSelection(false);
    }
}

void scnEditor::handleShiftKeys() {
    const int last = int(floors().size()) - 1;
    const std::vector<int> sel = SelectedFloorIndices();
    // The anchor is the end of the range that stays put while the arrows move the other one.
    // Without a stored anchor, the first selected floor serves, or 0 when nothing is selected.
    const int anchor = multiSelectPoint ? multiSelectPoint->seqID : (sel.empty() ? 0 : sel.front());
    if (down(Key::LeftArrow)) {
        if (scrFloor* s = selectedFloor.get()) {
            if (s->seqID != 0) MultiSelectFloors(s, FloorAt(s->seqID - 1), true);
        } else if (!sel.empty()) {
            const int f = sel.front(), l = sel.back();
            // Left moves the free end, so it may grow or shrink the range. For floors 3 to 6 with
            // the anchor at 6, the free end is 3 and the range becomes 2 to 6. With the anchor at
            // 3, the free end is 6 and it becomes 3 to 5. The right arrow below mirrors this.
            if (f < anchor) MultiSelectFloors(FloorAt(std::max(f - 1, 0)), FloorAt(anchor), false);
            else MultiSelectFloors(FloorAt(l - 1), FloorAt(anchor), false);
        }
    } else if (down(Key::RightArrow)) {
        if (scrFloor* s = selectedFloor.get()) {
            if (s->seqID != last) MultiSelectFloors(s, FloorAt(s->seqID + 1), true);
        } else if (!sel.empty()) {
            const int f = sel.front(), l = sel.back();
            if (l > anchor) MultiSelectFloors(FloorAt(std::min(l + 1, last)), FloorAt(anchor), false);
            else MultiSelectFloors(FloorAt(f + 1), FloorAt(anchor), false);
        }
    } else if (down(Key::F5)) {
        if (selectedFloor.get())
            for (int i = 0; i < 5; ++i) CreateFloor('6', true, false);
    } else if (down(Key::F7)) {
        if (selectedFloor.get())
            for (int i = 0; i < 7; ++i) CreateFloor('8', true, false);
    }
}

void scnEditor::handleControlKeys() {
    scrFloor* one = selectedFloor.get();
    const std::vector<int> sel = SelectedFloorIndices();
    // The index list also holds a single selected floor, so a range is recognised by there being
    // indices but no selected floor.
    const bool range = !one && !sel.empty();
    if (down(Key::C)) {
        if (one) CopyFloor(one, true, false);
        else if (range) MultiCopyFloors(false);
    } else if (down(Key::X)) {
        // The first floor is not cut on its own. With it selected, range is false as well, so the
        // key does nothing.
        if (one && one->seqID != 0) CutFloor(one, true);
        else if (range) MultiCutFloors();
    } else if (down(Key::V)) {
        // Guards the front() calls below. One clipboard entry pastes only its events onto the
        // target floor, while several entries paste floors. On a range, one entry goes to its
        // first floor unless that is floor 0, and several replace the range, which is why it is
        // deleted before the paste.
        if (clipboardCharsEvents.empty()) return;
        const bool single = clipboardCharsEvents.size() == 1;
        if (one) {
            if (single) PasteEvents(one, clipboardCharsEvents.front().second, true, true);
            else PasteFloors();
        } else if (range) {
            if (single && sel.front() != 0) {
                PasteEvents(FloorAt(sel.front()), clipboardCharsEvents.front().second, true, true);
            } else if (!single) {
                DeleteMultiSelection(true);
                PasteFloors();
            }
        }
    } else if (down(Key::L)) {
        if (range) FlipSelection(true);
        else if (one) FlipFloor(one, true, true);
    } else if (down(Key::Comma)) {
        if (range) RotateSelection(false);
        else if (one) RotateFloor(one, false, true);
    } else if (down(Key::Period)) {
        if (range) RotateSelection(true);
        else if (one) RotateFloor(one, true, true);
    } else if (down(Key::Slash)) {
        if (range) RotateSelection180();
        else if (one) RotateFloor180(one, true);
    } else if (down(Key::H)) {
        ShowShortcutsPanel(!showingShortcuts);
    } else if (down(Key::F)) {
        // The rebuild makes new floors: the selection, a range too, comes
        // back by index so that no key acts on floors that are gone.
        const int anchor = multiSelectPoint ? multiSelectPoint->seqID : -1;
        showFloorNums = !showFloorNums;
        RemakePath();
        // After RemakePath this pointer may be stale, so it is only tested for null, to tell a
        // single selection from a range. The floor itself comes from the saved index.
        if (one) {
            if (scrFloor* f = FloorAt(sel.front())) SelectFloor(f, false);
        } else if (!sel.empty()) {
            MultiSelectFloors(FloorAt(sel.front()), FloorAt(sel.back()), false);
            multiSelectPoint = FloorAt(anchor);
        }
    } else if (down(Key::U)) {
        if (!openFromAddressAvailable) return;
        ClearSelectedObject();
        ShowPopup(true, PopupType::OpenURL, false);
    } else if (down(Key::O)) {
        ClearSelectedObject();
        OpenLevel();
    } else if (down(Key::N)) {
        ClearSelectedObject();
        NewLevel();
    } else if (down(Key::S)) {
        ClearSelectedObject();
        SaveLevel();
    } else if (down(Key::Z)) {
        Undo();
    } else if (down(Key::Y)) {
        Redo();
    } else if (down(Key::Delete)) {
        if (one) DeleteSubsequentFloors();
    } else if (down(Key::Backspace)) {
        if (one) DeletePrecedingFloors();
    } else if (down(Key::LeftArrow)) {
        SelectFirstFloor();
    } else if (down(Key::RightArrow)) {
        SelectFloor(FloorAt(int(floors().size()) - 1), true);
    } else if (down(Key::Minus)) {
        // Minus raises the stored scale number by 50 and equals lowers it by 50.
        UpdateCanvasScalerResolution(Persistence::GetEditorScale() + 50);
    } else if (down(Key::Equals)) {
        UpdateCanvasScalerResolution(Persistence::GetEditorScale() - 50);
    }
}

void scnEditor::handleControlShiftKeys() {
    scrFloor* one = selectedFloor.get();
    const std::vector<int> sel = SelectedFloorIndices();
    const bool range = !one && !sel.empty();
    const int last = int(floors().size()) - 1;
    if (down(Key::S)) {
        ClearSelectedObject();
        SaveLevelAs();
    } else if (down(Key::O)) {
        ClearSelectedObject();
        OpenRecent();
    } else if (down(Key::L)) {
        if (range) FlipSelection(false);
        else if (one) FlipFloor(one, false, true);
    } else if (down(Key::LeftArrow) || down(Key::RightArrow)) {
        const bool left = down(Key::LeftArrow);
        // Stretches the selection to the first or last floor. From a single floor, that floor
        // begins the range; from a range, the anchor is kept. With the anchor at 4 and the last
        // floor at 20, left gives 0 to 4 and right gives 4 to 20.
        if (one) MultiSelectFloors(one, FloorAt(left ? 0 : last), true);
        else if (range && multiSelectPoint)
            MultiSelectFloors(FloorAt(left ? 0 : last), multiSelectPoint.get(), false);
    } else if (down(Key::V)) {
        if (clipboardCharsEvents.empty()) return;
        if (one) {
            const int k = one->seqID;
            PasteEvents(one, clipboardCharsEvents.front().second, false, true);
            // Lays the copied events over existing floors one by one, without making new floors.
            // With four entries, floor 8 selected and floor 10 the last, entries 0 to 2 go to
            // floors 8, 9 and 10 and the fourth is dropped. The last argument is true for the
            // first paste only.
            for (size_t i = 1; i < clipboardCharsEvents.size() && k + int(i) <= last; ++i)
                PasteEvents(FloorAt(k + int(i)), clipboardCharsEvents[i].second, false, false);
        } else if (range && clipboardCharsEvents.size() == 1 && sel.front() != 0) {
            PasteEvents(FloorAt(sel.front()), clipboardCharsEvents.front().second, false, true);
        }
    }
}

void scnEditor::handleLetterKeys() { handlePathKeys(); }

void scnEditor::handlePathKeys() {
    struct LetterKey {
        Key key;
        char letter, withBackQuote;
    };
    // Holding the back quote switches to the third column, which differs from the second only in
    // the last eight rows. The count of 17 has to match the rows: with too few, the array would
    // end in zeroed entries that are still tested as keys.
    static constexpr std::array<LetterKey, 17> keys{{{Key::D, 'R', 'R'},
                                                    {Key::W, 'U', 'U'},
                                                    {Key::A, 'L', 'L'},
                                                    {Key::S, 'D', 'D'},
                                                    {Key::X, 'D', 'D'},
                                                    {Key::E, 'E', 'E'},
                                                    {Key::Q, 'Q', 'Q'},
                                                    {Key::Z, 'Z', 'Z'},
                                                    {Key::C, 'C', 'C'},
                                                    {Key::Y, 'T', 'o'},
                                                    {Key::T, 'G', 'q'},
                                                    {Key::V, 'F', 'V'},
                                                    {Key::B, 'B', 'Y'},
                                                    {Key::J, 'J', 'p'},
                                                    {Key::H, 'H', 'W'},
                                                    {Key::N, 'N', 'x'},
                                                    {Key::M, 'M', 'A'}}};
    const bool backQuote = Input::getKey(Key::BackQuote);
    // The first row whose key went down wins and ends the method, so one frame lays at most one
    // letter floor, and Space and Tab are then not looked at.
    for (const LetterKey& k : keys)
        if (down(k.key)) {
            CreateFloor(backQuote ? k.withBackQuote : k.letter, true, false);
            return;
        }
    if (down(Key::Space)) PressFloorDirectionButton(FloorDirectionButtonType::Space);
    else if (down(Key::Tab)) PressFloorDirectionButton(FloorDirectionButtonType::Tab);
}

// Both the keyboard and a mouse click on a path key end up here, so the two lay the same floors.
// Space needs a selected floor and uses 'R' as the direction of floor 0. The other types call
// CreateFloor without checking the selection here.
void scnEditor::PressFloorDirectionButton(FloorDirectionButtonType t) {
    if (t == FloorDirectionButtonType::Space) {
        // Straight back the way the floor came, a full turn.
        if (scrFloor* s = selectedFloor.get()) CreateFloor(OppositeLetter(s->seqID == 0 ? 'R' : s->direction), true, true);
    } else if (t == FloorDirectionButtonType::Tab) {
        CreateFloor('!', true, true);
    } else {
        CreateFloor(FloorDirectionButton::LetterOf(t), true, false);
    }
}

}  // namespace zt
