// Input state for the current frame, fed by window events or by a test script.
//
// Feeding calls (keyEvent, mouseMoved, ...) may come at any time; the state they
// produce becomes visible at the next beginFrame(), so a press seen as "down" in a
// frame is seen by every reader of that frame.
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/keycode.h"

namespace zt::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin bottom-left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool getKeyDown(Key k);
    static bool getKey(Key k);
    static bool getKeyUp(Key k);
    static bool anyKeyDown();
    static bool anyKey();
    static bool getMouseButtonDown(int button) { return getKeyDown(Key(int(Key::Mouse0) + button)); }
    static bool getMouseButton(int button) { return getKey(Key(int(Key::Mouse0) + button)); }
    static bool getMouseButtonUp(int button) { return getKeyUp(Key(int(Key::Mouse0) + button)); }
    static Vec2 mousePosition();        // pixels, origin bottom-left
    static Vec2 mouseScrollDelta();
    static int touchCount();
    static Touch getTouch(int i);
    static const std::vector<Touch>& touches();
    static std::string inputString();   // text typed this frame (UTF-8)
    static float getAxis(const std::string& name);  // "DPadX", "DPadY", "Horizontal", "Vertical"
    static bool shift() { return getKey(Key::LeftShift) || getKey(Key::RightShift); }
    static bool control() { return getKey(Key::LeftControl) || getKey(Key::RightControl); }
    static bool alt() { return getKey(Key::LeftAlt) || getKey(Key::RightAlt); }
    static bool command() { return getKey(Key::LeftCommand) || getKey(Key::RightCommand); }
    // The mouse also acts as one touch (finger 0) when set (the default).
    static void setMouseAsTouch(bool on);
    // Set by the interface toolkit: whether the pointer is over one of its elements.
    static bool pointerOverUI();
    static void setPointerOverUIQuery(bool (*query)());

    // Feeding.
    static void keyEvent(Key k, bool down);
    static void textEvent(const std::string& utf8);
    static void mouseMoved(Vec2 pixels);
    static void mouseWheel(Vec2 delta);
    static void axisEvent(const std::string& name, float value);
    static void touchEvent(int finger, Vec2 pixels, TouchPhase phase);
    static void releaseAll();      // focus lost: every held key goes up
    static void beginFrame();      // publishes the fed events as this frame's state
    static void reset();           // tests

    // Installs beginFrame() on the frame loop's input phase.
    static void install();
};

}  // namespace zt::platform
