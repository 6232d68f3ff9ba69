// The inspector panels through the shipped binary: an event added on a floor
// and set through its page, settings changed on the settings pages, and a
// colour text that is no colour refused, each checked in the saved file; and
// quitting in the middle of typing into a field; a long value kept inside its field.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/render/texture.h"

using namespace zt::test;

namespace {

// Window pixels at 1280x720 (the editor's canvas is 800 units high).
constexpr const char* kAddEventList = "click 1126 698";
constexpr const char* kAddMoveCamera = "click 1033 390";
constexpr const char* kTrackSettingsTab = "click 330 183";
constexpr const char* kLeftBpm = "click 193 130";
constexpr const char* kTrackColour = "click 188 130";
constexpr const char* kTrackColourSwatch = "click 272 130";
constexpr const char* kPickerHex = "click 392 189";
constexpr const char* kBlocker = "click 640 600";

zt::LevelData load(const fs::path& file) {
    zt::EnsureLevelEventsInfo();
    zt::LevelData d;
    EXPECT_TRUE(bool(d.LoadLevel(file.string()))) << file;
    return d;
}

std::string settingsText(const zt::LevelData& d) {
    std::string s;
    for (const zt::LevelEvent* g : {&d.levelSettings, &d.songSettings, &d.trackSettings, &d.backgroundSettings,
                                    &d.cameraSettings, &d.miscSettings})
        s += g->Encode(true);
    return s;
}

std::string eventsText(const zt::LevelData& d) {
    std::string s;
    for (const auto& e : d.levelEvents) s += e->Encode(false) + "\n";
    return s;
}

}  // namespace

TEST(Editor3Inspector, AMoveCameraAndTwoSettingsSetThroughThePanelsAreWhatTheFileHolds) {
    const fs::path dir = scratchDir("inspector-edit");
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
    zt::LevelData expected = load(file);
    Script s;
    // Floor 1: the first floor never holds events.
    s.line(kAccept).line("key Home").line("key Right").line(kAddEventList).line(kAddMoveCamera);
    for (auto [where, what] : std::vector<std::pair<const char*, const char*>>{
             {"click 1167 96", "2.5"}, {"click 1135 164", "3"}, {"click 1218 164", "-1.5"}, {"click 1167 232", "150"}})
        s.line(where).line(std::string("text \"") + what + "\"").line("key Return");
    s.line("click 1187 301").line("click 1141 485");  // ease: Out Cubic
    s.line(kLeftBpm).line("text \"128\"").line("key Return");
    s.line(kTrackSettingsTab).line(kTrackColour).line("text \"ff0000\"").line("key Return");
    s.line(kBlocker).ctrl("S");  // the field lets go of the keys first
    const GameRun r = runEditor(dir, s, {"--edit", file.string()}, (dir / "panels.png").string());
    ASSERT_EQ(r.status, 0) << r.output();

    auto camera = std::make_shared<zt::LevelEvent>(1, zt::LevelEventType::MoveCamera);
    camera->Set("duration", 2.5f);
    camera->Set("position", zt::platform::Vec2{3, -1.5f});
    camera->Set("zoom", int32_t(150));
    int outCubic = 0;
    ASSERT_TRUE(camera->info->find("ease")->enumType->parseExact("OutCubic", outCubic));
    camera->Set("ease", zt::EnumValue{camera->info->find("ease")->enumType, outCubic});
    expected.levelEvents.push_back(camera);
    // The file lists events by floor.
    std::stable_sort(expected.levelEvents.begin(), expected.levelEvents.end(),
                     [](const auto& a, const auto& b) { return a->floor < b->floor; });
    expected.songSettings.Set("bpm", 128.0f);
    expected.trackSettings.Set("trackColor", std::string("ff0000"));

    const zt::LevelData saved = load(file);
    EXPECT_EQ(settingsText(saved), settingsText(expected));
    EXPECT_EQ(eventsText(saved), eventsText(expected));
}

TEST(Editor3Inspector, AColourTextThatIsNoColourKeepsTheOldColour) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* written;  // empty: the colour the level had
    };
    const std::vector<Case> cases{
        {"field", {kTrackColour, "text \"12345g\"", "key Return"}, ""},
        {"picker", {kTrackColourSwatch, kPickerHex, "text \"xyz\"", kBlocker}, ""},
        {"picker-valid", {kTrackColourSwatch, kPickerHex, "text \"00ff00\"", kBlocker}, "00ff00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratchDir(std::string("hex-") + c.name);
        const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
        const std::string before = load(file).trackSettings.GetString("trackColor");
        Script s;
        s.line(kAccept).line(kTrackSettingsTab);
        for (const std::string& l : c.lines) s.line(l);
        s.line(kBlocker).ctrl("S");
        const GameRun r = runEditor(dir, s, {"--edit", file.string()});
        ASSERT_EQ(r.status, 0) << r.output();
        ASSERT_NE(r.log.find("Editor: Level saved"), std::string::npos) << r.log;
        EXPECT_EQ(load(file).trackSettings.GetString("trackColor"), *c.written ? c.written : before);
    }
}

TEST(Editor3Inspector, QuittingWhileAFieldIsTypedInEndsCleanlyAndWritesNothing) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases{
        {"number", {kLeftBpm, "text \"250\""}},
        {"colour", {kTrackSettingsTab, kTrackColour, "text \"00ff00\""}},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        const fs::path dir = scratchDir(std::string("quit-typing-") + name);
        const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
        const std::string before = slurp(file);
        Script s;
        s.line(kAccept);
        for (const std::string& l : lines) s.line(l);
        const GameRun r = runEditor(dir, s, {"--edit", file.string()});
        EXPECT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(slurp(file), before);
    }
}

namespace {

// A new level edited by the script; in the last frame, the pixels of a window
// rectangle (x0 <= x < x1, y0 <= y < y1 from the top left) whose channels sum
// to more than `above` (or to less than it, when `lighter` is false); -1 when
// there was no screenshot.
int shotPixels(const std::string& name, const Script& s, int x0, int x1, int y0, int y1, float above,
               bool lighter = true) {
    const fs::path dir = scratchDir(name);
    const fs::path png = dir / (name + ".png");
    const GameRun r = runEditor(dir, s, {"--edit", (dir / (name + ".qorvan")).string()}, png.string());
    EXPECT_EQ(r.status, 0) << r.output();
    auto t = zt::platform::Texture2D::loadFile(png.string());
    if (!t) return -1;
    int n = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const zt::platform::Color c = t->getPixel(x, t->height() - 1 - y);
            if ((c.r + c.g + c.b > above) == lighter) ++n;
        }
    return n;
}

}  // namespace

TEST(Editor3Inspector, ALongValueStaysInsideItsField) {
    Script s;
    s.line(kAccept).line("click 330 72").line("click 213 506");  // the level page's description
    s.line("text \"" + std::string(80, 'W') + "\"").line("key Return").line("click 1100 450").wait(0.3);
    // Right of the panel the canvas is black on that row: no letters ran onto it.
    EXPECT_EQ(shotPixels("long-value", s, 320, 560, 498, 514, 0.9f), 0);
}

TEST(Editor3Inspector, TheCycleButtonsShowTheEventNumber) {
    Script s;
    // Two Flash events (picker page 2, key 1) on floor 1: its tab carries the cycle buttons.
    s.line(kAccept).line("key Home").line("key Right").line("key ]").line("key 1").line("key 1").wait(0.3);
    // Between the arrows, under the icon, the number is dark on the light tab.
    EXPECT_GT(shotPixels("cycle-number", s, 939, 954, 87, 100, 2.0f, false), 4);
}
