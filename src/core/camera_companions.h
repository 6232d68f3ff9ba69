// Three small companions of the follow camera: a smooth follower of the pivot
// for 3D scenes, an object kept on the camera (position, turn, and a scale that
// follows the zoom), and a second camera that copies the follow camera's size.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform { class Camera; }

namespace zt {

class scrCamera3D : public QorBase {
public:
    // A fixed share of the way per frame, not per second.
    float speed = 0.005f;
    void update() override;
};

class scrLockToCamera : public QorBase {
public:
    bool lockPos = true, lockRot = false, lockScale = true;
    platform::Vec2 offset;
    platform::Handle<platform::Camera> mainCam;
    void awake() override;
    void lateUpdate() override;
};

class scrMatchCameraSize : public platform::Component {
public:
    platform::Handle<platform::Camera> myCamera;
    void awake() override;
    void update() override;
};

// Spherical interpolation of two positions (as seen from the origin): the
// direction turns by the share t of the angle between them and the length
// moves linearly; nearly parallel ones fall back to a straight lerp.
platform::Vec3 Slerp(platform::Vec3 a, platform::Vec3 b, float t);

}  // namespace zt
