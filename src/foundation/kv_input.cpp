/*
 * Answers per-frame button questions by polling the platform's input state. A KvInput question
 * goes through either() to the two players' schemes, and each scheme asks Input about its keys;
 * the main button also takes a mouse button, subject to the pause menu. The schemes keep no key
 * state of their own. KvCheatCode works apart from them: it reads Input directly and carries its
 * progress from one call to the next in currentIndex.
 */
#include "foundation/kv_input.h"

#include "foundation/later_layers.h"
#include "foundation/qor_base.h"
#include "platform/input/input.h"

using namespace zt::platform;

namespace zt {

namespace {
bool inState(Key k, KvInput::ButtonState s) {
    switch (s) {
        case KvInput::ButtonState::WentDown: return Input::getKeyDown(k);
        case KvInput::ButtonState::WentUp: return Input::getKeyUp(k);
        case KvInput::ButtonState::IsDown: return Input::getKey(k);
        case KvInput::ButtonState::IsUp: return false;
    }
    return false;
}

// Player two's scheme is asked only when player one's says no, so f should do nothing but ask.
template <class F> bool either(F f) { return f(KvInput::p1Default()) || f(KvInput::p2Default()); }
}  // namespace

// Built on first use and kept for the whole run, so the reference stays valid. The argument is the
// schemeIndex that selects the mouse button.
KvInputType& KvInput::p1Default() {
    static KvInputType_Keyboard s(0);
    return s;
}

KvInputType& KvInput::p2Default() {
    static KvInputType_Keyboard s(1);
    return s;
}

bool KvInput::anyPlayerPress() { return either([](KvInputType& t) { return t.WentDown(); }); }
bool KvInput::cancelPressed() { return either([](KvInputType& t) { return t.Cancel(); }); }
bool KvInput::quitPressed() { return either([](KvInputType& t) { return t.Quit(); }); }
bool KvInput::leftPress() { return either([](KvInputType& t) { return t.LeftDirectionWentDown(); }); }
bool KvInput::leftIsPressed() { return either([](KvInputType& t) { return t.LeftDirectionIsDown(); }); }
bool KvInput::leftRelease() { return either([](KvInputType& t) { return t.LeftDirectionWentUp(); }); }
bool KvInput::rightPress() { return either([](KvInputType& t) { return t.RightDirectionWentDown(); }); }
bool KvInput::rightIsPressed() { return either([](KvInputType& t) { return t.RightDirectionIsDown(); }); }
bool KvInput::rightRelease() { return either([](KvInputType& t) { return t.RightDirectionWentUp(); }); }
bool KvInput::upPress() { return either([](KvInputType& t) { return t.UpDirectionWentDown(); }); }
bool KvInput::upIsPressed() { return either([](KvInputType& t) { return t.UpDirectionIsDown(); }); }
bool KvInput::upRelease() { return either([](KvInputType& t) { return t.UpDirectionWentUp(); }); }
bool KvInput::downPress() { return either([](KvInputType& t) { return t.DownDirectionWentDown(); }); }
bool KvInput::downIsPressed() { return either([](KvInputType& t) { return t.DownDirectionIsDown(); }); }
bool KvInput::downRelease() { return either([](KvInputType& t) { return t.DownDirectionWentUp(); }); }

// KvInputType_Keyboard inherits the empty Update, so this has an effect only for a scheme that
// overrides it.
void KvInput::Update() {
    p1Default().Update();
    p2Default().Update();
}

// One matching key is enough, and an empty list gives false. For WentUp this means that letting go
// of Space counts even while Return is still held.
bool KvInput::CheckForStateInKeys(const std::vector<Key>& keys, ButtonState state) {
    for (Key k : keys)
        if (inState(k, state)) return true;
    return false;
}

bool KvInputType_Keyboard::mouseButtonsAvailable() const {
    // Without a play controller there is no pause menu to be clicked on.
    return !ControllerLink::pauseMenuShown();
}

// The keys come first and ignore the pause menu; only the mouse button is held back by it. With
// the menu showing, a click gives false but Space still gives true. Both players share the keys,
// so Space answers for both.
bool KvInputType_Keyboard::main(KvInput::ButtonState s) const {
    if (KvInput::CheckForStateInKeys(currentMainKeys(), s)) return true;
    return inState(currentMouseKey(), s) && mouseButtonsAvailable();
}

bool KvInputType_Keyboard::Restart() { return Input::getKeyDown(Key::R); }
bool KvInputType_Keyboard::Cancel() { return Input::getKeyDown(Key::Escape); }
bool KvInputType_Keyboard::Quit() { return Input::getKeyDown(Key::Q); }
// The arrow keys are read without regard to schemeIndex, so both players' schemes give the same
// answer for a direction.
bool KvInputType_Keyboard::LeftDirectionWentDown() { return Input::getKeyDown(Key::LeftArrow); }
bool KvInputType_Keyboard::LeftDirectionIsDown() { return Input::getKey(Key::LeftArrow); }
bool KvInputType_Keyboard::LeftDirectionWentUp() { return Input::getKeyUp(Key::LeftArrow); }
bool KvInputType_Keyboard::RightDirectionWentDown() { return Input::getKeyDown(Key::RightArrow); }
bool KvInputType_Keyboard::RightDirectionIsDown() { return Input::getKey(Key::RightArrow); }
bool KvInputType_Keyboard::RightDirectionWentUp() { return Input::getKeyUp(Key::RightArrow); }
bool KvInputType_Keyboard::UpDirectionWentDown() { return Input::getKeyDown(Key::UpArrow); }
bool KvInputType_Keyboard::UpDirectionIsDown() { return Input::getKey(Key::UpArrow); }
bool KvInputType_Keyboard::UpDirectionWentUp() { return Input::getKeyUp(Key::UpArrow); }
bool KvInputType_Keyboard::DownDirectionWentDown() { return Input::getKeyDown(Key::DownArrow); }
bool KvInputType_Keyboard::DownDirectionIsDown() { return Input::getKey(Key::DownArrow); }
bool KvInputType_Keyboard::DownDirectionWentUp() { return Input::getKeyUp(Key::DownArrow); }

bool KvCheatCode::CheckCheatCode() {
    if (cheatCode.empty()) return false;
    // A finished sequence leaves the index one past the end. Going back to 0 here ends the true
    // result after one call and keeps the lookups below in range.
    if (currentIndex == cheatCode.size()) currentIndex = 0;
    // A touch drives the primary mouse button: it neither advances nor resets.
    if (Input::anyKeyDown() && !Input::getMouseButton(0)) {
        // A wrong key is not tried as a new beginning: for Left, Right, typing Left, Left, Right
        // goes 1, 0, 0 and is not recognised. When several keys go down together, it is enough
        // that the expected one is among them.
        if (Input::getKeyDown(cheatCode[currentIndex])) ++currentIndex;
        else currentIndex = 0;
    }
    // The size is tested again because the key step above may just have completed the sequence,
    // leaving no next key to read.
    if (QorBase::isMobileMenu() && currentIndex < cheatCode.size()) {
        bool left = MobileMenuLink::btnLeftWentDown;
        bool right = MobileMenuLink::btnRightWentDown;
        if (left || right) {
            Key expected = cheatCode[currentIndex];
            // Menu buttons can stand only for the left and right arrows; when another key is
            // expected, pressing one starts the sequence over. If both buttons went down, the
            // matching one counts.
            if ((expected == Key::RightArrow && right) || (expected == Key::LeftArrow && left)) ++currentIndex;
            else currentIndex = 0;
        }
    }
    return currentIndex == cheatCode.size();
}

}  // namespace zt
