// The custom level select through the shipped binary, with HOME and the XDG
// folders pointed at a scratch folder: choosing and playing a level, its
// statistics afterwards, importing packages (and refusing hostile ones) and
// deleting a level only once the player confirms.
#include <unistd.h>

#include <functional>

#include "menus_cls/cls_fixture.h"
#include "rhythm_flow/flow_fixture.h"
#include "support/fake_opener.h"
#include "support/game_run.h"
#include "support/scratch_files.h"

namespace zt::test {
namespace {

struct ClsBinaryTest : FlowTest {
    fs::path home, worlds;
    std::vector<std::string> env;

    void SetUp() override {
        FlowTest::SetUp();
        QorBase::Startup();
        home = dir / "home";
        fs::create_directories(home / ".config");
        // The documents folder as the desktop names it: not ~/Documents.
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
        worlds = home / "Docs" / "Zentorra" / "Worlds";
        env = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
               "XDG_DATA_HOME=" + (home / ".local" / "share").string(), "ZENTORRA_DOCUMENTS_DIR="};
        const std::string shortPath = "RRRRRRRRRRRRRRRR";
        makeLevel(worlds / "alpha", {.song = "Alpha Song", .artist = "Ann", .path = shortPath, .difficulty = 2});
        makeLevel(worlds / "bravo", {.song = "Bravo <b>Song</b>",
                                     .artist = "Bob & the Tags",
                                     .author = "Bea",
                                     .description = "Two colours and a short straight road.",
                                     .links = "youtube.com/watch?v=1, someone.bandcamp.com, example.org",
                                     .previewImage = "preview.png",
                                     .path = shortPath,
                                     .difficulty = 5,
                                     .seizureWarning = true});
        makeLevel(worlds / "charlie", {.song = "Charlie Song", .artist = "Cy", .path = shortPath, .difficulty = 8});
        // A world of two files: sub1, then main.
        makeLevel(worlds / "world", {.example = "04-three-moons", .song = "World Song", .difficulty = 3});
        fs::remove(worlds / "world" / "sub2.qorvan");
    }

    GameRun run(const std::string& script, std::vector<std::string> extra = {}) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        std::vector<std::string> args = {"--headless", "--fixed-step", "0.0166667", "--scene", "scnCLS", "--input",
                                         file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(dir / "data", args, env);
    }
    static bool has(const GameRun& r, const std::string& part) { return r.output().find(part) != std::string::npos; }
};

// Column order (hardest first): charlie, bravo, world, alpha; the middle one
// (world) is selected on entry, one Up reaches bravo.
constexpr const char* kToBravo = "0.5 key Return\n1.0 key Up\n";

TEST_F(ClsBinaryTest, TheSecondLevelsPortalShowsItsTexts) {
    for (const char* size : {"1280x720", "640x360"}) {
        SCOPED_TRACE(size);
        const fs::path shot = dir / (std::string("portal-") + size + ".png");
        fs::remove_all(dir / "data");  // the intro shows again
        GameRun r = run(kToBravo, {"--frames", "150", "--size", size, "--screenshot", shot.string()});
        EXPECT_EQ(r.status, 0) << r.log;
        EXPECT_TRUE(has(r, "CLS portal bravo: ")) << r.log;
        EXPECT_TRUE(fs::exists(shot));
        if (const char* keep = std::getenv("ZT_KEEP_SHOTS")) fs::copy_file(shot, fs::path(keep) / shot.filename(),
                                                                           fs::copy_options::overwrite_existing);
        // The preview image's two colours are on screen.
        auto img = platform::Texture2D::loadFile(shot.string());
        ASSERT_TRUE(img);
        bool orange = false, teal = false;
        for (const platform::Color& c : img->getPixels()) {
            orange |= c.r > 0.9f && c.g > 0.45f && c.g < 0.65f && c.b < 0.2f;
            teal |= c.r < 0.2f && c.g > 0.6f && c.b > 0.6f && c.g < 0.8f;
        }
        EXPECT_TRUE(orange && teal);
    }
}

// A tile with an icon shows it sharp on the left and blurred across the
// whole tile behind its texts: the icon's red and blue halves run into each
// other there. The tile of a level without an icon has none of it.
TEST_F(ClsBinaryTest, ATilesIconIsBlurredBehindItsTexts) {
    makeLevel(worlds / "alpha", {.song = "Alpha Song", .artist = "Ann", .previewIcon = "icon.png",
                                 .previewIconColor = "804020", .path = "RRRRRRRRRRRRRRRR", .difficulty = 2});
    struct Box { int x0, y0, x1, y1; };
    // Down from the middle tile (world) selects alpha, which the view then
    // centres; world stands above it, small. Window pixels at 1280x720,
    // halved at 640x360.
    const Box iconTile{100, 322, 520, 398}, plain{160, 228, 460, 284};
    for (int scale : {1, 2}) {
        const std::string size = scale == 1 ? "1280x720" : "640x360";
        SCOPED_TRACE(size);
        const fs::path shot = dir / ("tile-blur-" + size + ".png");
        fs::remove_all(dir / "data");  // the intro shows again
        GameRun r = run("0.5 key Return\n1.0 key Down\n", {"--frames", "150", "--size", size, "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.log;
        EXPECT_TRUE(has(r, "CLS portal alpha: ")) << r.log;
        if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
            fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
        auto img = platform::Texture2D::loadFile(shot.string());
        ASSERT_TRUE(img);
        const int h = img->height();
        auto count = [&](const Box& b, auto&& test) {
            int n = 0;
            for (int y = b.y0 / scale; y < b.y1 / scale; ++y)
                for (int x = b.x0 / scale; x < b.x1 / scale; ++x) n += test(img->getPixel(x, h - 1 - y)) ? 1 : 0;
            return n;
        };
        // Red and blue mixed: what only a blur of the two halves gives.
        auto mixed = [](platform::Color c) { return c.r > 0.12f && c.b > 0.12f && std::abs(c.r - c.b) < 0.12f && c.g < 0.1f; };
        auto reddish = [](platform::Color c) { return c.r > 0.2f && c.r > 2 * c.b && c.g < 0.15f; };
        auto bluish = [](platform::Color c) { return c.b > 0.2f && c.b > 2 * c.r && c.g < 0.15f; };
        const int area = (iconTile.x1 - iconTile.x0) * (iconTile.y1 - iconTile.y0) / (scale * scale);
        EXPECT_GT(count(iconTile, mixed), area / 50);
        const Box left{iconTile.x0 + 80, iconTile.y0, iconTile.x0 + 160, iconTile.y1},
            right{iconTile.x1 - 80, iconTile.y0, iconTile.x1, iconTile.y1};
        EXPECT_GT(count(left, reddish), count(left, bluish));
        EXPECT_GT(count(right, bluish), count(right, reddish));
        EXPECT_EQ(count(plain, mixed), 0);
    }
}

TEST_F(ClsBinaryTest, APressPlaysTheLevelAndTheSelectShowsItsCompletion) {
    // After the win a press travels back to the select, which then stands a while.
    GameRun r = run(std::string(kToBravo) + "2.0 key Space\n40 key Space\n44 down Left Shift\n44.1 up Left Shift\n",
                    {"--autoplay", "--frames", "3600"});
    EXPECT_EQ(r.status, 0) << r.log;
    const auto scenes = sceneLines(r.out);
    ASSERT_GE(scenes.size(), 3u) << r.out;
    EXPECT_EQ(scenes.front(), "scnCLS");
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "scnEditor"), scenes.end()) << r.out;
    EXPECT_EQ(scenes.back(), "scnCLS") << r.out;
    // Before: never played; after the win: complete, with one attempt (the
    // returning level is the one selected).
    const size_t first = r.log.find("CLS portal bravo: ");
    const size_t last = r.log.rfind("CLS portal bravo: ");
    ASSERT_NE(first, last) << r.log;
    const std::string after = r.log.substr(last, r.log.find('\n', last) - last);
    EXPECT_NE(after.find("100%"), std::string::npos) << after;
    EXPECT_NE(after.find("Attempts 1"), std::string::npos) << after;
}

TEST_F(ClsBinaryTest, AClickSelectsATileAndASecondClickEntersIt) {
    // charlie stands two tiles above the selected middle one; once selected it is in the middle.
    GameRun r = run("0.5 key Return\n1.0 click 310 152\n2.0 click 310 360\n", {"--frames", "240"});
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(has(r, "CLS portal charlie: ")) << r.log;
    const auto scenes = sceneLines(r.out);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "scnEditor"), scenes.end()) << r.out;
}

TEST_F(ClsBinaryTest, ImportThroughTheDialogAddsTheLevel) {
    makeLevel(dir / "pack", {.song = "Imported Song", .artist = "Ida"});
    buildZip(dir / "Fresh Pack.qorvanzip", entriesOf(dir / "pack"));
    buildZip(dir / "alpha.zip", entriesOf(dir / "pack"));  // the name of an existing level
    GameRun r = run("0.5 key Return\n1.0 answer " + (dir / "Fresh Pack.qorvanzip").string() + "\n1.1 key I\n" +
                    "1.5 answer " + (dir / "alpha.zip").string() + "\n1.6 key I\n3.0 quit\n");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(fs::is_regular_file(worlds / "Fresh Pack" / "main.qorvan")) << r.log;
    EXPECT_TRUE(fs::is_regular_file(worlds / "alpha (2)" / "main.qorvan")) << r.log;
    std::string alpha;
    platform::readFile((worlds / "alpha" / "main.qorvan").string(), alpha);
    EXPECT_NE(alpha.find("Alpha Song"), std::string::npos) << "the existing level is untouched";
    EXPECT_TRUE(has(r, "CLS portal ")) << r.log;
}

// Without a dialog program (PATH holds neither zenity nor kdialog) I opens
// the game's own picker over the select, in the data folder at first: a
// typed path, a folder then a file clicked twice, or the arrows and Return
// import the package; Escape closes the picker and leaves the select standing.
TEST_F(ClsBinaryTest, ImportWithoutADialogProgramUsesTheGamesOwnPicker) {
    makeLevel(dir / "pack", {.song = "Imported Song", .artist = "Ida"});
    fs::create_directories(dir / "packs");
    buildZip(dir / "packs" / "Fresh Pack.qorvanzip", entriesOf(dir / "pack"));
    std::ofstream(dir / "packs" / "notes.txt") << "not a package";
    fs::create_directories(dir / "nobin");
    env.push_back("PATH=" + (dir / "nobin").string());
    const std::string field = "click 1090 120\n", row0 = "click 640 180\n";
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool imports;
    } cases[] = {
        {"typed", {field, "text \"../packs/Fresh Pack.qorvanzip\"\n", "key Return\n"}, true},
        {"mouse", {field, "text \"../packs\"\n", "key Return\n", row0, row0}, true},
        {"keys", {field, "text \"../packs\"\n", "key Return\n", "key Down\n", "key Return\n"}, true},
        {"escape", {"key Escape\n"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");  // the intro shows again
        fs::remove_all(worlds / "Fresh Pack");
        std::string script = "0.5 key Return\n1.0 key I\n";
        double t = 1.3;
        for (const std::string& l : c.lines) script += std::to_string(t) + " " + l, t += 0.2;
        script += std::to_string(t + 0.5) + " quit\n";
        GameRun r = run(script);
        EXPECT_EQ(r.status, 0) << r.log;
        EXPECT_TRUE(has(r, "File picker: open in " + (dir / "data").string())) << r.log;
        EXPECT_EQ(fs::is_regular_file(worlds / "Fresh Pack" / "main.qorvan"), c.imports) << r.log;
        EXPECT_EQ(has(r, "Imported " + (dir / "packs" / "Fresh Pack.qorvanzip").string()), c.imports) << r.log;
        EXPECT_EQ(sceneLines(r.out), std::vector<std::string>{"scnCLS"}) << "the keys were the picker's";
    }
    // What the player sees.
    for (const char* size : {"1280x720", "640x360"}) {
        SCOPED_TRACE(size);
        fs::remove_all(dir / "data");
        const fs::path shot = dir / (std::string("import-picker-") + size + ".png");
        GameRun r = run("0.5 key Return\n1.0 key I\n", {"--frames", "90", "--size", size, "--screenshot", shot.string()});
        EXPECT_EQ(r.status, 0) << r.log;
        EXPECT_TRUE(fs::exists(shot));
        if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
            fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
    }
}

// The package unpacks (its maker may mend it in place), but no tile comes of
// it, and the select says why instead of only "Imported".
TEST_F(ClsBinaryTest, APackageWhoseLevelCannotBeReadSaysSo) {
    buildZip(dir / "Broken.zip", {{"main.qorvan", "{not a level"}});
    GameRun r = run("0.5 key Return\n1.0 answer " + (dir / "Broken.zip").string() + "\n1.1 key I\n2.0 quit\n");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(readWhole(worlds / "Broken" / "main.qorvan"), "{not a level");
    EXPECT_TRUE(has(r, "The imported \"Broken\" has no level the select can show: ")) << r.log;
    EXPECT_FALSE(has(r, "CLS portal Broken: ")) << r.log;
}

TEST_F(ClsBinaryTest, HostilePackagesAreRefusedAndWriteNothing) {
    const std::vector<std::pair<std::string, std::vector<RawEntry>>> packages = {
        {"parent.zip", {{"main.qorvan", "{}"}, {"../escaped.txt", "x"}}},
        {"absolute.zip", {{"main.qorvan", "{}"}, {(dir / "abs-escaped.txt").string(), "x"}}},
        {"link.zip", {{"main.qorvan", "{}"}, {"song.ogg", "/etc/passwd", true}}},
    };
    std::string script = "0.5 key Return\n";
    double t = 1;
    for (const auto& [name, entries] : packages) {
        buildZip(dir / name, entries);
        script += std::to_string(t) + " answer " + (dir / name).string() + "\n" + std::to_string(t + 0.1) + " key I\n";
        t += 0.5;
    }
    script += std::to_string(t + 0.5) + " quit\n";
    const auto before = tree(home);
    GameRun r = run(script);
    EXPECT_EQ(r.status, 0) << r.log;
    size_t refused = 0;
    for (size_t at = 0; (at = r.log.find("Unzip failed: ", at)) != std::string::npos; ++at) ++refused;
    EXPECT_EQ(refused, packages.size()) << r.log;
    // Told in words, naming the package by its name and the entry at fault.
    EXPECT_TRUE(has(r, "Level select says: Not imported: parent.zip holds a file that would land outside its level "
                       "folder (../escaped.txt), so nothing was unpacked."))
        << r.log;
    EXPECT_TRUE(has(r, "Not imported: link.zip holds a file that would land outside its level folder (song.ogg)"))
        << r.log;
    EXPECT_FALSE(has(r, "[Error]")) << "a hostile package is no fault of the game";
    EXPECT_EQ(tree(home), before) << "nothing new in the home folder, the Worlds folder included";
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir / "abs-escaped.txt"));
    EXPECT_FALSE(fs::exists(home / "Docs" / "Zentorra" / "escaped.txt"));
}

// Waits on the archive layer's per-entry compression-ratio check: until that
// lands, a gigabyte of zeros is within the total-size cap and this fails.
TEST_F(ClsBinaryTest, AGigabyteOfZerosIsRefused) {
    buildZip(dir / "zeros.zip", {{"main.qorvan", "{}"}, {"song.ogg", "", false, uint64_t(1) << 30}});
    ASSERT_LT(fs::file_size(dir / "zeros.zip"), uint64_t(8) << 20);
    const auto before = tree(home);
    GameRun r = run("0.5 key Return\n1.0 answer " + (dir / "zeros.zip").string() + "\n1.1 key I\n2.0 quit\n");
    EXPECT_TRUE(has(r, "Unzip failed: ")) << r.log;
    EXPECT_TRUE(has(r, "Not imported: zeros.zip would unpack to more than 768 MB, more than a level may hold.")) << r.log;
    EXPECT_EQ(tree(home), before);
    std::error_code ec;
    fs::remove_all(worlds / "zeros", ec);
}

TEST_F(ClsBinaryTest, ThePauseMenusEditorEntryTakesTheLevelIntoTheEditorInPlace) {
    const std::string before = readWhole(worlds / "bravo" / "main.qorvan");
    // In play, Escape pauses; the entries are Continue, Settings, Level editor
    // and Quit. In the editor: the agreement, then a play-test and back.
    GameRun r = run(std::string(kToBravo) +
                        "2.0 key Space\n4.0 key Space\n6.0 key Escape\n6.5 key Right\n6.8 key Right\n7.1 key Return\n"
                        "8.0 click 730 441\n8.5 key P\n9.5 key Escape\n10 quit\n",
                    {"--autoplay"});
    EXPECT_EQ(r.status, 0) << r.log;
    const auto scenes = sceneLines(r.out);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "scnEditor"), 1) << r.out;
    EXPECT_EQ(scenes.back(), "scnEditor") << r.out;
    const size_t back = r.log.find("Editor: Back to edit mode at floor 0 (play stopped at floor ");
    ASSERT_NE(back, std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Editor: Play-test from floor 0", back), std::string::npos) << r.log;
    EXPECT_EQ(readWhole(worlds / "bravo" / "main.qorvan"), before);
}

// Control+Shift+L in the pause menu shows the folder of the game's log file
// in the file browser (the desktop's opener, a recording stand-in here); in
// running play the keys do nothing of the kind.
TEST_F(ClsBinaryTest, ControlShiftLInThePauseMenuShowsTheLogsFolder) {
    const fs::path bin = dir / "bin", opened = dir / "opened.txt";
    installFakeOpener(bin, opened);
    env.push_back("PATH=" + bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    constexpr const char* kCombo = "down Left Ctrl\n7.05 down Left Shift\n7.1 key L\n7.2 up Left Shift\n7.2 up Left Ctrl\n";
    const struct {
        const char* what;
        std::string before;
        bool reveals;
    } cases[] = {
        {"paused", "6.0 key Escape\n", true},
        {"playing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(opened);
        fs::remove_all(dir / "data");  // the intro shows again
        GameRun r = run(std::string(kToBravo) + "2.0 key Space\n4.0 key Space\n" + c.before + "7.0 " + kCombo + "9 quit\n",
                        {"--autoplay"});
        EXPECT_EQ(r.status, 0) << r.log;
        const fs::path log = dir / "data" / "zentorra.log";
        ASSERT_TRUE(fs::is_regular_file(log));
        EXPECT_NE(readWhole(log).find("CLS portal bravo: "), std::string::npos) << "the log file holds the run's log";
        EXPECT_EQ(has(r, "Revealing " + log.string()), c.reveals) << r.log;
        if (c.reveals)
            EXPECT_EQ(openedArguments(opened), (dir / "data").string() + "\n");
        else
            EXPECT_FALSE(fs::exists(opened));
    }
}

TEST_F(ClsBinaryTest, ALevelWithoutAPlayableSongSaysSoInPlay) {
    const fs::path main = worlds / "bravo" / "main.qorvan", song = worlds / "bravo" / "first_light.ogg";
    auto nameSong = [&](const std::string& name) {
        LevelData l;
        l.Setup();
        ASSERT_TRUE(l.LoadLevel(main.string()));
        l.setSongFilename(name);
        ASSERT_TRUE(l.SaveLevel(main.string()));
    };
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* notice;
    } cases[] = {
        {"missing", [&] { fs::remove(song); }, "Notice: Song not found: first_light.ogg"},
        {"not a song", [&] { std::ofstream(song, std::ios::trunc) << std::string(4096, 'x'); },
         "Notice: Song could not be read: first_light.ogg\nIt is not a playable Ogg Vorbis file"},
        {"a folder", [&] { fs::remove(song), fs::create_directory(song); }, "It is a folder, not a song file."},
        {"outside the folder", [&] { nameSong("../alpha/first_light.ogg"); },
         "Notice: Song not found: ../alpha/first_light.ogg"},
    };
    const std::string fresh = readWhole(main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        fs::remove_all(dir / "data");  // the intro shows again
        GameRun r = run(std::string(kToBravo) + "2.0 key Space\n4.0 key Space\n8 quit\n", {"--autoplay"});
        EXPECT_EQ(r.status, 0) << r.log;
        EXPECT_TRUE(has(r, c.notice)) << r.log;
        EXPECT_FALSE(has(r, "Editor: ")) << r.log;
        std::ofstream(main, std::ios::binary | std::ios::trunc) << fresh;
    }
}

// A world whose first file is no level: nothing can be played, paused or
// quit there, so the player is taken back to the select with the reason on
// screen, and the file stays as it was.
TEST_F(ClsBinaryTest, AWorldWithABrokenFileReturnsToTheSelect) {
    const fs::path sub = worlds / "world" / "sub1.qorvan";
    std::ofstream(sub, std::ios::trunc) << "{garbage";
    GameRun r = run("0.5 key Return\n1.0 key Space\n6 quit\n");
    EXPECT_EQ(r.status, 0) << r.log;
    const auto scenes = sceneLines(r.out);
    ASSERT_GE(scenes.size(), 3u) << r.out;
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "scnEditor"), scenes.end()) << r.out;
    EXPECT_EQ(scenes.back(), "scnCLS") << r.out;
    EXPECT_TRUE(has(r, "The level could not be played: " + sub.string())) << r.log;
    EXPECT_TRUE(has(r, "Notice: The level sub1.qorvan cannot be played: the file is not a level")) << r.log;
    EXPECT_FALSE(has(r, "[Error]")) << "a broken file is no fault of the game";
    EXPECT_EQ(readWhole(sub), "{garbage");
    // Back on the world's own tile.
    EXPECT_EQ(r.log.rfind("CLS portal "), r.log.rfind("CLS portal world: ")) << r.log;
}

TEST_F(ClsBinaryTest, DeleteRemovesTheFolderOnlyWhenConfirmed) {
    // The middle tile (world) is selected on entry.
    GameRun kept = run("0.5 key Return\n1.0 key Delete\n1.5 key Escape\n2.0 quit\n");
    EXPECT_EQ(kept.status, 0) << kept.log;
    EXPECT_TRUE(fs::is_directory(worlds / "world"));
    GameRun gone = run("0.5 key Delete\n1.0 key Return\n1.5 quit\n");  // the intro was seen
    EXPECT_EQ(gone.status, 0) << gone.log;
    EXPECT_FALSE(fs::exists(worlds / "world"));
    for (const char* other : {"alpha", "bravo", "charlie"}) EXPECT_TRUE(fs::is_directory(worlds / other)) << other;
}

}  // namespace
}  // namespace zt::test
