/*
 * Turns a time-ordered list of scripted inputs into SDL events and passes each one to a callback
 * during a once-per-frame call. A cursor moves forward through the list, so an entry plays once.
 * Key and Click entries send their press at once and wait in a queue that the next call empties
 * before it plays anything new. Playback stops at the first entry not yet due, so an early entry
 * placed behind a late one would wait for it.
 */
#include "platform/input/input_script.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace zt::platform {

namespace {

SDL_Event keyEvent(int keycode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // feedSdlEvent maps keys by this code alone; the scancode is derived from it through the
    // current keyboard layout.
    e.key.keysym.sym = SDL_Keycode(keycode);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(keycode));
    return e;
}

SDL_Event buttonEvent(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL hands typed text over in pieces of at most 31 bytes, cut between characters.
void deliverText(const std::string& text, const InputScriptPlayer::Deliver& deliver) {
    constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
    size_t at = 0;
    while (at < text.size()) {
        // Back up while the first byte left out is a UTF-8 continuation byte (10xxxxxx). With 30
        // ASCII bytes and then a two-byte character, n starts at 31, text[31] is a continuation
        // byte, and n drops to 30.
        size_t n = std::min(kMax, text.size() - at);
        while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
        // Only malformed text, 31 continuation bytes in a row, brings n to 0; taking a full piece
        // then keeps the loop advancing.
        if (n == 0) n = std::min(kMax, text.size() - at);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, text.data() + at, n);
        e.text.text[n] = '\0';
        deliver(e);
        at += n;
    }
}

}  // namespace

// Sizes of zero or less become 1 because applyDue divides by them.
InputScriptPlayer::InputScriptPlayer(std::vector<ScriptedInput> events, int scriptWidth, int scriptHeight)
    : events_(std::move(events)), width_(scriptWidth > 0 ? scriptWidth : 1), height_(scriptHeight > 0 ? scriptHeight : 1) {}

void InputScriptPlayer::applyDue(double now, int screenWidth, int screenHeight, const Deliver& deliver,
                                 const Answer& answer) {
    auto pixel = [&](const ScriptedInput& ev, int& x, int& y) {
        // For a script 1280 wide on a screen 1920 wide, x = 640 becomes 640 * 1920 / 1280 = 960.
        x = int(std::lround(double(ev.x) * screenWidth / width_));
        y = int(std::lround(double(ev.y) * screenHeight / height_));
    };
    // Emptied before the due entries play, because those queue their own releases here for the
    // next call. That leaves one frame in which the key or button is held.
    auto pending = std::move(releases_);
    releases_.clear();
    for (const ScriptedInput& ev : pending) {
        if (ev.kind == ScriptedInput::Kind::Key) {
            deliver(keyEvent(ev.keycode, false));
        } else {
            int x = 0, y = 0;
            pixel(ev, x, y);
            deliver(buttonEvent(x, y, false));
        }
    }
    // A tiny allowance so that a time written as 0.1 meets a frame clock that
    // adds up to 0.09999999.
    constexpr double kSlack = 1e-9;
    using K = ScriptedInput::Kind;
    while (next_ < events_.size() && events_[next_].time <= now + kSlack) {
        const ScriptedInput& ev = events_[next_++];
        switch (ev.kind) {
            case K::Key:
                deliver(keyEvent(ev.keycode, true));
                releases_.push_back(ev);
                break;
            case K::Down: deliver(keyEvent(ev.keycode, true)); break;
            case K::Up: deliver(keyEvent(ev.keycode, false)); break;
            case K::Click:
            case K::Press:
            case K::Move:
            case K::Release: {
                // The pointer goes there first; a click lets go on the next frame.
                int x = 0, y = 0;
                pixel(ev, x, y);
                SDL_Event m{};
                m.type = SDL_MOUSEMOTION;
                m.motion.x = x;
                m.motion.y = y;
                deliver(m);
                if (ev.kind != K::Move) deliver(buttonEvent(x, y, ev.kind != K::Release));
                if (ev.kind == K::Click) releases_.push_back(ev);
                break;
            }
            case K::Text: deliverText(ev.text, deliver); break;
            case K::Wheel: {
                SDL_Event w{};
                w.type = SDL_MOUSEWHEEL;
                w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                // An amount of 0.4 rounds to 0 here; preciseY keeps the fraction, and that is the
                // field feedSdlEvent reads.
                w.wheel.y = int(std::lround(ev.y));
                w.wheel.preciseY = ev.y;
                deliver(w);
                break;
            }
            case K::Answer:
                // Calling an empty std::function would throw, so without a callback the answer is
                // dropped.
                if (answer) answer(ev.text);
                break;
            case K::Quit: {
                SDL_Event q{};
                q.type = SDL_QUIT;
                deliver(q);
                break;
            }
        }
    }
}

}  // namespace zt::platform
