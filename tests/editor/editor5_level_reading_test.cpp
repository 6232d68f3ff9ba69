// What reading a level keeps and changes, through the shipped binary: repeats
// of 0 or below play, numbers outside their range are kept and saved back,
// angle offsets brought within their floor's turn are told to the maker; and
// Control+Shift+E takes a level played on its own into the editor.
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "zt_build_paths.h"

using namespace zt::test;

namespace {

// The first example level with `actions` in place of its own.
fs::path levelWith(const fs::path& dir, const std::string& actions) {
    fs::create_directories(dir);
    const fs::path folder = copyExample("01-first-light", dir);
    std::string text = slurp(folder / "main.qorvan");
    const size_t a = text.find("\"actions\""), end = text.rfind(']');
    text.replace(a, end + 1 - a, "\"actions\":\n\t[\n\t\t" + actions + "\n\t]");
    spit(folder / "main.qorvan", text);
    return folder / "main.qorvan";
}

}  // namespace

TEST(EditorLevelReading, RepeatsOfZeroOrBelowPlayToTheEnd) {
    for (const char* reps : {"0", "-1"}) {
        SCOPED_TRACE(reps);
        const fs::path dir = scratchDir(std::string("repeats") + reps);
        const fs::path level =
            levelWith(dir, std::string(R"({ "floor": 3, "eventType": "RepeatEvents", "repetitions": )") + reps +
                               R"( }, { "floor": 3, "eventType": "Flash" })");
        const GameRun r = runGame(dir / "data", {"--headless", "--fixed-step", "0.0166666667", "--autoplay",
                                                 level.string()},
                                  kEditorEnv);
        EXPECT_NE(r.out.find("result: state Won"), std::string::npos) << r.output();
    }
}

// An angle offset of -45 on a straight floor (a half turn) becomes 0 and the
// notice says so; an opacity of 150 stays 150; a save writes both as they stand.
TEST(EditorLevelReading, TheNoticeTellsWhatTheLoadChangedAndASaveKeepsTheRest) {
    const fs::path dir = scratchDir("notice");
    const fs::path level = levelWith(dir, R"({ "floor": 3, "eventType": "MoveCamera", "angleOffset": -45 },
		{ "floor": 4, "eventType": "Flash", "startOpacity": 150 },
		{ "floor": 5, "eventType": "Flash", "duration": 1e20 })");
    Script s;
    s.line(kAccept).ctrl("S").wait(0.2);
    const fs::path shot = dir / "notice.png";
    const GameRun r = runEditor(dir, s, {"--edit", level.string()}, shot.string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Angle offsets beyond their floor's turn were brought within it: #3 MoveCamera -45 \u2192 0"),
              std::string::npos)
        << r.log;
    EXPECT_NE(r.log.find("Part of main.qorvan could not be read as written: "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("number \"1e20\" is not a 32-bit integer; read as 0"), std::string::npos) << r.log;
    zt::EnsureLevelEventsInfo();
    zt::LevelData saved;
    saved.Setup();
    ASSERT_TRUE(bool(saved.LoadLevel(level.string())));
    ASSERT_EQ(saved.levelEvents.size(), 3u);
    EXPECT_EQ(saved.levelEvents[0]->GetFloat("angleOffset"), 0.0f);
    EXPECT_EQ(saved.levelEvents[1]->GetInt("startOpacity"), 150);
    if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "level-notice.png", fs::copy_options::overwrite_existing);
}

TEST(EditorLevelReading, ControlShiftETakesALevelPlayedOnItsOwnIntoTheEditor) {
    const fs::path dir = scratchDir("into-editor");
    const fs::path level = levelWith(dir, R"({ "floor": 49, "eventType": "Checkpoint" })");
    Script s;
    s.at(1.0).ctrl("E", true).wait(1.0);
    const fs::path shot = dir / "editor.png";
    std::vector<std::string> a{"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string(),
                               "--screenshot", shot.string(), level.string()};
    const GameRun r = runGame(dir / "data", a, kEditorEnv);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Back to edit mode"), std::string::npos) << r.log;
    if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / "level-into-editor.png", fs::copy_options::overwrite_existing);
}

