// The web build's world map counts progress as one highest level reached
// (GCS::maxLevel, kept in the preference store as "maxlevel"): a text shows
// it, and holding R for three and a half seconds erases it. This desktop game
// has no such map and places neither; they are kept for the web build.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; }

namespace zt {

// The highest level reached, or the erase warning while R is held.
class scrMaxLevelTracker : public QorBase {
public:
    platform::Handle<platform::ui::Text> maxLevel;
    void start() override;
    void update() override;
    // What the text reads for a highest level and an erase state (0 none,
    // 1 holding, 2 about to erase).
    static std::string TextFor(int maxLevel, int clearwarning, bool mobile);
};

// Holding R: a warning, then past 3.5 s the progress is erased and the intro reloads.
class scrSaveLoader : public platform::Component {
public:
    float cleartimer = 0;
    void update() override;
};

// Placed beside the two; it has nothing of its own to do.
class scrSaveManager : public platform::Component {};

}  // namespace zt
