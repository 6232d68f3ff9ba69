// What the rhythm core reads of the play controller, which is built on top of
// it. The controller writes these when it sets a scene up; until it exists (and
// in scenes without one) they keep the defaults of a playable level.
#pragma once

namespace zt {

struct PlayContext {
    bool exists = false;         // the scene has a play controller
    bool gameworld = true;       // the scene is a playable level
    bool isbigtiles = true;      // floors are 1.5 units apart instead of 1
    bool d_tiling = true;        // floors pick their tile sprite by angle
    bool usingOutlines = true;   // floor icons show their outlines
    bool paused = false;         // play is paused
    bool failing = false;        // the controller is in Fail or Fail2
    float startVolume = 1.0f;    // the song volume a checkpoint start fades up to

    float startRadius() const { return isbigtiles ? 1.5f : 1.0f; }

    static PlayContext& current() {
        static PlayContext c;
        return c;
    }
    static void reset() { current() = PlayContext{}; }
};

}  // namespace zt
