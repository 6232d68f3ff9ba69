// Moving tiles: at its time, every floor of a range glides to an offset from
// its rest position, with a rotation, a scale and an opacity.
#pragma once
#include "core/ffx_base.h"

namespace zt {

class scrLevelMaker;

class ffxMoveFloorPlus : public ffxPlusBase {
public:
    platform::Handle<scrLevelMaker> levelMaker;
    int start = 0;
    int end = 0;  // swapped with start when smaller
    float targetX = 0, targetY = 0;  // world units from each floor's startPos
    float targetRot = 0;             // degrees added to the rest rotation
    float targetScale = 1;
    float targetOpacity = 1;

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double t) override;

private:
    // The tweens of one floor toward this effect's targets, kept on the floor.
    void startTweensOn(scrFloor& f);
};

}  // namespace zt
