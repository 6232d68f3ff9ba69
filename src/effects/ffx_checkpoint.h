// The checkpoint landing effect and the small per-floor speed effects of the
// track.
#pragma once
#include "core/ffx_base.h"

namespace zt {

class ffxCheckpoint : public ffxBase {
public:
    int checkpointTileOffset = 0;  // added to the floor's seqID
    // Read by the play controller when play starts here: scrub from the floor
    // its scrub-start search gives instead of this one.
    bool scrubFourBack = false;

    std::string gizmoIconFilename() const override { return "starc.png"; }
    void BindReferences() override;
    void doEffect() override;
    int recordedFloorOffset() const override { return checkpointTileOffset; }

    // The number recorded on landing.
    int checkpointNumber() const;
};

// Sets the speed factor the scrolling and floating ambient animators move by.
class ffxSpeed : public ffxBase {
public:
    float speed = 1;
    void doEffect() override;
};

// A marker on speed-change floors of built-in levels: shows the floor's icon.
class ffxSetSpeedPlus : public ffxPlusBase {
public:
    std::shared_ptr<platform::Sprite> animatedRabbitFrame0, animatedRabbitFrame1, animatedSnailFrame0,
        animatedSnailFrame1;

    void BindReferences() override;
    void StartEffect() override {}
    void ScrubToTime(double) override {}
};

}  // namespace zt
