// scrParallax: moves its object relative to the game camera, by a multiplier
// per axis (0: fixed in the world, 1: moves with the camera), or pins it to a
// point of the screen. The custom background and every decoration carry one.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt {

class scrParallax : public QorBase {
public:
    int d_id = 0;
    // Which object the debug tuning keys move (matched against d_id).
    static inline int d_currentArtID = 0;
    platform::Vec3 posCamAtStart{};
    bool relativeToCamera = false;
    platform::Handle<platform::GameObject> cameraTransform;  // the game camera's object
    float multiplier_x = 0, multiplier_y = 0;
    platform::Vec3 startpos{};
    bool dontalter_x = false, dontalter_y = false;
    bool clampToScreen = false;
    platform::Vec2 screenRelativePos{};

    void SetTrans();
    // Debug only, with left shift held: H/F move the camera origin's x, T/G its
    // y, V/B the x multiplier - a level maker's tuning aid.
    void DebugTuning();
    void SetNewStartPosition(platform::Vec3 p) { startpos = p; }

    // The game camera's object: the controller's camera, else the main camera.
    static platform::GameObject* GameCameraObject();

    void awake() override;
    void lateUpdate() override;
};

}  // namespace zt
