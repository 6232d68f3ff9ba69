// ffxCameraPlus: the timed camera move of a MoveCamera event (and of a level's
// starting camera). The camera's parent moves, the timeline's camera roll
// turns and the follow camera's zoom changes, three tweens of one duration and
// ease, relative to the planet, the effect's floor, the world or the camera's
// last position.
#pragma once
#include "core/ffx_base.h"
#include "foundation/level_enums.h"
#include "platform/core/gameobject.h"
#include "platform/core/math.h"

namespace zt {

class ffxCameraPlus : public ffxPlusBase {
public:
    float targetX = 0, targetY = 0;  // world units
    float targetRot = 0;             // degrees
    float targetZoom = 0;            // multiplier of the view size
    // What the move tweens: the camera's parent.
    platform::Handle<platform::GameObject> camParent;
    CamMovementType movementType = CamMovementType::Player;
    platform::Vec3 floorPos;
    platform::Tween rotationTween, zoomTween;
    // Runs even with visual effects at Minimum.
    bool dontDisable = false;

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double t) override;

    // The folded end state of the camera moves finished by a time.
    struct Folded {
        platform::Vec2 pos{0, 0};
        float rot = 0;
        float zoom = 1;
        CamMovementType lastMode = CamMovementType::Player;
    };
    // Folds this move's end state into `s` (as if it had finished).
    void FoldInto(Folded& s) const;

private:
    // The three tweens toward `final` and targetRot + extraRot, with the
    // end-state callback; stored in this effect and on the timeline.
    void StartTweens(platform::Vec2 final, float extraRot);
};

}  // namespace zt
