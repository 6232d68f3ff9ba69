// The editor's file choices through the shipped binary when no dialog program
// can be found (PATH holds neither zenity nor kdialog): the game's own picker
// opens, saves as, starts a new level, exports and picks a song, worked by
// mouse, keys and a typed path.
#include <gtest/gtest.h>

#include <regex>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "zt_build_paths.h"

using namespace zt::test;

namespace {

// Window pixels at 1280x720 of the picker's parts.
constexpr const char* kUp = "click 214 120";
constexpr const char* kPathFieldEnd = "click 1090 120";
constexpr const char* kConfirm = "click 1012 654";
std::string row(int i) { return "click 640 " + std::to_string(180 + int(38.4 * i)); }
// The song page's file button ("...") beside the song's name.
constexpr const char* kSongBrowse = "click 277 96";

// The editor with a PATH that offers no dialog program.
GameRun runWithoutDialogs(const fs::path& dir, const Script& s, const fs::path& level, const std::string& shot = "") {
    fs::create_directories(dir / "nobin");
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                                 "PATH=" + (dir / "nobin").string()};
    std::vector<std::string> a{"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string()};
    if (!shot.empty()) a.insert(a.end(), {"--screenshot", shot});
    a.insert(a.end(), {"--edit", level.string()});
    return runGame(dir / "data", a, env);
}

zt::LevelData load(const fs::path& file) {
    zt::EnsureLevelEventsInfo();
    zt::LevelData l;
    l.Setup();
    EXPECT_TRUE(bool(l.LoadLevel(file.string()))) << file;
    return l;
}

}  // namespace

// Opening another level: by mouse (Up, a folder, then a file clicked twice), by
// keys (Backspace up, arrows, Return into the folder and on the file) and by a
// typed path; Escape keeps the level.
TEST(EditorFilePicker, OpensALevelByMouseKeysOrTypedPath) {
    const fs::path dir = scratchDir("picker-open");
    fs::create_directories(dir / "lv");
    const fs::path level = copyExample("01-first-light", dir / "lv") / "main.qorvan";
    const fs::path pick = dir / "lv" / "pick";
    fs::create_directories(pick / "sub");
    fs::copy_file(level, pick / "other.qorvan");
    spit(pick / "notes.txt", "not a level");
    const std::string other = (pick / "other.qorvan").lexically_normal().string();
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool opens;
    } cases[] = {
        // The picker starts in the level's folder, whose parent lists "01-first-light/" and "pick/";
        // "pick/" lists "sub/" and "other.qorvan" (the text file is no level).
        {"mouse", {kUp, row(1), row(1), row(1)}, true},
        {"keys", {"key Backspace", "key Down", "key Down", "key Return", "key Down", "key Down", "key Return"}, true},
        {"typed", {kPathFieldEnd, "text \"../pick/other.qorvan\"", "key Return"}, true},
        {"escape", {"key Escape"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        s.line(kAccept).ctrl("O");
        for (const std::string& l : c.lines) s.line(l);
        s.wait(0.4);
        const GameRun r = runWithoutDialogs(dir, s, level, (dir / (std::string(c.name) + ".png")).string());
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("File picker: open in " + level.parent_path().string()), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("File picker: chose " + other) != std::string::npos, c.opens) << r.log;
        EXPECT_EQ(r.log.find("File picker: cancelled") != std::string::npos, !c.opens) << r.log;
        if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
            fs::copy_file(dir / (std::string(c.name) + ".png"), fs::path(keep) / ("picker-" + std::string(c.name) + ".png"),
                          fs::copy_options::overwrite_existing);
    }
}
