// Undo and redo in the editor scene: the selection comes back with each step,
// empty lists change nothing, the undo list keeps the newest 100 steps.
#include "core/scr_floor.h"
#include "editor_scene_fixture.h"

namespace zt::test {
namespace {

struct EditorUndoTest : EditorSceneTest {
    scrFloor* floor(int i) { return ed->floors()[size_t(i)].get(); }
    std::vector<int> selection() { return ed->SelectedFloorIndices(); }
};

TEST_F(EditorUndoTest, AnInsertedFloorIsUndoneWithItsSelection) {
    ed->SelectFloor(floor(3));
    ed->CreateFloor('U');
    EXPECT_EQ(ed->levelData().pathData, "RRRURRRRRRR");
    EXPECT_EQ(selection(), std::vector<int>{4});
    ed->Undo();
    EXPECT_EQ(ed->levelData().pathData, "RRRRRRRRRR");
    EXPECT_EQ(selection(), std::vector<int>{3});
    ed->Redo();
    EXPECT_EQ(ed->levelData().pathData, "RRRURRRRRRR");
    EXPECT_EQ(selection(), std::vector<int>{4});
    // A new step after an undo empties the redo list.
    ed->Undo();
    ed->SelectFloor(floor(1));
    EXPECT_TRUE(ed->redoStates.empty());
}

TEST_F(EditorUndoTest, ARangeAndThePagesComeBack) {
    ed->MultiSelectFloors(floor(2), floor(5), true);
    ed->ShowSettingsPage(LevelEventType::TrackSettings);
    ed->RotateSelection(true);
    ed->ShowSettingsPage(LevelEventType::CameraSettings);
    // Showing a page records the state as it is after the change, and so
    // does the turn's reselection of its range: the first two undos come back
    // to those, the third to before the letters turned.
    ed->Undo();
    EXPECT_EQ(ed->settingsPanelEventType, LevelEventType::CameraSettings);
    EXPECT_EQ(ed->levelData().pathData, "RDDDDRRRRR");
    ed->Undo();
    EXPECT_EQ(ed->settingsPanelEventType, LevelEventType::TrackSettings);
    EXPECT_EQ(ed->levelData().pathData, "RDDDDRRRRR");
    ed->Undo();
    EXPECT_EQ(ed->settingsPanelEventType, LevelEventType::TrackSettings);
    EXPECT_EQ(ed->levelData().pathData, "RRRRRRRRRR");
    EXPECT_EQ(selection(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(EditorUndoTest, EmptyListsChangeNothing) {
    ed->Undo();
    ed->Redo();
    EXPECT_TRUE(ed->undoStates.empty());
    EXPECT_TRUE(ed->redoStates.empty());
    EXPECT_EQ(ed->levelData().pathData, "RRRRRRRRRR");
}

TEST_F(EditorUndoTest, TheUndoListKeepsTheNewestHundredSteps) {
    ed->SelectFloor(floor(10));  // letters go after the selected floor
    for (int i = 0; i < 101; ++i) ed->CreateFloor('R');
    ASSERT_EQ(ed->undoStates.size(), 100u);
    // The oldest left is the level after the first floor went in.
    EXPECT_EQ(ed->undoStates.front().data->pathData, std::string(11, 'R'));
    // No step while another edit is under way.
    ed->changingState = 1;
    ed->Undo();
    ed->changingState = 0;
    EXPECT_EQ(ed->levelData().floorCount(), 112);
}

}  // namespace
}  // namespace zt::test
