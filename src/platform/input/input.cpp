/*
 * Gathers key, text, mouse, axis and touch events in the fed fields of one State, and beginFrame()
 * publishes them for the getters to read until the next frame. Key presses and releases are
 * counted as well as tracked, so a tap shorter than a frame is not lost. With mouseAsTouch set,
 * the left button and mouse movement also feed touch finger 0. install() hooks beginFrame() into
 * the engine's input phase. Nothing is locked, so feeding and reading must not overlap on
 * different threads.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/core/engine.h"

namespace zt::platform {

namespace {

struct State {
    std::array<bool, kKeyCount> held{}, prevHeld{};
    std::array<bool, kKeyCount> fedHeld{};
    std::array<int, kKeyCount> fedDowns{}, fedUps{};   // presses/releases since last frame
    std::array<bool, kKeyCount> down{}, up{};
    Vec2 mouse, fedMouse, wheel, fedWheel;
    std::string text, fedText;
    std::map<std::string, float> axes, fedAxes;
    std::vector<Touch> touches, fedTouches;
    bool mouseAsTouch = true;
    bool (*overUI)() = nullptr;
    bool installed = false;
};

State& st() {
    static State s;
    return s;
}

// Guards the array indexing; key 0 is rejected too and so never reads as pressed.
bool valid(Key k) { return int(k) > 0 && int(k) < kKeyCount; }

}  // namespace

bool Input::getKeyDown(Key k) { return valid(k) && st().down[size_t(k)]; }
bool Input::getKey(Key k) { return valid(k) && st().held[size_t(k)]; }
bool Input::getKeyUp(Key k) { return valid(k) && st().up[size_t(k)]; }
bool Input::anyKeyDown() {
    auto& d = st().down;
    return std::any_of(d.begin(), d.end(), [](bool b) { return b; });
}
bool Input::anyKey() {
    auto& h = st().held;
    return std::any_of(h.begin(), h.end(), [](bool b) { return b; });
}
Vec2 Input::mousePosition() { return st().mouse; }
Vec2 Input::mouseScrollDelta() { return st().wheel; }
int Input::touchCount() { return int(st().touches.size()); }
Touch Input::getTouch(int i) {
    auto& t = st().touches;
    // An index out of range gives a default Touch, which looks like finger 0 just beginning, so
    // callers should check touchCount() first.
    return (i >= 0 && size_t(i) < t.size()) ? t[size_t(i)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return st().touches; }
std::string Input::inputString() { return st().text; }
float Input::getAxis(const std::string& name) {
    auto it = st().axes.find(name);
    return it == st().axes.end() ? 0.0f : it->second;
}
void Input::setMouseAsTouch(bool on) { st().mouseAsTouch = on; }
bool Input::pointerOverUI() { return st().overUI ? st().overUI() : false; }
void Input::setPointerOverUIQuery(bool (*q)()) { st().overUI = q; }

void Input::keyEvent(Key k, bool down) {
    if (!valid(k)) return;
    State& s = st();
    size_t i = size_t(k);
    if (down) {
        // Repeated down events for a held key are not counted as new presses.
        if (!s.fedHeld[i]) ++s.fedDowns[i];
        s.fedHeld[i] = true;
    } else {
        if (s.fedHeld[i]) ++s.fedUps[i];
        s.fedHeld[i] = false;
    }
    // Uses the last position fed, so mouseMoved() should come before the click it belongs to.
    if (s.mouseAsTouch && k == Key::Mouse0) touchEvent(0, s.fedMouse, down ? TouchPhase::Began : TouchPhase::Ended);
}

void Input::textEvent(const std::string& utf8) { st().fedText += utf8; }

void Input::mouseMoved(Vec2 p) {
    State& s = st();
    s.fedMouse = p;
    if (s.mouseAsTouch && s.fedHeld[size_t(Key::Mouse0)]) touchEvent(0, p, TouchPhase::Moved);
}

void Input::mouseWheel(Vec2 d) { st().fedWheel += d; }
void Input::axisEvent(const std::string& name, float v) { st().fedAxes[name] = v; }

void Input::touchEvent(int finger, Vec2 p, TouchPhase phase) {
    auto& t = st().fedTouches;
    auto it = std::find_if(t.begin(), t.end(), [&](const Touch& x) { return x.fingerId == finger; });
    if (it == t.end()) {
        // A move from an unknown finger opens the touch as Began, so readers do not see a touch
        // start in the middle.
        if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) phase = TouchPhase::Began;
        t.push_back({finger, p, {}, phase});
        return;
    }
    // A touch that began this frame stays "began" until published, even if it moved.
    if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        it->phase = phase;
    }
    // Steps add up within a frame: moves from 0 to 5 and then 8 give a delta of 8.
    it->deltaPosition += p - it->position;
    it->position = p;
}

void Input::releaseAll() {
    // Going through keyEvent() counts the releases and also ends the mouse's touch.
    for (int k = 1; k < kKeyCount; ++k)
        if (st().fedHeld[size_t(k)]) keyEvent(Key(k), false);
}

void Input::beginFrame() {
    State& s = st();
    for (size_t i = 0; i < size_t(kKeyCount); ++i) {
        s.prevHeld[i] = s.held[i];
        // A press and release inside one frame still counts as a press this frame.
        s.down[i] = s.fedDowns[i] > 0;
        // A key released and pressed again within one frame, and still held, reports down but not
        // up.
        s.up[i] = s.fedUps[i] > 0 && !(s.fedDowns[i] > 0 && s.fedHeld[i]);
        // A tap that is already over still reads as held for this one frame, in step with down.
        s.held[i] = s.fedHeld[i] || s.down[i];
        if (s.down[i] && !s.fedHeld[i]) {
            // Released within the frame: report the release next frame.
            s.fedUps[i] = 1;
            s.fedDowns[i] = 0;
            continue;
        }
        s.fedDowns[i] = 0;
        s.fedUps[i] = 0;
    }
    s.mouse = s.fedMouse;
    s.wheel = s.fedWheel;
    s.fedWheel = {};
    s.text = std::move(s.fedText);
    // A moved-from string has no specified content, so it is cleared before new text is added.
    s.fedText.clear();
    // Axes are copied and not cleared: a value holds until the next event for that axis.
    s.axes = s.fedAxes;
    s.touches = s.fedTouches;
    // Ended touches are published once; the others become stationary until they move.
    auto& f = s.fedTouches;
    f.erase(std::remove_if(f.begin(), f.end(),
                           [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
            f.end());
    for (auto& t : f) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::reset() {
    bool inst = st().installed;
    st() = State{};
    // The engine hook outlives a reset, so the flag is carried over; otherwise the next install()
    // would add a second hook and publish twice a frame.
    st().installed = inst;
}

void Input::install() {
    if (st().installed) return;
    st().installed = true;
    Engine::addHook(FramePhase::Input, [] { Input::beginFrame(); });
}

}  // namespace zt::platform
