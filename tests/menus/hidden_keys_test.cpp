// The keys the play controller reads every frame: typed sequences flip the
// hidden modes, the debug keys need Shift and debug mode, and a level opened
// on its own ignores a pause request in its first frames.
#include <string>

#include "menus/pause_menu.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

using platform::Key;

// Drives a loaded level with simulated key events and checks the static flags they change.
// openLevel comes first: it registers the level, loads its scene and gives the tests their
// controller through parts. The tests then send keys with type and chord, which step frames
// themselves so that the controller can read each change. The flags outlive a test, so TearDown
// puts the ones it lists back before the base class cleans up.
struct KeysTest : FlowTest {
    LevelParts parts;
    void TearDown() override {
        GCS::typingMode = false;
        GCS::d_stationary = false;
        GCS::playDeathSound = true;
        GCS::playWilhelm = false;
        KvC::setDebug(false);
        platform::Time::setTimeScale(1);
        FlowTest::TearDown();
    }
    void openLevel(const std::string& name) {
        registerLevel(name, "RRRRRRRRRRRRRRRRRRRRRRRR", &parts);
        platform::SceneManager::loadScene(name);
        seconds(0.1);
    }
    // Each key is down for one frame and up for the next, so the same key twice in a row reads as
    // two presses.
    void type(const std::vector<Key>& keys) {
        for (Key k : keys) {
            platform::Input::keyEvent(k, true);
            frame();
            platform::Input::keyEvent(k, false);
            frame();
        }
    }
    // The held keys go down without a frame of their own, so they are already down in the frame
    // where k arrives. They are let go only after k.
    void chord(std::initializer_list<Key> held, Key k) {
        for (Key h : held) platform::Input::keyEvent(h, true);
        type({k});
        for (Key h : held) platform::Input::keyEvent(h, false);
        frame();
    }
};

TEST_F(KeysTest, EachSequenceHasItsLengthAndTypingModeFlipsWhenTyped) {
    openLevel("1-3");
    const auto& c = parts.ctl->cheatCodes();
    const std::pair<const KvCheatCode*, size_t> lengths[] = {
        {&c.debugMode, 9}, {&c.typingMode, 6},  {&c.practiceMode, 8}, {&c.trans, 11},      {&c.nb, 8},
        {&c.rainbow, 11},  {&c.boothMode, 5},   {&c.noBoothMode, 5},  {&c.unlockAll, 5},   {&c.bonusLevel, 6},
        {&c.hiddenWorld, 5}, {&c.star4th, 7},  {&c.paradiddle, 16},  {&c.cheatIsland, 10}};
    for (auto [code, n] : lengths) EXPECT_EQ(code->cheatCode.size(), n);
    for (Key k : c.paradiddle.cheatCode) EXPECT_TRUE(k == Key::LeftArrow || k == Key::RightArrow);

    const std::vector<Key> typing = c.typingMode.cheatCode;
    type(typing);
    EXPECT_TRUE(GCS::typingMode);
    // Five of the six keys. The full sequence typed next follows this unfinished run and must
    // still count once.
    type({typing.begin(), typing.end() - 1});
    EXPECT_TRUE(GCS::typingMode) << "an unfinished sequence changes nothing";
    type(typing);
    EXPECT_FALSE(GCS::typingMode);
}

TEST_F(KeysTest, DebugKeysNeedShiftAndDebugMode) {
    openLevel("1-3");
    chord({Key::LeftShift}, Key::Z);
    EXPECT_FALSE(GCS::d_stationary) << "debug mode is off";
    type({Key::Space});  // whatever the chord began, a wrong key ends it
    type(parts.ctl->cheatCodes().debugMode.cheatCode);
    ASSERT_TRUE(KvC::debug());
    type({Key::Z});
    EXPECT_FALSE(GCS::d_stationary) << "Z alone";
    chord({Key::LeftShift}, Key::Z);
    EXPECT_TRUE(GCS::d_stationary);
}

TEST_F(KeysTest, TheTwentyFifthDeathSoundToggleTurnsBothSoundsOn) {
    openLevel("1-3");
    for (int i = 1; i <= 24; ++i) chord({Key::LeftControl, Key::LeftShift}, Key::D);
    EXPECT_TRUE(GCS::playDeathSound) << "24 flips end where they began";
    // Plain flipping would make the 25th turn the death sound off; instead both sounds come on,
    // and the 26th turns both off.
    chord({Key::LeftControl, Key::LeftShift}, Key::D);
    EXPECT_TRUE(GCS::playDeathSound);
    EXPECT_TRUE(GCS::playWilhelm);
    chord({Key::LeftControl, Key::LeftShift}, Key::D);
    EXPECT_FALSE(GCS::playWilhelm);
    EXPECT_FALSE(GCS::playDeathSound);
}

TEST_F(KeysTest, AStandaloneLevelIgnoresAPauseInItsFirstThreeFrames) {
    openLevel("1-3");
    GCS::standaloneLevelMode = true;
    scrController* c = parts.ctl;
    // Starts the count at zero here: a request 3 frames later is still refused, one 4 frames later
    // is taken.
    c->frameStart = platform::Time::frameCount();
    EXPECT_FALSE(c->TogglePauseGame());
    frame();
    frame();
    frame();
    EXPECT_FALSE(c->TogglePauseGame()) << "third frame";
    frame();
    EXPECT_TRUE(c->TogglePauseGame()) << "fourth frame on";
}

}  // namespace
}  // namespace zt::test
