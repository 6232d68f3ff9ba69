// Path and event editing through the shipped binary: a script of keys builds a
// level whose file is written out by hand here, the level is won with
// --autoplay, and the mouse selects, drags (writing PositionTrack) and cycles
// through stacked floors.
#include <gtest/gtest.h>

#include <regex>

#include "editor_fixture.h"

using namespace zt::test;

namespace {

std::string pathData(const std::string& level) {
    std::smatch m;
    return std::regex_search(level, m, std::regex("\"pathData\": \"([^\"]*)\"")) ? m[1].str() : "";
}

// "floor:Type" of every placed event, in file order.
std::vector<std::string> actions(const std::string& level) {
    std::vector<std::string> out;
    const std::regex ev("\\{ \"floor\": (\\d+), \"eventType\": \"(\\w+)\"");
    for (std::sregex_iterator i(level.begin(), level.end(), ev), end; i != end; ++i)
        out.push_back((*i)[1].str() + ":" + (*i)[2].str());
    return out;
}

// The "positionOffset" pairs of the PositionTrack events, in file order.
std::vector<std::pair<float, float>> offsets(const std::string& level) {
    std::vector<std::pair<float, float>> out;
    const std::regex ev("\"eventType\": \"PositionTrack\", \"positionOffset\": \\[([-0-9.e]+), ([-0-9.e]+)\\]");
    for (std::sregex_iterator i(level.begin(), level.end(), ev), end; i != end; ++i)
        out.emplace_back(std::stof((*i)[1].str()), std::stof((*i)[2].str()));
    return out;
}

Script& key(Script& s, const std::string& k) { return s.line("key " + k); }
Script& shift(Script& s, const std::string& k) {
    const double t = s.time();
    s.at(t).line("down Left Shift").at(t + 0.02).line("key " + k).at(t + 0.06).line("up Left Shift");
    return s.at(t + 0.2);
}

}  // namespace

TEST(Editor2PathScript, TypedPathCopyPasteEventsDeleteUndoRedoAreSavedAsExpected) {
    const fs::path dir = scratchDir("path-script");
    const fs::path file = dir / "made.qorvan", redone = dir / "redone.qorvan";
    Script s;
    s.line(kAccept);
    // A new level is ten "R"; the last floor, then up, right, right.
    key(s, "End");
    key(s, "W");
    key(s, "D");
    key(s, "D");
    // The last three floors as a range, copied, pasted after the last floor.
    shift(s, "Left");
    shift(s, "Left");
    s.ctrl("C");
    key(s, "End");
    s.ctrl("V");
    // A Twirl on floor 15 and a SetSpeed on floor 14 by number keys.
    key(s, "Left");
    key(s, "2");
    key(s, "Left");
    key(s, "1");
    // Floor 16 is deleted from floor 15; two undos bring it back (the first
    // one goes back to the selection taken after the delete), and that is saved.
    key(s, "Right");
    key(s, "Delete");
    s.ctrl("Z").ctrl("Z").ctrl("S");
    // A redo deletes it again; that goes into a second file.
    s.ctrl("Y").answer(redone).ctrl("S", true);
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();

    const std::vector<std::string> events{"14:SetSpeed", "15:Twirl"};
    const std::string made = slurp(file), after = slurp(redone);
    EXPECT_EQ(pathData(made), "RRRRRRRRRRURRURR");
    EXPECT_EQ(actions(made), events);
    EXPECT_EQ(pathData(after), "RRRRRRRRRRURRUR");
    EXPECT_EQ(actions(after), events);

    // The level made this way plays and is won.
    const GameRun play = runGame(dir / "play", {"--headless", "--fixed-step", "0.0166666667", "--autoplay",
                                                file.string(), "--frames", "3000"},
                                 kEditorEnv);
    EXPECT_NE(play.out.find("result: state Won"), std::string::npos) << play.output();
    EXPECT_NE(play.out.find("floors 17/17"), std::string::npos) << play.out;
}

TEST(Editor2PathScript, ClickSelectsDragWritesPositionTrackAndStackedClicksCycle) {
    // Window pixels at 1280x720 with the camera over floor 0: one tile to the
    // right is 108 pixels.
    const fs::path dir = scratchDir("mouse");
    const fs::path file = dir / "mouse.qorvan";
    Script s;
    s.line(kAccept);
    s.line("click 748 360");  // floor 1 selected
    s.line("down Left Alt").line("press 747 360").line("move 800 360").line("move 854 360").line("release 854 360");
    s.line("up Left Alt");
    // Floor 1 now stands on floor 2. A click on floor 0 starts a fresh cycle;
    // then three clicks on the stack give floor 1, floor 2, floor 1, each
    // marked with a Flash (picker page 1, key 1; Flash may repeat on a floor).
    key(s, "]");
    s.line("click 640 360");
    for (int i = 0; i < 3; ++i) s.line("click 856 360").line("key 1");
    s.ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    const std::string made = slurp(file);
    // The file lists events by floor: two Flash on floor 1 and one on floor 2
    // is the cycle 1, 2, 1.
    const std::vector<std::string> expected{"1:PositionTrack", "1:Flash", "1:Flash", "2:PositionTrack", "2:Flash"};
    EXPECT_EQ(actions(made), expected) << made;
    const auto off = offsets(made);
    ASSERT_EQ(off.size(), 2u) << made;
    EXPECT_NEAR(off[0].first, 1, 0.01);
    EXPECT_EQ(off[0].second, 0);
    EXPECT_NEAR(off[1].first, -1, 0.01);
    EXPECT_EQ(off[1].second, 0);
}

TEST(Editor2PathScript, ARangeOutlivesSwitchingTheFloorNumbers) {
    const fs::path dir = scratchDir("range-floor-numbers");
    const fs::path file = dir / "made.qorvan";
    Script s;
    s.line(kAccept);
    // Floors 1 to 3 of the ten "R" as a range; the numbers switched on rebuild the floors.
    key(s, "Home");
    key(s, "Right");
    shift(s, "Right");
    shift(s, "Right");
    s.ctrl("F");
    // The arrow and the delete keys act on the same range, not on floors gone.
    shift(s, "Right");
    key(s, "Backspace");
    s.ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(pathData(slurp(file)), "RRRRRR");
}

TEST(Editor2PathScript, ClickedPathKeysLayTheirFloors) {
    // Window pixels at 1280x720: the keyboard stands around the selected floor,
    // which the camera keeps at the middle; W above it, D right of it, Tab below.
    const fs::path dir = scratchDir("path-key-clicks");
    const fs::path file = dir / "made.qorvan";
    Script s;
    s.line(kAccept);
    key(s, "Home");
    s.line("click 640 255").line("click 744 360").line("click 676 503");
    s.ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(pathData(slurp(file)), "UR!RRRRRRRRRR");
}
