// The outcome of a play as the command line reports it: the controller's
// state, the accuracy, how far it got and how many presses got each grade.
#pragma once
#include <array>
#include <string>

#include "core/scr_controller.h"

namespace zt {

struct PlayResult {
    bool hasController = false;
    States state = States::Start;
    float accuracy = 1;        // the results' accuracy (1.0 = every press a hit, plus 0.0001 per Perfect)
    int floorReached = 0;      // index of the floor the pivot stands on
    int floorCount = 0;
    std::array<int, 7> grades{};  // by HitMargin

    // The scene's controller as it stands now.
    static PlayResult current();
    bool won() const { return state == States::Won; }
    bool failed() const { return state == States::Fail || state == States::Fail2; }
    // "result: state Won, accuracy 100.44%, floors 45/45, TooEarly 0, ..., TooLate 0"
    std::string line() const;
};

}  // namespace zt
