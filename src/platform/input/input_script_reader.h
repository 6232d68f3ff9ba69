// Reads an input script: timed input, one event a line.
//
//   0.5 key Space          press and release ("Space", "Return", "Left Ctrl", "A", as SDL names keys)
//   1.0 down Left Shift    hold ...
//   1.2 up Left Shift      ... and let go
//   2.0 click 640 360      left click at window pixels from the top left
//   2.1 press 640 360      the left button held down there ...
//   2.2 move 700 360       ... the pointer moved (a drag while held) ...
//   2.3 release 700 360    ... and the button let go there
//   2.5 text "hello"       typed text (\" \\ \n \t inside the quotes)
//   3.0 wheel -1           scroll (positive is away from the user)
//   3.5 answer /tmp/a.zip  the next file dialog returns this path ("" cancels it)
//   9.0 quit               the window is closed
//
// Times are seconds from the start of the run; blank lines and lines
// starting with '#' are skipped.
#pragma once
#include <string>
#include <vector>

namespace zt::platform {

struct ScriptedInput {
    enum class Kind { Key, Down, Up, Click, Text, Wheel, Answer, Quit, Press, Move, Release };
    double time = 0;
    Kind kind = Kind::Key;
    int line = 0;
    int keycode = 0;  // an SDL_Keycode
    float x = 0, y = 0;  // click position; wheel: y is the amount
    std::string text;    // typed text or the dialog's answer
};

// False with a message "NAME line N: why" on the first bad line. The events
// come out in time order, lines with the same time in file order.
bool readInputScript(const std::string& text, const std::string& name, std::vector<ScriptedInput>& out,
                     std::string& error);
bool loadInputScript(const std::string& path, std::vector<ScriptedInput>& out, std::string& error);

}  // namespace zt::platform
