// Input schemes and typed key sequences.
#include "foundation/kv_input.h"

#include "foundation/later_layers.h"
#include "foundation/qor_base.h"
#include "platform/core/gameobject.h"
#include "platform/input/input.h"
#include "test_env.h"

namespace zt {
// Feeds key events into the platform input and checks what the player-level queries in KvInput and
// the KvCheatCode sequence recogniser make of them. The Keys fixture installs its own answers for
// whether the pause menu is shown and whether the phone menu exists, and removes them afterwards.
// Its press helper runs a check between a key-down and a key-up frame, and type builds on it to
// enter a whole sequence. A recogniser keeps its place between checks, so the order of frames and
// checks matters. The empty menu component serves only to be registered as present.
class scnMobileMenu : public platform::Component {};
}  // namespace zt

using namespace zt;
using zt::platform::Input;
using zt::platform::Key;

namespace {

struct Keys : ::testing::Test {
    bool pauseShown = false;
    // These are references to the global flags, so writing to them acts as the menu's buttons
    // would. TearDown lowers both flags for the next test.
    bool& menuLeft = MobileMenuLink::btnLeftWentDown;
    bool& menuRight = MobileMenuLink::btnRightWentDown;
    void SetUp() override {
        Input::reset();
        // The hook captures this fixture, so TearDown must clear it before the object goes away.
        ControllerLink::pauseMenuShown = [this] { return pauseShown; };
        SceneLink::phoneMenuExists = [] { return Registered<scnMobileMenu>::exists(); };
    }
    void TearDown() override {
        ControllerLink::pauseMenuShown = nullptr;
        MobileMenuLink::btnLeftWentDown = MobileMenuLink::btnRightWentDown = false;
        SceneLink::phoneMenuExists = nullptr;
        Input::reset();
        platform::Engine::reset();
    }
    // One frame in which the keys go down, then one in which they come up again.
    template <class F> void press(std::initializer_list<Key> keys, F&& inFrame) {
        // All keys go down before the single beginFrame, so their down edges appear in the same
        // frame.
        for (Key k : keys) Input::keyEvent(k, true);
        Input::beginFrame();
        inFrame();
        for (Key k : keys) Input::keyEvent(k, false);
        Input::beginFrame();
    }
    // Types keys one per frame, checking the recogniser every frame; gives the
    // frames (0-based, counting only key-down frames) in which it fired.
    std::vector<int> type(KvCheatCode& code, const std::vector<Key>& keys) {
        std::vector<int> fired;
        for (size_t i = 0; i < keys.size(); ++i) {
            press({keys[i]}, [&] {
                if (code.CheckCheatCode()) fired.push_back(int(i));
            });
            code.CheckCheatCode();  // the release frame: no key went down, nothing advances
        }
        return fired;
    }
};

TEST_F(Keys, MainPressAndThePauseMenu) {
    // Space and Return count for both players whether or not the pause menu is shown. The left
    // button counts for player one and the right for player two, and both are ignored while the
    // menu is shown.
    struct Case {
        Key key;
        bool pauseShown;
        bool p1, p2;
    } cases[] = {
        {Key::Space, false, true, true},   {Key::Return, true, true, true},
        {Key::Mouse0, false, true, false}, {Key::Mouse0, true, false, false},
        {Key::Mouse1, false, false, true}, {Key::Mouse1, true, false, false},
        {Key::A, false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        pauseShown = c.pauseShown;
        press({c.key}, [&] {
            EXPECT_EQ(KvInput::p1Default().WentDown(), c.p1);
            EXPECT_EQ(KvInput::p2Default().WentDown(), c.p2);
            EXPECT_EQ(KvInput::anyPlayerPress(), c.p1 || c.p2);
        });
    }
}

TEST_F(Keys, DirectionsCancelQuitAndStates) {
    Input::keyEvent(Key::LeftArrow, true);
    Input::keyEvent(Key::Escape, true);
    Input::beginFrame();
    EXPECT_TRUE(KvInput::leftPress());
    EXPECT_TRUE(KvInput::leftIsPressed());
    EXPECT_TRUE(KvInput::cancelPressed());
    EXPECT_FALSE(KvInput::quitPressed());
    EXPECT_FALSE(KvInput::rightPress());
    Input::beginFrame();
    EXPECT_FALSE(KvInput::leftPress());
    EXPECT_TRUE(KvInput::leftIsPressed());
    Input::keyEvent(Key::LeftArrow, false);
    Input::beginFrame();
    EXPECT_TRUE(KvInput::leftRelease());
    // One matching key in the list is enough: LeftArrow went up in this frame, while B was never
    // touched.
    EXPECT_TRUE(KvInput::CheckForStateInKeys({Key::B, Key::LeftArrow}, KvInput::ButtonState::WentUp));
    EXPECT_FALSE(KvInput::CheckForStateInKeys({Key::B, Key::LeftArrow}, KvInput::ButtonState::IsUp));
}

TEST_F(Keys, SequencesResetOnAWrongKeyAndFireOnce) {
    // A wrong key sends the sequence back to the start and isn't itself taken as the first key. In
    // A, A, B, C the second A resets, then B and C both miss, so nothing fires. An ignored primary
    // click still takes up a frame, which moves the firing from 2 to 3.
    struct Case {
        const char* what;
        std::vector<Key> typed;
        std::vector<int> fired;
    } cases[] = {
        {"straight", {Key::A, Key::B, Key::C}, {2}},
        {"a repeated first key resets", {Key::A, Key::A, Key::B, Key::C}, {}},
        {"after a miss, a clean try", {Key::A, Key::A, Key::B, Key::C, Key::A, Key::B, Key::C}, {6}},
        {"twice in a row", {Key::A, Key::B, Key::C, Key::A, Key::B, Key::C}, {2, 5}},
        {"a secondary click is a wrong key", {Key::A, Key::Mouse1, Key::B, Key::C}, {}},
        {"a primary click does nothing", {Key::A, Key::Mouse0, Key::B, Key::C}, {3}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        KvCheatCode code({Key::A, Key::B, Key::C});
        EXPECT_EQ(type(code, c.typed), c.fired);
    }
}

TEST_F(Keys, TheNextFrameAfterASequenceStartsAgain) {
    KvCheatCode code({Key::A, Key::B});
    press({Key::A}, [&] { EXPECT_FALSE(code.CheckCheatCode()); });
    press({Key::B}, [&] { EXPECT_TRUE(code.CheckCheatCode()); });
    // The A right after a completed sequence must count as its new first key instead of being
    // spent on restarting it.
    press({Key::A}, [&] { EXPECT_FALSE(code.CheckCheatCode()); });
    EXPECT_EQ(code.currentIndex, 1u) << "restarted and already took the first key";
}

TEST_F(Keys, PhoneMenuArrowButtonsCountAsArrowKeys) {
    auto* go = platform::GameObject::create("menu");
    Registered<scnMobileMenu>::set(go->addComponent<scnMobileMenu>());
    KvCheatCode code({Key::RightArrow, Key::LeftArrow, Key::Z});
    // This frame has no key events, so only the menu flags can move the sequence on.
    Input::beginFrame();
    menuRight = true;
    EXPECT_FALSE(code.CheckCheatCode());
    menuRight = false;
    menuLeft = true;
    EXPECT_FALSE(code.CheckCheatCode());
    menuLeft = false;
    EXPECT_EQ(code.currentIndex, 2u);
    menuRight = true;  // the wrong button for Z
    EXPECT_FALSE(code.CheckCheatCode());
    EXPECT_EQ(code.currentIndex, 0u);
    menuRight = false;

    // The immediate form removes the menu without a frame in between. The right button would be
    // the correct first key, so an index that stays at 0 shows that it was ignored.
    platform::GameObject::destroyImmediate(go);
    menuRight = true;  // without the menu its buttons mean nothing
    EXPECT_FALSE(code.CheckCheatCode());
    EXPECT_EQ(code.currentIndex, 0u);
}

}  // namespace
