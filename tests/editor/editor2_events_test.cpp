// Event editing and the selection in the editor scene: solo types stay alone,
// floor 0 holds nothing, pasting skips what a floor already has, removal picks
// what the floor-events page shows next, and the snapshots each step takes.
#include "core/scr_floor.h"
#include "editor/inspector.h"
#include "editor_scene_fixture.h"

namespace zt::test {
namespace {

using T = LevelEventType;

// Every test starts with six "R" steps, which make floors 0 to 6, no events and no selection.
// RemakePath has to follow the change to pathData, because the floors are built from it.
struct Editor2Events : EditorSceneTest {
    void SetUp() override {
        EditorSceneTest::SetUp();
        ed->levelData().pathData = "RRRRRR";
        ed->levelData().levelEvents.clear();
        ed->RemakePath();
        ed->DeselectFloors();
    }
    void select(int i) { ed->SelectFloor(ed->FloorAt(i), false); }
    int count(int floor, T t) const { return ed->CountEventsOnFloor(floor, t); }
    // Floor -1 stands for no floor yet; PasteEvents decides where the event lands.
    LevelEventPtr make(T t) { return std::make_shared<LevelEvent>(-1, t); }
};

TEST_F(Editor2Events, AddingKeepsSoloTypesAloneAndFloorZeroEmpty) {
    select(2);
    for (int i = 0; i < 2; ++i) ed->AddEventAtSelected(T::SetSpeed);
    for (int i = 0; i < 2; ++i) ed->AddEventAtSelected(T::AddDecoration);
    EXPECT_EQ(count(2, T::SetSpeed), 1);
    EXPECT_EQ(count(2, T::AddDecoration), 2);
    EXPECT_EQ(ed->levelEventsPanelEventType, T::AddDecoration);
    // The panel shows the event just added, the second decoration, not the first.
    InspectorPanel* panel = ed->levelEventsPanel.get();
    ASSERT_TRUE(panel);
    // Numbers within a tab count from zero, so 1 is the second decoration.
    EXPECT_EQ(panel->EventNumOfTab(T::AddDecoration), 1);
    EXPECT_EQ(panel->selectedEventOwner, ed->events().back());
    // The refused second SetSpeed still took its snapshot, and undo goes on working.
    const size_t undo = ed->undoStates.size();
    ed->AddEventAtSelected(T::SetSpeed);
    EXPECT_EQ(ed->undoStates.size(), undo + 1);
    // The first undo only takes back the snapshot of the refused SetSpeed and changes no event;
    // the second removes the later decoration, leaving one.
    ed->Undo();
    ed->Undo();
    EXPECT_EQ(count(2, T::AddDecoration), 1);

    select(0);
    const size_t before = ed->undoStates.size();
    ed->AddEventAtSelected(T::Flash);
    EXPECT_EQ(count(0, T::Flash), 0);
    EXPECT_EQ(ed->undoStates.size(), before) << "floor 0 takes no snapshot";
    EXPECT_FALSE(ed->AddEvent(0, T::Flash));
    EXPECT_FALSE(ed->AddEvent(7, T::Flash)) << "past the last floor";
    EXPECT_FALSE(ed->AddEvent(-2, T::Flash));
}

TEST_F(Editor2Events, PastingSkipsSoloTypesTheFloorHasUnlessItOverwrites) {
    // Each case starts with one Twirl and one Flash on floor 3. Without overwriting, the pasted
    // Twirl is skipped and the Flash added, giving 1 and 2. Overwriting clears the floor first, so
    // the old Flash goes as well. In the last case the first SetSpeed lands and then blocks the
    // second.
    struct Case {
        const char* what;
        bool overwrite;
        std::vector<T> pasted;
        int twirls, speeds, flashes;
    } cases[] = {
        {"kept Twirl", false, {T::Twirl, T::Flash}, 1, 0, 2},
        {"overwritten", true, {T::Twirl}, 1, 0, 0},
        {"two SetSpeed in one list", false, {T::SetSpeed, T::SetSpeed}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ed->levelData().levelEvents.clear();
        ed->AddEvent(3, T::Twirl);
        ed->AddEvent(3, T::Flash);
        std::vector<LevelEventPtr> list;
        for (T t : c.pasted) list.push_back(make(t));
        ed->PasteEvents(ed->FloorAt(3), list, c.overwrite, true);
        EXPECT_EQ(count(3, T::Twirl), c.twirls);
        EXPECT_EQ(count(3, T::SetSpeed), c.speeds);
        EXPECT_EQ(count(3, T::Flash), c.flashes);
        EXPECT_EQ(ed->SelectedFloorIndices(), std::vector<int>{3});
    }
    const size_t n = ed->events().size();
    // Floor 0 and a null floor both drop the pasted events, so the total stays the same.
    ed->PasteEvents(ed->FloorAt(0), {make(T::Flash)}, false, false);
    ed->PasteEvents(nullptr, {make(T::Flash)}, false, false);
    EXPECT_EQ(ed->events().size(), n);
}

TEST_F(Editor2Events, RemovingAnEventTakesTheOneThePanelShows) {
    select(4);
    for (int i = 0; i < 3; ++i) ed->AddEventAtSelected(T::Flash);
    LevelEventPtr middle;
    int seen = 0;
    // The counter moves only on Flash events, so the value 1 picks the second of the three, the
    // one that index 1 removes below.
    for (const auto& e : ed->events())
        if (e->eventType == T::Flash && seen++ == 1) middle = e;
    ed->RemoveEventAtSelected(T::Flash, 1);
    EXPECT_EQ(count(4, T::Flash), 2);
    // Compares pointers, not contents: the three Flashes are alike, and only identity shows that
    // the right one went.
    EXPECT_EQ(std::find(ed->events().begin(), ed->events().end(), middle), ed->events().end());
    ed->RemoveEventAtSelected(T::Flash, 5);  // no such event: nothing happens
    EXPECT_EQ(count(4, T::Flash), 2);
    ed->Undo();  // the removal is one step: the pages it shows take none
    EXPECT_EQ(count(4, T::Flash), 3);
}

TEST_F(Editor2Events, RangesKeepTheirAnchorAndNeedTwoFloors) {
    // The range is given backwards, from 5 to 2. The indices still come out ascending, while the
    // anchor stays at 5, the floor passed first. A range leaves no single selected floor.
    ed->MultiSelectFloors(ed->FloorAt(5), ed->FloorAt(2), true);
    EXPECT_EQ(ed->SelectedFloorIndices(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(ed->multiSelectPoint->seqID, 5);
    EXPECT_FALSE(ed->selectedFloor);
    // The same floor at both ends becomes an ordinary single selection, not a range of one.
    ed->MultiSelectFloors(ed->FloorAt(3), ed->FloorAt(3), true);
    EXPECT_EQ(ed->SelectedFloorIndices(), std::vector<int>{3});
    EXPECT_TRUE(ed->MultiSelectionIsEmpty());
    // A floor past the end makes no range.
    ed->MultiSelectFloors(ed->FloorAt(2), ed->FloorAt(40), true);
    EXPECT_TRUE(ed->MultiSelectionIsEmpty());
    ed->levelData().pathData = "";
    ed->RemakePath();
    ed->MultiSelectFloors(ed->FloorAt(0), ed->FloorAt(0), true);
    EXPECT_TRUE(ed->MultiSelectionIsEmpty());
}

TEST_F(Editor2Events, ATileGetsItsOwnColourBackWhenItStopsPulsing) {
    auto tile = [&](int i) { return ed->FloorAt(i)->floorsprite->color(); };
    // Has to be read before the floor is selected, as the pulse changes the tile's colour. It also
    // serves as the reference for tiles 2 and 4 at the end.
    const platform::Color own = tile(3);
    auto same = [](platform::Color a, platform::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    ed->SelectFloor(ed->FloorAt(3), false);
    frames(20);
    EXPECT_FALSE(same(tile(3), own)) << "the selected tile pulses";
    // Tile 3 joins the range while already pulsing. If its tint of that moment were kept as its
    // own colour, the last check would fail.
    ed->MultiSelectFloors(ed->FloorAt(2), ed->FloorAt(4), true);
    frames(20);
    ed->DeselectFloors();
    frames(5);
    for (int i : {2, 3, 4}) EXPECT_TRUE(same(tile(i), own)) << i;
}

TEST_F(Editor2Events, TheWayBackIsTheDeleteKeyOfThePathKeyboard) {
    select(3);  // reached by an "R" step: the way back is 180 degrees
    EXPECT_NEAR(scnEditor::OppositeAngle(*ed->FloorAt(3)), 180, 1e-3);
    EXPECT_TRUE(ed->FloorPointsBackwards('L'));
    EXPECT_FALSE(ed->FloorPointsBackwards('R'));
}

}  // namespace
}  // namespace zt::test
