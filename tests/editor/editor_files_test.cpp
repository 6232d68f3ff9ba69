// The editor's level files through the shipped binary: saving writes what was
// opened, a file that cannot be read is never written over, undo keeps to the
// level that is open, and 100 undos and redos come back to the same level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor_fixture.h"
#include "support/small_disk.h"

using namespace zt::test;

namespace {

// The pathData line of a level file.
std::string pathData(const std::string& level) {
    const std::string key = "\"pathData\": \"";
    const size_t a = level.find(key);
    if (a == std::string::npos) return "";
    return level.substr(a + key.size(), level.find('"', a + key.size()) - a - key.size());
}

}  // namespace

TEST(EditorFiles, ControlSWritesEachExampleLevelBackByteForByte) {
    for (const char* level : {"01-first-light", "02-crosswinds", "03-ember-spiral", "04-three-moons"}) {
        SCOPED_TRACE(level);
        const fs::path dir = scratchDir(std::string("save-") + level);
        const fs::path file = copyExample(level, dir) / "main.qorvan";
        const std::string before = slurp(file);
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const auto stamp = fs::last_write_time(file);
        Script s;
        s.line(kAccept).ctrl("S");
        const GameRun r = runEditor(dir, s, {"--edit", file.string()});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("Editor: Level saved"), std::string::npos) << r.log;
        EXPECT_GT(fs::last_write_time(file), stamp) << "the file was not written";
        EXPECT_EQ(slurp(file), before);
    }
}

TEST(EditorFiles, AFileThatCannotBeReadIsNeverWrittenOver) {
    const fs::path dir = scratchDir("broken");
    const fs::path good = copyExample("01-first-light", dir) / "main.qorvan";
    fs::create_directories(dir / "broken");
    const fs::path broken = dir / "broken" / "main.qorvan";
    const std::string junk = "{ \"pathData\": \"RRRR\", \"settings\": ";
    spit(broken, junk);
    const std::string goodBytes = slurp(good);

    // Opened from the command line: the editor starts on a new level without a file.
    {
        Script s;
        s.line(kAccept).ctrl("S").at(62).line("key Escape");
        const GameRun r = runEditor(dir, s, {"--headless", "--edit", broken.string()});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("Editor: Could not open the level:"), std::string::npos) << r.log;
        EXPECT_EQ(slurp(broken), junk);
        EXPECT_FALSE(fs::exists(dir / "broken" / "backup.qorvan"));
    }
    // Opened over a level: that level keeps its file, and saves and backups go there.
    // A fresh data folder, so the music agreement asks again and the script's click answers it.
    fs::remove_all(dir / "data");
    {
        Script s;
        s.line(kAccept).line("answer " + broken.string()).ctrl("O").ctrl("S").at(62).line("key Escape");
        const GameRun r = runEditor(dir, s, {"--headless", "--edit", good.string()});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("Editor: Could not open the level:"), std::string::npos) << r.log;
        EXPECT_NE(r.log.find("Editor: Level saved"), std::string::npos) << r.log;
        EXPECT_EQ(slurp(broken), junk);
        EXPECT_EQ(slurp(good), goodBytes);
        EXPECT_FALSE(fs::exists(dir / "broken" / "backup.qorvan"));
        EXPECT_EQ(slurp(good.parent_path() / "backup.qorvan"), goodBytes);
    }
}

// A save killed mid-write leaves its temporary beside the level; opening the
// level there clears those of processes that are gone, never a live one's.
TEST(EditorFiles, OpeningALevelSweepsTheTemporariesOfDeadSaves) {
    const fs::path dir = scratchDir("sweep");
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const fs::path stale = file.parent_path() / ("main.qorvan.tmp" + std::to_string(dead) + "-4");
    const fs::path live = file.parent_path() / ("main.qorvan.tmp" + std::to_string(::getpid()) + "-4");
    spit(stale, "{ \"pathData\": \"RR");
    spit(live, "{ \"pathData\": \"RR");
    Script s;
    s.line(kAccept).wait(0.5);
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "another running copy may still be writing it";
}

// A save onto a full or read-only disk says so in words, naming the file, and
// keeps both the level in the editor and the file on disk.
TEST(EditorFiles, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheFile) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        const fs::path dir = scratchDir(full ? "disk-full" : "disk-ro");
        zt::test::SmallDisk disk(dir / "disk");
        if (!disk.mounted) GTEST_SKIP() << "mounting a small disk needs root";
        fs::create_directories(dir / "disk" / "level");
        const fs::path file = dir / "disk" / "level" / "main.qorvan";
        fs::copy_file(kExampleLevels / "01-first-light" / "main.qorvan", file);
        const std::string before = slurp(file);
        if (full) disk.fill();
        else ASSERT_TRUE(disk.makeReadOnly());
        Script s;
        s.line(kAccept).ctrl("S").wait(0.5);
        const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find(std::string("Editor: Could not save: main.qorvan: ") +
                             (full ? "the disk is full" : "the folder is read-only")),
                  std::string::npos)
            << r.log;
        EXPECT_NE(r.log.find("the file on disk is as it was"), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("[Error]"), std::string::npos) << r.log;
        EXPECT_EQ(slurp(file), before);
    }
}

TEST(EditorFiles, ALevelWhoseSongIsMissingOpensWithANotification) {
    const fs::path dir = scratchDir("nosong");
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
    fs::remove(file.parent_path() / "first_light.ogg");
    Script s;
    s.line(kAccept).wait(0.5);
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", file.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Song not found: first_light.ogg"), std::string::npos) << r.log;
}

TEST(EditorFiles, UndoKeepsToTheLevelThatIsOpen) {
    const fs::path dir = scratchDir("undo-files");
    const fs::path a = copyExample("01-first-light", dir) / "main.qorvan";
    const fs::path b = copyExample("02-crosswinds", dir) / "main.qorvan";
    const fs::path c = dir / "01-first-light" / "copy.qorvan";
    const std::string aBytes = slurp(a), bBytes = slurp(b);
    Script s;
    s.line(kAccept).line("key D").line("key W");
    // Saved under a new name, then undone: the new file gets the undone level, the old file stays.
    s.line("answer " + c.string()).ctrl("S", true).ctrl("Z").ctrl("Z").ctrl("S");
    // Another level opened: undo has nothing of the first one to bring back.
    s.line("answer " + b.string()).ctrl("O").ctrl("Z").ctrl("Z").ctrl("Z").ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", a.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(slurp(a), aBytes);
    EXPECT_EQ(slurp(c), aBytes);
    EXPECT_EQ(slurp(b), bBytes);
}

TEST(EditorFiles, AHundredUndosAndRedosReturnTheLevelExactly) {
    const fs::path dir = scratchDir("undo-100");
    const fs::path start = dir / "start.qorvan", typed = dir / "typed.qorvan", undone = dir / "undone.qorvan",
                   redone = dir / "redone.qorvan";
    Script s;
    s.step(0.1);
    // A file that does not exist yet: the new level is saved under its name.
    s.line(kAccept).ctrl("S");
    // Letters go after the selected floor: the last one.
    s.line("key End");
    const char* keys[] = {"D", "W", "D", "S"};
    for (int i = 0; i < 100; ++i) s.line(std::string("key ") + keys[i % 4]);
    s.answer(typed).ctrl("S", true);
    for (int i = 0; i < 100; ++i) s.ctrl("Z");
    s.answer(undone).ctrl("S", true);
    for (int i = 0; i < 100; ++i) s.ctrl("Y");
    s.answer(redone).ctrl("S", true);
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", start.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_TRUE(fs::exists(start)) << r.log;
    EXPECT_EQ(pathData(slurp(start)), "RRRRRRRRRR");
    // Each letter goes after the floor the one before it made.
    std::string letters;
    for (int i = 0; i < 100; ++i) letters += "RURD"[i % 4];
    EXPECT_EQ(pathData(slurp(typed)), "RRRRRRRRRR" + letters);
    EXPECT_EQ(slurp(undone), slurp(start));
    EXPECT_EQ(slurp(redone), slurp(typed));
}

TEST(EditorFiles, ALevelInTheScratchFolderMovesBesideItsNewFileAndTheFolderGoesAtQuit) {
    const fs::path dir = scratchDir("scratch");
    // Where an import unpacks: the data folder's "Temp".
    const fs::path imported = dir / "data" / "Temp" / "import1";
    fs::create_directories(imported.parent_path());
    fs::copy(kExampleLevels / "01-first-light", imported, fs::copy_options::recursive);
    const fs::path kept = dir / "kept" / "main.qorvan";
    fs::create_directories(kept.parent_path());
    const std::string level = slurp(imported / "main.qorvan"), song = slurp(imported / "first_light.ogg");
    Script s;
    // Control+S on a level in the scratch folder asks where to keep it.
    s.line(kAccept).answer(kept).ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", (imported / "main.qorvan").string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(slurp(kept), level);
    EXPECT_EQ(slurp(kept.parent_path() / "first_light.ogg"), song);
    EXPECT_FALSE(fs::exists(dir / "data" / "Temp"));
}

TEST(EditorFiles, NewLevelKeepsTheLevelWhenItsDialogIsCancelled) {
    const fs::path dir = scratchDir("new-level");
    const fs::path a = copyExample("01-first-light", dir) / "main.qorvan";
    const fs::path fresh = dir / "fresh.qorvan";
    const std::string aPath = pathData(slurp(a));
    Script s;
    s.line(kAccept).line("key D");
    // Cancelled: the level and its file stay; Control+S writes the edit there.
    s.line("answer \"\"").ctrl("N").ctrl("S");
    // Chosen: the file first receives the level as it was, then a new level starts on it.
    s.answer(fresh).ctrl("N").line("key End").line("key W").ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit", a.string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(pathData(slurp(a)), "R" + aPath);
    EXPECT_EQ(pathData(slurp(fresh)), "RRRRRRRRRRU");
}

TEST(EditorFiles, OpenRecentOpensTheLastLevelOpened) {
    const fs::path dir = scratchDir("recent");
    const fs::path a = copyExample("02-crosswinds", dir) / "main.qorvan";
    {
        Script s;
        s.line(kAccept).answer(a).ctrl("O");
        ASSERT_EQ(runEditor(dir, s, {"--headless", "--edit"}).status, 0);
    }
    // A later run on a new level: Control+Shift+O opens it again, and Control+S saves it there.
    fs::last_write_time(a, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(a);
    Script s;
    s.ctrl("O", true).ctrl("S");
    const GameRun r = runEditor(dir, s, {"--headless", "--edit"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Level opened"), std::string::npos) << r.log;
    EXPECT_GT(fs::last_write_time(a), stamp);
}
