// Play-testing in the editor through the shipped binary: a test from the
// selected floor with the mascot's auto-play runs to the end, Escape brings
// edit mode back with that floor selected, and the file stays as it was; the
// top bar's rewind, play and pause buttons do the same by clicks.
#include <gtest/gtest.h>

#include <regex>

#include "editor_fixture.h"
#include "platform/render/texture.h"

using namespace zt::test;

namespace {

// The first example level cut to 16 straight floors at 240 bpm, with no actions: a few seconds of play.
fs::path shortLevel(const fs::path& dir) {
    const fs::path level = copyExample("01-first-light", dir);
    std::string s = slurp(level / "main.qorvan");
    s = std::regex_replace(s, std::regex("\"pathData\": \"[A-Z]*\""), "\"pathData\": \"RRRRRRRRRRRRRRRR\"");
    s = std::regex_replace(s, std::regex("\"bpm\": 100"), "\"bpm\": 240");
    const size_t a = s.find("\"actions\"");
    const size_t end = s.rfind(']');
    if (a != std::string::npos && end != std::string::npos && end > a) s.replace(a, end + 1 - a, "\"actions\": []");
    spit(level / "main.qorvan", s);
    return level / "main.qorvan";
}

// The mascot's face, at the middle of its corner button (1280x720, origin top left).
zt::platform::Color mascotFace(const fs::path& shot) {
    auto t = zt::platform::Texture2D::loadFile(shot.string());
    if (!t) return {};
    return t->getPixel(1226, t->height() - 1 - 645);
}

}  // namespace

TEST(EditorPlaytest, FromTheSelectedFloorToTheEndAndBackWithTheSelectionKept) {
    const fs::path dir = scratchDir("playtest");
    const fs::path file = shortLevel(dir);
    const std::string before = slurp(file);
    // Escape drops the selection the open made, A wakes the mascot, Home and three
    // path letters leave floor 3 selected, P plays; the end comes well before Escape.
    Script s;
    s.line(kAccept).wait(0.5).line("key Escape").line("key A").line("key Home");
    s.line("key D").line("key D").line("key D").line("key P").at(10).line("key Escape");
    const fs::path shot = dir / "back.png";
    const GameRun r = runEditor(dir, s, {"--edit", file.string()}, shot.string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Auto-play on"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Editor: Play-test from floor 3"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Editor: Back to edit mode at floor 3 (play stopped at floor 19 of 19, the end reached)"),
              std::string::npos)
        << r.log;
    EXPECT_EQ(slurp(file), before);
    // Auto-play on: the face is lit (yellow), not the grey of the sleeping mascot.
    const auto c = mascotFace(shot);
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.b, 0.5f);
}

// The top bar's buttons, in window pixels at 1280x720.
constexpr const char* kRewind = "click 852 21";
constexpr const char* kPlayPause = "click 898 21";

TEST(EditorPlaytest, WithoutAutoPlayTheTestStopsWhereThePlanetFellAndTheMascotSleeps) {
    const fs::path dir = scratchDir("playtest-off");
    const fs::path file = shortLevel(dir);
    // This time through the buttons: two floors added leave floor 2 selected,
    // rewind selects floor 0, play starts there and pause ends the test.
    Script s;
    s.line(kAccept).wait(0.5).line("key Escape").line("key Home").line("key D").line("key D");
    s.line(kRewind).line(kPlayPause).at(6).line(kPlayPause);
    const fs::path shot = dir / "back.png";
    const GameRun r = runEditor(dir, s, {"--edit", file.string()}, shot.string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Play-test from floor 0"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Editor: Back to edit mode at floor 0 (play stopped at floor 0 of 18)"), std::string::npos)
        << r.log;
    const auto c = mascotFace(shot);
    EXPECT_LT(c.r, 0.5f);
    EXPECT_NEAR(c.r, c.b, 0.1f);
}
