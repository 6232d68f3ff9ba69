// Plays an input script (see input_script_reader.h) into the game as the
// window would: each line becomes the SDL events a real keyboard or mouse
// makes, handed to the same handler the window's events go to.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input_script_reader.h"

union SDL_Event;

namespace zt::platform {

class InputScriptPlayer {
public:
    using Deliver = std::function<void(const SDL_Event&)>;
    using Answer = std::function<void(const std::string& path)>;

    // Click positions are pixels of a window of scriptWidth x scriptHeight;
    // they are scaled to the screen's size when it differs.
    InputScriptPlayer(std::vector<ScriptedInput> events, int scriptWidth, int scriptHeight);

    // Once per frame, before the frame runs: delivers the releases of the
    // previous frame's key presses and clicks, then every event whose time is
    // at or before `now` (seconds since the run started). Dialog answers go to
    // `answer`.
    void applyDue(double now, int screenWidth, int screenHeight, const Deliver& deliver, const Answer& answer);
    // Every event has been delivered, releases included.
    bool finished() const { return next_ >= events_.size() && releases_.empty(); }

private:
    std::vector<ScriptedInput> events_;
    size_t next_ = 0;
    int width_, height_;
    std::vector<ScriptedInput> releases_;  // due with the next frame
};

}  // namespace zt::platform
