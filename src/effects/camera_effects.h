// What the camera effects share: the tweens of the latest camera move and the
// running screen shake (kept beside the effect timeline, so a new move or
// shake can finish the one before), and the helpers that put the follow
// camera and its parent into a given state.
#pragma once
#include <array>

#include "core/ffx_base.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace zt::platform { class GameObject; }

namespace zt {

class scrCamera;
class scrPlanet;

// Lives on the timeline's object; made on first use.
class CameraEffectsState : public QorBase {
public:
    // position, rotation, zoom of the latest camera move
    std::array<platform::Tween, 3> camTweens;
    platform::Tween shakeTween;

    // The timeline's state, or nothing when the scene has no timeline.
    static CameraEffectsState* of(scrVfxPlus* vfx);

    // Completes each still-running camera tween with its callbacks, so the
    // move they belong to reaches its end state.
    void CompleteCamTweens();
    void KillCamTweens();

    // While the timeline controls the camera, its roll follows camAngle.
    void lateUpdate() override;
};

namespace camfx {

// The follow camera's roll about the view axis. The follow camera turns
// itself toward `torot` every frame, so its own rotation state is set too.
void SetCameraRoll(scrCamera& cam, float degrees);
// From free mode to following the planet with the view where it is: the
// parent takes minus the planet's position and the camera glides on from the
// world point it shows now.
void FollowFromHere(platform::GameObject& parent, scrCamera& cam, const scrPlanet* planet);
// From following to free mode with the view where it is.
void FreeFromHere(platform::GameObject& parent, scrCamera& cam);
// The camera on the planet at once, following it.
void ViewPlanetNow(scrCamera& cam, scrPlanet* planet);

}  // namespace camfx

}  // namespace zt
