// The editor's file choices through the shipped binary when no dialog program
// can be found (PATH holds neither zenity nor kdialog): the game's own picker
// opens, saves as, starts a new level, exports and picks a song, worked by
// mouse, keys and a typed path.
#include <gtest/gtest.h>

#include <functional>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/render/texture.h"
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
// Each run gets a data folder of its own, so the music agreement shows every time.
GameRun runWithoutDialogs(const fs::path& dir, const Script& s, const fs::path& level, const std::string& shot = "") {
    static int run = 0;
    fs::create_directories(dir / "nobin");
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                                 "PATH=" + (dir / "nobin").string()};
    std::vector<std::string> a{"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string()};
    if (!shot.empty()) a.insert(a.end(), {"--screenshot", shot});
    a.insert(a.end(), {"--edit", level.string()});
    return runGame(dir / ("data" + std::to_string(++run)), a, env);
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

// Saving under a new name and starting a new level take the offered name with
// Return; the new file holds the new, empty level, the old file stays as it
// was. Export writes the package the picker names.
TEST(EditorFilePicker, SavesAsStartsANewLevelAndExports) {
    const fs::path dir = scratchDir("picker-save");
    fs::create_directories(dir / "lv");
    const fs::path folder = copyExample("01-first-light", dir / "lv");
    const fs::path level = folder / "main.qorvan";
    fs::copy_file(fs::path(ZT_SOURCE_DIR) / "tests/app/fixtures/images/bg2.png", folder / "preview.png");
    std::string text = slurp(level);
    text.replace(text.find("\"previewImage\": \"\""), 18, "\"previewImage\": \"preview.png\"");
    spit(level, text);
    const std::string original = slurp(level);
    const fs::path offered = folder / "level.qorvan";
    zt::EnsureLevelEventsInfo();
    zt::LevelData fresh;
    fresh.Setup();
    const struct {
        const char* name;
        std::function<void(Script&)> steps;
        fs::path made;
        std::string pathData;  // of the file made; empty for a package
    } cases[] = {
        {"save as", [](Script& s) { s.ctrl("S", true).line("key Return"); }, offered, load(level).pathData},
        {"new", [](Script& s) { s.ctrl("N").line(kConfirm); }, offered, fresh.pathData},
        {"export", [](Script& s) { s.line(kFileButton).line(kExportEntry).wait(0.6).line(kAccept).line("key Return"); },
         folder / "level.qorvanzip", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(offered);
        Script s;
        s.line(kAccept);
        c.steps(s);
        s.wait(0.4);
        const GameRun r = runWithoutDialogs(dir, s, level);
        ASSERT_EQ(r.status, 0) << r.output();
        ASSERT_TRUE(fs::exists(c.made)) << r.log;
        // An export saves the level first; the others leave it as it was.
        if (!c.pathData.empty()) EXPECT_EQ(slurp(level), original) << "the level left behind is untouched";
        if (c.pathData.empty()) {
            EXPECT_NE(r.log.find("Editor: Package exported"), std::string::npos) << r.log;
            EXPECT_EQ(packageEntries(c.made), (std::vector<std::string>{"first_light.ogg", "main.qorvan", "preview.png"}));
        } else {
            const zt::LevelData made = load(c.made);
            EXPECT_EQ(made.pathData, c.pathData);
            EXPECT_EQ(made.levelEvents.empty(), c.pathData == fresh.pathData);
        }
    }
}

// "..." beside the song picks a WAV from another folder: it is copied beside
// the level and, converted with its progress bar showing, becomes the level's
// Ogg song.
TEST(EditorFilePicker, APickedWavBecomesTheLevelsOggSong) {
    const fs::path dir = scratchDir("picker-song");
    fs::create_directories(dir / "lv");
    fs::create_directories(dir / "music");
    const fs::path folder = copyExample("01-first-light", dir / "lv");
    const fs::path level = folder / "main.qorvan";
    writeToneWav(dir / "music" / "tone.wav", 60);
    Script pick;
    pick.line(kAccept).line(kSongBrowse).line(kPathFieldEnd).line("text \"../../music\"").line("key Return");
    pick.line("key Down").line("key Return").line(kAccept);
    const fs::path midway = dir / "converting.png";
    GameRun r = runWithoutDialogs(dir, pick, level, midway.string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_TRUE(fs::exists(folder / "tone.wav")) << r.log;
    EXPECT_NE(r.log.find("Editor: Converting tone.wav to tone.ogg"), std::string::npos) << r.log;
    // The run ends mid-way: the bar's left end is filled, its right end not yet.
    auto shot = zt::platform::Texture2D::loadFile(midway.string());
    ASSERT_TRUE(shot);
    auto at = [&](int x, int y) { return shot->getPixel(x, shot->height() - 1 - y); };
    EXPECT_GT(at(430, 369).b, at(430, 369).r + 0.3f);
    EXPECT_LT(at(850, 369).b, at(850, 369).r + 0.1f);
    if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
        fs::copy_file(midway, fs::path(keep) / "picker-converting.png", fs::copy_options::overwrite_existing);

    // The copy beside the level is used as it is; the conversion runs to its end.
    fs::remove(folder / "tone.ogg");
    Script whole;
    whole.line(kAccept).line(kSongBrowse).line(kPathFieldEnd).line("text \"tone.wav\"").line("key Return");
    whole.line(kAccept).wait(8).line("click 640 441").ctrl("S");
    r = runWithoutDialogs(dir, whole, level);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Song converted to " + (folder / "tone.ogg").string()), std::string::npos) << r.log;
    EXPECT_EQ(slurp(folder / "tone.ogg").substr(0, 4), "OggS");
    EXPECT_EQ(load(level).songFilename(), "tone.ogg");
}
