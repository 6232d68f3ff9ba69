// ffxMoveDecorationsPlus: moves, turns and scales every decoration with the
// given tags over its duration. A scrub leaves decorations where they are:
// only reloading the level's assets puts them back.
#pragma once
#include <string>
#include <vector>

#include "core/ffx_base.h"

namespace zt {

class scrDecorationManager;

class ffxMoveDecorationsPlus : public ffxPlusBase {
public:
    platform::Handle<scrDecorationManager> decManager;
    float targetX = 0, targetY = 0;  // world units from each decoration's startPos
    float targetRot = 0;             // degrees: the new rotAngle
    float targetScale = 1;
    std::vector<std::string> targetTags;

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

}  // namespace zt
