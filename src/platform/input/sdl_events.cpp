/*
 * Translates SDL events into calls on Input and keeps no state of its own between events. Keyboard
 * keys, mouse buttons and joystick buttons all become Key values and go through the same
 * Input::keyEvent; a key or mouse button without a counterpart becomes Key::None and is not passed
 * on. Such an event still counts as handled, so the result tells the caller which kind of event it
 * was, not whether Input received anything.
 */
#include "platform/input/sdl_events.h"

#include <SDL.h>

#include "platform/input/input.h"

namespace zt::platform {

namespace {

Key mapKey(SDL_Keycode k) {
    // The range tests need Key's values to run in the same unbroken order as SDL's codes: SDLK_c
    // is SDLK_a + 2 and becomes Key::A + 2. Reordering those parts of Key would shift the mapping
    // silently.
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    // Keypad 0 is left to the switch because SDL numbers it after keypad 9. F13 to F15 are there
    // too, since their codes do not follow F12's.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Key(int(Key::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_RETURN: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_QUOTE: return Key::Quote;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        case SDLK_SEMICOLON: return Key::Semicolon;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_LEFTBRACKET: return Key::LeftBracket;
        case SDLK_BACKSLASH: return Key::Backslash;
        case SDLK_RIGHTBRACKET: return Key::RightBracket;
        case SDLK_BACKQUOTE: return Key::BackQuote;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_KP_0: return Key::Keypad0;
        case SDLK_KP_PERIOD: return Key::KeypadPeriod;
        case SDLK_KP_DIVIDE: return Key::KeypadDivide;
        case SDLK_KP_MULTIPLY: return Key::KeypadMultiply;
        case SDLK_KP_MINUS: return Key::KeypadMinus;
        case SDLK_KP_PLUS: return Key::KeypadPlus;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_KP_EQUALS: return Key::KeypadEquals;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_F13: return Key::F13;
        case SDLK_F14: return Key::F14;
        case SDLK_F15: return Key::F15;
        case SDLK_NUMLOCKCLEAR: return Key::Numlock;
        case SDLK_CAPSLOCK: return Key::CapsLock;
        case SDLK_SCROLLLOCK: return Key::ScrollLock;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RGUI: return Key::RightCommand;
        case SDLK_LGUI: return Key::LeftCommand;
        case SDLK_MODE: return Key::AltGr;
        case SDLK_HELP: return Key::Help;
        case SDLK_PRINTSCREEN: return Key::Print;
        case SDLK_SYSREQ: return Key::SysReq;
        case SDLK_PAUSE: return Key::Pause;
        case SDLK_MENU: return Key::Menu;
        default: return Key::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while here right comes before middle, so
// the buttons are matched one by one.
Key mouseKey(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return Key::Mouse0;
        case SDL_BUTTON_RIGHT: return Key::Mouse1;
        case SDL_BUTTON_MIDDLE: return Key::Mouse2;
        case SDL_BUTTON_X1: return Key::Mouse3;
        case SDL_BUTTON_X2: return Key::Mouse4;
        default: return Key::None;
    }
}

}  // namespace

bool feedSdlEvent(const SDL_Event& e, int w, int h) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key makes SDL repeat its down event; dropping the repeats passes on one down
            // per press. Text from a held key still arrives through SDL_TEXTINPUT.
            if (e.key.repeat) return true;
            Key k = mapKey(e.key.keysym.sym);
            if (k != Key::None) Input::keyEvent(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT: Input::textEvent(e.text.text); return true;
        // The -1 keeps the flipped row within 0 to h - 1: with h = 720, row 0 becomes 719 and row
        // 719 becomes 0.
        case SDL_MOUSEMOTION: Input::mouseMoved({float(e.motion.x), float(h - 1 - e.motion.y)}); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse click, and without this test one tap would be
            // fed twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the touch itself is fed below
            // The position goes in before the button, so the press is recorded where it happened
            // even if no motion event came first.
            Input::mouseMoved({float(e.button.x), float(h - 1 - e.button.y)});
            Key k = mouseKey(e.button.button);
            if (k != Key::None) Input::keyEvent(k, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        // The precise fields keep the fractions of smooth scrolling that the whole-number ones
        // lose.
        case SDL_MOUSEWHEEL: Input::mouseWheel({e.wheel.preciseX, e.wheel.preciseY}); return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // Buttons 0 to 19 map onto consecutive Key values from JoystickButton0; a higher
            // number would run past that range, so it is ignored.
            if (e.jbutton.button < 20)
                Input::keyEvent(Key(int(Key::JoystickButton0) + e.jbutton.button), e.type == SDL_JOYBUTTONDOWN);
            return true;
        case SDL_JOYHATMOTION: {
            // The hat value is a set of bits, so a diagonal sets both axes: right and up together
            // give DPadX 1 and DPadY 1. Both axes are sent on each change, and a centred hat sends
            // 0 for both, which is how a release shows.
            int v = e.jhat.value;
            Input::axisEvent("DPadX", (v & SDL_HAT_RIGHT) ? 1.f : (v & SDL_HAT_LEFT) ? -1.f : 0.f);
            Input::axisEvent("DPadY", (v & SDL_HAT_UP) ? 1.f : (v & SDL_HAT_DOWN) ? -1.f : 0.f);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window measured from the top left. At
            // 1280 x 720, (0.25, 0.25) becomes (320, 540). The id is cut to its last three digits
            // before 1 is added, so 2345 becomes 346.
            TouchPhase p = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
            // Finger ids above 0: finger 0 is the mouse's touch.
            Input::touchEvent(int(e.tfinger.fingerId % 1000) + 1, {e.tfinger.x * float(w), (1.0f - e.tfinger.y) * float(h)}, p);
            return true;
        }
        // SDL_QUIT and window events end up here, so the caller has to act on them.
        default: return false;
    }
}

}  // namespace zt::platform
