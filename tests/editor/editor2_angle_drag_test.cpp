// Dragging an event's angle marker: held to the floor's turn, in 15-degree
// steps, written back as a whole number of degrees from the entry side.
#include <cmath>

#include "core/scr_floor.h"
#include "editor/editor_input.h"
#include "editor/editor_overlays.h"
#include "editor_scene_fixture.h"

namespace zt::test {
namespace {

struct Editor2AngleDrag : EditorSceneTest {};

TEST_F(Editor2AngleDrag, TheMarkerStaysOnTheTurnAndSnapsToFifteenDegrees) {
    ed->levelData().pathData = "RRRRRR";
    ed->RemakePath();
    frames(2);
    ed->SelectFloor(ed->FloorAt(3), false);
    ed->AddEventAtSelected(LevelEventType::Flash);
    ASSERT_TRUE(ed->overlays && ed->pointer);
    ASSERT_EQ(ed->overlays->indicators.size(), 1u);
    struct Case {
        const char* what;
        double towardDegrees;  // clockwise from screen-up, seen from the floor
        float angleOffset;
    } cases[] = {
        // A straight floor entered from the left turns half a circle clockwise.
        {"straight up", 0, 90},
        {"snapped to a step", 37, 120},
        {"past the end of the turn", 200, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ind = ed->overlays->indicators.front()->getComponent<EventIndicator>();
        ASSERT_TRUE(ind);
        const platform::Vec3 at = ed->FloorAt(3)->transform().position();
        const double a = c.towardDegrees * M_PI / 180;
        ind->dragTo({at.x + float(std::sin(a)), at.y + float(std::cos(a)), at.z});
        ed->pointer->draggedEvIndicator = ind;
        ed->FinishAngleDrag();
        EXPECT_EQ(ind->evnt->GetFloat("angleOffset"), c.angleOffset);
        EXPECT_FALSE(ed->pointer->draggedEvIndicator);
    }
}

}  // namespace
}  // namespace zt::test
