// The pieces the built-in levels name in worlds.json: each has a builder once
// the game is installed, set pieces wait on the floors they are given, and
// levels showing each kind load and are won with every press Perfect and
// nothing logged as an error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "effects/ffx_camera_landing.h"
#include "effects/options_visuals.h"
#include "effects/set_pieces.h"
#include "levels/levels_env.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"

#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "scenes/builtin_levels.h"
#include "scenes/install_game.h"
#include "support/game_run.h"

namespace fs = std::filesystem;

namespace {

// Checks both directions: each piece named in the level index must have a registered builder, and
// each kind in the list below must be named by some level. Scenery and set pieces go into one set,
// so a kind counts whichever way a level names it.
TEST(LevelPieces, EveryNamedPieceHasABuilder) {
    zt::platform::Engine::reset();
    zt::installGame();
    std::set<std::string> named;
    for (const auto& [level, info] : zt::scenes::builtinLevels()) {
        for (const std::string& piece : info.scenery) {
            named.insert(piece);
            EXPECT_TRUE(zt::scenes::hasScenery(piece)) << level << " names the scenery \"" << piece << "\"";
        }
        for (const zt::scenes::BuiltinLevelPiece& p : info.setPieces) {
            named.insert(p.piece);
            EXPECT_TRUE(zt::scenes::hasSetPiece(p.piece)) << level << " names the set piece \"" << p.piece << "\"";
            EXPECT_GT(p.floor, 0) << level << " " << p.piece;
        }
    }
    // The worlds do show every kind of piece there is a builder for.
    for (const char* kind :
         {"spectrumBarsBlue", "spectrumBarsGold", "floatingDiscs", "turningSquares", "lanterns", "pulsingRings",
          "butterfliesOnFail", "butterflyRing", "planetButterflies", "diamondBurst", "watcherWakes", "ratSwallows",
          "ratPhase", "lightBridge", "bridgeFades", "tractorBeam", "cameraPulse", "cameraShake", "cameraZoomIn",
          "cameraZoomBack", "cameraJerk", "cameraRestore", "lampFlash", "pillarRise", "diamondSpin", "optionsWindows",
          "optionsCaption", "optionsIcons", "optionsBlink", "optionsShape", "optionsAngle", "twinklingStars",
          "blinkingDots"})
        EXPECT_TRUE(named.count(kind)) << kind << " is named by no level";
}

// One row of the parameterised test. The text in shows also becomes the test's name and part of
// its scratch directory, so it must be unique among the rows and hold only characters that
// GoogleTest allows in a name.
struct PieceLevel {
    const char* level;
    const char* shows;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row;
// without it the struct would be printed as raw bytes.
void PrintTo(const PieceLevel& c, std::ostream* os) { *os << c.level << " (" << c.shows << ")"; }

// Levels that between them show every kind of piece, each once at least.
const PieceLevel kLevels[] = {{"3-X", "lightBridge"},    {"4-X", "watcherWakes"}, {"5-X", "ratSwallows"},
                              {"6-X", "tractorBeam"},    {"12-X", "cameraJerk"},  {"10-X", "cameraShake"},
                              {"2-3", "pillarRise"},     {"9-3", "lanterns"},     {"2-X", "cameraPulse"},
                              {"8-3", "diamondSpin"},    {"1-3", "lampFlash"},    {"11-X", "planetButterflies"},
                              {"PA-X", "diamondBurst"},  {"B-X", "optionsBlink"}};

class LevelWithPieces : public ::testing::TestWithParam<PieceLevel> {};

// Plays the level from start to end through runGame with autoplay, then judges it by the printed
// result line, the log and the exit status. The index is consulted first, so a row whose level no
// longer names its piece fails even if the level is won.
TEST_P(LevelWithPieces, LoadsAndIsWonAllPerfect) {
    const PieceLevel c = GetParam();
    const auto& levels = zt::scenes::builtinLevels();
    // Stops here for an unknown level, because at() below would throw.
    ASSERT_TRUE(levels.count(c.level));
    const auto& info = levels.at(c.level);
    // A kind may be listed as scenery or as a set piece, so both lists are searched.
    bool shown = std::find(info.scenery.begin(), info.scenery.end(), c.shows) != info.scenery.end();
    for (const zt::scenes::BuiltinLevelPiece& p : info.setPieces) shown |= p.piece == c.shows;
    EXPECT_TRUE(shown) << c.level << " shows no " << c.shows;

    // The kind and the process id keep tests that run at the same time out of each other's data.
    const fs::path data =
        fs::temp_directory_path() / ("zt-pieces-" + std::string(c.shows) + "-" + std::to_string(::getpid())) / "data";
    fs::create_directories(data);
    // The fixed step is a sixtieth of a second, so the game's time advances by the same amount
    // each frame however fast the machine runs.
    const zt::test::GameRun r =
        zt::test::runGame(data, {"--headless", "--fixed-step", "0.0166667", "--autoplay", "--scene", c.level});
    // The dot does not match a line break, so m[0] ends with the result line and the grade counts
    // below are looked up in that line alone. m[1] is the word after "state".
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("result: state (\\w+),.*"))) << r.output();
    const std::string line = m[0];
    EXPECT_EQ(m[1], "Won") << line;
    // Each of these grades must be followed by a count of zero. A count of 10 reads "TooEarly 10",
    // which does not contain "TooEarly 0", so it fails as it should.
    for (const char* grade : {"TooEarly", "VeryEarly", "EarlyPerfect", "LatePerfect", "VeryLate", "TooLate"})
        EXPECT_NE(line.find(std::string(grade) + " 0"), std::string::npos) << line;
    EXPECT_EQ(r.log.find("[Error]"), std::string::npos) << r.log;
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, LevelWithPieces, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.shows); });

}  // namespace

namespace {

using namespace zt;

// Each set piece's component sits on the floor worlds.json gives it and on no
// other, so it starts with the landing there; a light bridge's tiles stay dark
// until then.
TEST(LevelPieces, SetPiecesWaitOnTheirFloors) {
    // Loads each level inside the test process and looks at its floors after a single frame, while
    // the planet is still at the start. The components found on the floors are compared with the
    // floors given in the level index, in both directions where a component belongs to one kind
    // only.
    zt::test::LoadGameSchema();
    zt::platform::Log::setQuiet(true);
    const fs::path data = fs::temp_directory_path() / ("zt-pieces-floors-" + std::to_string(::getpid()));
    fs::create_directories(data);
    zt::platform::Paths::setDataDir(data.string());
    // What each piece leaves on its floor.
    const std::map<std::string, std::function<bool(zt::platform::GameObject&)>> marks = {
        {"lightBridge", [](auto& g) { return g.template getComponent<ffxLightBridge>() != nullptr; }},
        {"bridgeFades", [](auto& g) { return g.template getComponent<ffxLightBridge>() != nullptr; }},
        {"ratSwallows", [](auto& g) { return g.template getComponent<ffxDamageRat>() != nullptr; }},
        {"ratPhase", [](auto& g) { return g.template getComponent<ffxRatPhase>() != nullptr; }},
        {"tractorBeam", [](auto& g) { return g.template getComponent<ffxTractorbeamFloors>() != nullptr; }},
        {"butterflyRing", [](auto& g) { return g.template getComponent<ffxButterflyCircle>() != nullptr; }},
        {"cameraJerk", [](auto& g) { return g.template getComponent<ffxJerkCam>() != nullptr; }},
        {"cameraRestore", [](auto& g) { return g.template getComponent<ffxCamRestore>() != nullptr; }},
        {"optionsAngle", [](auto& g) { return g.template getComponent<ffxSetOptionsText>() != nullptr; }},
    };
    for (const char* level : {"3-X", "5-X", "6-X", "12-X", "B-1", "XR-X"}) {
        zt::platform::Engine::reset();
        zt::platform::AudioEngine::init({zt::platform::AudioDeviceKind::Null, 48000, 480});
        zt::platform::AudioEngine::followFrameLoop(false);
        zt::installGame();
        ASSERT_TRUE(zt::platform::SceneManager::loadSceneNow(level)) << level;
        zt::platform::Engine::step(1.0f / 60);
        scrLevelMaker* lm = scrLevelMaker::instance();
        ASSERT_NE(lm, nullptr) << level;
        const auto& info = zt::scenes::builtinLevels().at(level);
        // With no set pieces the loops below would have nothing to compare and would pass
        // unnoticed.
        ASSERT_FALSE(info.setPieces.empty()) << level;
        // The options caption opens on the path's first turn, in every copy.
        if (std::string(level) == "B-1") {
            for (int i = 0; i < 3; ++i) zt::platform::Engine::step(1.0f / 60);
            auto* caption =
                zt::platform::GameObject::find("OptionsCaption")->getComponent<scrOptionsExperiencingText>();
            // Builds the expected caption from the component's own template, putting the angle of
            // floor 1 in place of the seven characters "[angle]". If the template lacks that
            // marker, find returns npos and replace throws.
            std::string want = caption->baseString;
            want.replace(want.find("[angle]"), 7,
                         scrOptionsExperiencingText::AngleText(
                             ffxSetOptionsText::AngleDegrees(lm->floorAt(1)->angleLength)));
            for (const auto& t : caption->experiencingTexts) EXPECT_EQ(t->text(), want);
        }
        // Scenery far along a long path sleeps until the planet comes near.
        if (std::string(level) == "XR-X") {
            auto* hub = zt::platform::GameObject::find("LevelPieces")->getComponent<zt::scenes::LevelPieceHub>();
            // The two bounds work together: some scenery must be awake at the start, but fewer
            // pieces than the hub counts in nearCount, so at least one is still asleep.
            EXPECT_GT(hub->awakeCount(), 0u);
            EXPECT_LT(hub->awakeCount(), hub->nearCount());
        }
        for (const auto& [piece, mark] : marks) {
            // want holds the floors the index gives this kind, got the floors that carry its
            // component. As sets, they ignore order and count a floor listed twice once.
            std::set<int> want, got;
            for (const zt::scenes::BuiltinLevelPiece& p : info.setPieces)
                if (p.piece == piece) want.insert(p.floor);
            if (want.empty()) continue;
            for (int k = 0; k < lm->floorCount(); ++k)
                if (mark(*lm->floorAt(k)->gameObject())) got.insert(k);
            // Two pieces of one kind (a bridge and its fading end) share a mark.
            for (int f : want) EXPECT_TRUE(got.count(f)) << level << ": no " << piece << " on floor " << f;
            // Other kinds must match exactly, so a component on an extra floor fails too. For a
            // bridge on floor 10 with its fading end on floor 20, got is {10, 20} while want is
            // {10} for one kind and {20} for the other, so only the check above applies.
            if (piece != "lightBridge" && piece != "bridgeFades") { EXPECT_EQ(got, want) << level << " " << piece; }
        }
        // A timed piece starts at its own floor's time, on the timeline.
        for (const zt::scenes::BuiltinLevelPiece& p : info.setPieces) {
            if (p.piece != "optionsAngle") continue;
            scrFloor* f = lm->floorAt(p.floor);
            // Exactly one effect is required before index 0 is read, so the time compared below
            // can only be this piece's.
            ASSERT_EQ(f->plusEffects.size(), 1u) << level << " floor " << p.floor;
            EXPECT_NEAR(f->plusEffects[0]->startTime, f->entryTime, 1e-6) << level << " floor " << p.floor;
            // The right start time is not enough: the same effect pointer must also be in the list
            // held by scrVfxPlus.
            auto& timeline = scrVfxPlus::instance()->effects;
            EXPECT_NE(std::find(timeline.begin(), timeline.end(), f->plusEffects[0]), timeline.end()) << level;
        }
        for (const zt::scenes::BuiltinLevelPiece& p : info.setPieces) {
            if (p.piece != "lightBridge") continue;
            // The range reaches past the dark tiles at both ends to pin down where they begin and
            // stop. For a bridge on floor 10, tiles 12 to 17 must be fully transparent, while 10,
            // 11 and 18 must be visible.
            for (int k = p.floor; k <= p.floor + 8; ++k) {
                const float a = lm->floorAt(k)->floorsprite->color().a;
                if (k >= p.floor + 2 && k <= p.floor + 7)
                    EXPECT_EQ(a, 0.0f) << level << ": bridge tile " << k << " shows before its floor";
                else
                    EXPECT_GT(a, 0.0f) << level << ": tile " << k << " is hidden";
            }
        }
        // Engine and audio are taken down inside the loop, so the next level starts with a new
        // engine and audio device and no objects of this one.
        zt::platform::Engine::reset();
        zt::platform::AudioEngine::shutdown();
    }
    zt::platform::Log::setQuiet(false);
    // The error code overload keeps a failed clean-up from throwing, so leftover files do not fail
    // the test.
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace
