// scnSplash: the component of the first scene. It runs start-up, shows the
// game's name for a moment and moves on, through a wipe and the loading scene,
// to calibration (once, while the current audio output's timing is not
// trusted) or to the level select.
#pragma once
#include <string>

#include "foundation/qor_base.h"

namespace zt {

class scnSplash : public QorBase {
public:
    // Scene value: real seconds the splash stays once uncovered.
    float holdSeconds = 0.8f;

    // The scene the splash goes to, with the state that choice sets: the
    // level select when the current calibration preset is confident; else the
    // calibration scene, marking the preset confident in memory so a second
    // visit in the same process goes to the level select.
    static std::string ChooseDestination();

    void awake() override;
    void start() override;
    void update() override;

private:
    std::string destination_;
    double shownAt_ = 0;
    bool leaving_ = false;
};

}  // namespace zt
