// Path editing in the editor scene: which letters insert and which delete,
// deletions that keep floor 0, letter flips and turns, the floor clipboard,
// and the events that follow their floors.
#include "core/scr_floor.h"
#include "editor_scene_fixture.h"

namespace zt::test {
namespace {

// Drives path edits directly on the editor scene and compares the resulting path string, selection
// and event list. A path of n letters has n + 1 floors: floor 0 has no letter, and floor i comes
// from the letter at index i - 1, which explains most expected values below. Tests call level()
// first, since it rebuilds the floors and drops old events and selection, then add events, select,
// and run one operation. selected() gives -1 for no floor or for a range, so comparing it with a
// floor number also checks that just one is selected.
struct Editor2PathOps : EditorSceneTest {
    void level(const std::string& path) {
        ed->levelData().pathData = path;
        ed->levelData().levelEvents.clear();
        ed->RemakePath();
        ed->DeselectFloors();
    }
    std::string path() const { return ed->levelData().pathData; }
    void select(int i) { ed->SelectFloor(ed->FloorAt(i), false); }
    int selected() const {
        const auto s = ed->SelectedFloorIndices();
        return s.size() == 1 ? s.front() : -1;
    }
    void event(int floor, LevelEventType t) { ed->events().push_back(std::make_shared<LevelEvent>(floor, t)); }
    // Floor and type pairs in list order, not sorted by floor, so a comparison also pins where new
    // events are put in the list.
    std::vector<std::pair<int, LevelEventType>> events() const {
        std::vector<std::pair<int, LevelEventType>> out;
        for (const auto& e : ed->events()) out.emplace_back(e->floor, e->eventType);
        return out;
    }
};

// The new letter goes in at the index equal to the selected floor's number: 'U' on floor 1 of
// "RRR" gives "RURR", and the new floor 2 is selected. A letter opposite to the one that made the
// selected floor removes that floor instead and selects the one before it.
TEST_F(Editor2PathOps, ALetterInsertsAfterTheSelectedFloorOrDeletesItWhenItPointsBack) {
    struct Case {
        const char* what;
        std::string path;
        int floor;
        char letter;
        bool fullSpin;
        std::string after;
        int selectedAfter;
    } cases[] = {
        {"insert", "RRR", 3, 'U', false, "RRRU", 4},
        {"insert in the middle", "RRR", 1, 'U', false, "RURR", 2},
        {"points back: deletes", "RRR", 3, 'L', false, "RR", 2},
        {"full spin takes the letter", "RRR", 3, 'L', true, "RRRL", 4},
        {"relative turns never point back", "RRR", 3, '5', false, "RRR5", 4},
        {"floor 0 has nothing to delete", "RRR", 0, 'L', false, "RRR", 0},
        {"after an up step, down points back", "RRU", 3, 'D', false, "RR", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(c.path);
        select(c.floor);
        ed->CreateFloor(c.letter, false, c.fullSpin);
        EXPECT_EQ(path(), c.after);
        EXPECT_EQ(selected(), c.selectedAfter);
    }
}

// Both ways of not having one floor selected are tried: nothing selected, as level() leaves it,
// and a range of two.
TEST_F(Editor2PathOps, NoLetterIsTypedWithoutASingleSelectedFloor) {
    level("RRR");
    ed->CreateFloor('U');
    EXPECT_EQ(path(), "RRR");
    ed->MultiSelectFloors(ed->FloorAt(1), ed->FloorAt(2), true);
    ed->CreateFloor('U');
    EXPECT_EQ(path(), "RRR");
}

TEST_F(Editor2PathOps, InsertingAndDeletingMoveTheEventsOfLaterFloors) {
    level("RRRRRR");
    event(2, LevelEventType::Twirl);
    event(5, LevelEventType::SetSpeed);
    select(3);
    ed->CreateFloor('U', false, false);
    // Only events past the insertion point move. The new floor is 4, so SetSpeed goes from 5 to 6,
    // while Twirl stays on 2.
    EXPECT_EQ(events(), (std::vector<std::pair<int, LevelEventType>>{{2, LevelEventType::Twirl},
                                                                     {6, LevelEventType::SetSpeed}}));
    EXPECT_TRUE(ed->DeleteFloor(2, true));  // its Twirl goes with it
    // Deleting floor 2 removes the letter at index 1, turning "RRRURRR" into "RRURRR", and brings
    // SetSpeed back from 6 to 5.
    EXPECT_EQ(events(), (std::vector<std::pair<int, LevelEventType>>{{5, LevelEventType::SetSpeed}}));
    EXPECT_EQ(path(), "RRURRR");
    // Six letters make floors 0 to 6, so 7 is the first number past the end. A refused deletion
    // returns false and leaves the path alone.
    for (int bad : {0, -3, 7, 100}) EXPECT_FALSE(ed->DeleteFloor(bad, true)) << bad;
    EXPECT_EQ(path(), "RRURRR");
}

// Seven letters make floors 0 to 7. Removing floors 2 to 4 leaves four letters; backspace then
// selects floor 1, before the gap, and delete selects floor 2, which moved into it. When the range
// reached the end there is no such floor, so the new last one, 4, is selected. A range of 0 to 3
// loses only three letters, as floor 0 has none. Deleting everything before floor 3 leaves the
// four floors after it, with the selection on floor 0.
TEST_F(Editor2PathOps, RangeAndOneSidedDeletionsKeepFloorZero) {
    struct Case {
        const char* what;
        int first, last;  // a range, or one floor when equal
        int op;           // 0 range backspace, 1 range delete, 2 after, 3 before
        std::string after;
        int selectedAfter;
    } cases[] = {
        {"range backspace", 2, 4, 0, "RRRR", 1},
        {"range delete", 2, 4, 1, "RRRR", 2},
        {"range to the end", 5, 7, 1, "RRRR", 4},
        {"range from floor 0", 0, 3, 0, "RRRR", 0},
        {"everything after", 3, 3, 2, "RRR", 3},
        {"everything before", 3, 3, 3, "RRRR", 0},
        {"nothing after the last", 7, 7, 2, "RRRRRRR", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level("RRRRRRR");
        if (c.first == c.last) select(c.first);
        else ed->MultiSelectFloors(ed->FloorAt(c.first), ed->FloorAt(c.last), true);
        switch (c.op) {
            case 0: ed->DeleteMultiSelection(true); break;
            case 1: ed->DeleteMultiSelection(false); break;
            case 2: ed->DeleteSubsequentFloors(); break;
            default: ed->DeletePrecedingFloors(); break;
        }
        EXPECT_EQ(path(), c.after);
        EXPECT_EQ(selected(), c.selectedAfter);
    }
}

TEST_F(Editor2PathOps, FlipsAndTurnsChangeOnlyTheLetters) {
    struct Case {
        const char* what;
        void (*op)(scnEditor&, scrFloor*);
        std::string after;
    } cases[] = {
        {"horizontal", [](scnEditor& e, scrFloor* f) { e.FlipFloor(f, true, true); }, "RLUEQ5"},
        {"vertical", [](scnEditor& e, scrFloor* f) { e.FlipFloor(f, false, true); }, "RRUEQ5"},
        {"clockwise", [](scnEditor& e, scrFloor* f) { e.RotateFloor(f, true, true); }, "RDUEQ5"},
        {"counterclockwise", [](scnEditor& e, scrFloor* f) { e.RotateFloor(f, false, true); }, "RUUEQ5"},
        {"half a turn", [](scnEditor& e, scrFloor* f) { e.RotateFloor180(f, true); }, "RLUEQ5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level("RRUEQ5");
        event(2, LevelEventType::Twirl);
        // Floor 2 comes from the second 'R', so only index 1 of the path may differ. A vertical
        // flip leaves a horizontal letter as it was.
        c.op(*ed, ed->FloorAt(2));
        EXPECT_EQ(path(), c.after);
        EXPECT_EQ(selected(), 2);
        EXPECT_EQ(events().size(), 1u);
    }
    // A range: every letter, the range and its anchor kept; from floor 0 nothing at all.
    level("RRUEQ5");
    // The anchor is the first argument, here the higher end, while the selected indices still come
    // out ascending. Floors 3 to 6 hold "UEQ5": a horizontal flip keeps U, swaps E with Q and
    // turns 5 into 6.
    ed->MultiSelectFloors(ed->FloorAt(6), ed->FloorAt(3), true);
    ed->FlipSelection(true);
    EXPECT_EQ(path(), "RRUQE6");
    EXPECT_EQ(ed->SelectedFloorIndices(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(ed->multiSelectPoint->seqID, 6);
    ed->MultiSelectFloors(ed->FloorAt(0), ed->FloorAt(3), true);
    ed->RotateSelection(true);
    EXPECT_EQ(path(), "RRUQE6");
}

TEST_F(Editor2PathOps, PastedFloorsComeWithTheirEventsAndMoveTheRest) {
    level("RRRRRRR");
    event(2, LevelEventType::Twirl);
    event(3, LevelEventType::Flash);
    event(5, LevelEventType::SetSpeed);
    ed->MultiSelectFloors(ed->FloorAt(2), ed->FloorAt(3), true);
    ed->MultiCopyFloors(false);
    ASSERT_EQ(ed->clipboardCharsEvents.size(), 2u);
    select(4);
    ed->PasteFloors();
    EXPECT_EQ(path(), "RRRRRRRRR");
    EXPECT_EQ(selected(), 6);
    using T = LevelEventType;
    // Two floors went in after floor 4, so SetSpeed moves from 5 to 7. The pasted events are
    // appended to the list on floors 5 and 6, and the last pasted floor is selected.
    EXPECT_EQ(events(), (std::vector<std::pair<int, T>>{{2, T::Twirl}, {3, T::Flash}, {7, T::SetSpeed}, {5, T::Twirl},
                                                        {6, T::Flash}}));
    // The clipboard keeps its own copies: pasting again adds fresh events.
    ed->PasteFloors();
    EXPECT_EQ(events().size(), 7u);
    // Index 3 is the first event added by the first paste and index 5 the first added by the
    // second; sharing one object would make an edit to either change both.
    EXPECT_NE(ed->events()[3].get(), ed->events()[5].get());
    // Letters come in in their order, in front of the rest of the path; a
    // range from floor 0 copies it as "R", events in list order per floor.
    level("RUEQR");
    // The floor 0 event is put between the two on floor 3, so the copy has to gather by floor and
    // still keep Flash before Twirl.
    event(3, LevelEventType::Flash);
    event(0, LevelEventType::SetSpeed);
    event(3, LevelEventType::Twirl);
    ed->MultiSelectFloors(ed->FloorAt(0), ed->FloorAt(3), true);
    ed->MultiCopyFloors(false);
    ASSERT_EQ(ed->clipboardCharsEvents.size(), 4u);
    EXPECT_EQ(ed->clipboardCharsEvents[0].first, 'R');
    ASSERT_EQ(ed->clipboardCharsEvents[3].second.size(), 2u);
    EXPECT_EQ(ed->clipboardCharsEvents[3].second[0]->eventType, T::Flash);
    EXPECT_EQ(ed->clipboardCharsEvents[3].second[1]->eventType, T::Twirl);
    select(4);
    ed->PasteFloors();
    // "RRUE" from floors 0 to 3 lands after floor 4, between "RUEQ" and the last "R".
    EXPECT_EQ(path(), "RUEQRRUER");
    // A clipboard whose first letter points back is not pasted.
    level("RRU");
    // Typing this 'D' on floor 3 would delete the floor, as its letter is 'U'; a paste leaves the
    // path unchanged instead.
    ed->clipboardCharsEvents = {{'D', {}}};
    select(3);
    ed->PasteFloors();
    EXPECT_EQ(path(), "RRU");
    // Cutting one floor keeps the floor and takes its events; floor 0 copies as "R".
    level("RRUR");
    event(2, LevelEventType::Twirl);
    ed->CutFloor(ed->FloorAt(2), true);
    EXPECT_EQ(path(), "RRUR");
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(ed->clipboardCharsEvents.front().first, 'R');
    ASSERT_EQ(ed->clipboardCharsEvents.front().second.size(), 1u);
    // A copied event is tied to no floor while on the clipboard.
    EXPECT_EQ(ed->clipboardCharsEvents.front().second.front()->floor, LevelEvent::NoFloor);
    ed->CopyFloor(ed->FloorAt(0), true, false);
    EXPECT_EQ(ed->clipboardCharsEvents.front().first, 'R');
}

}  // namespace
}  // namespace zt::test
