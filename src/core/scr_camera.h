// scrCamera: the follow camera. It glides over two beats from where it is to
// whatever target the play controller and camera effects set, pulses its size
// on landings, turns by floor rotations and lerps its background colour. It
// decides nothing itself: it moves toward the targets every frame.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform { class Camera; }

namespace zt {

class scrCamera : public QorBase {
public:
    static constexpr float CameraZ = -10;
    static constexpr int moveToOrigin = 1, moveToLevels = 2, moveToDLC = 3, moveToXtra = 4, hopGem = 5,
                         gemToXtra = 6, moveToChangingRoom = 7, xtraIsland = 8, moveCLS = 9, cheatIsland = 10;

    static scrCamera* instance();

    platform::Handle<platform::Camera> camobj;
    bool followMode = true;
    bool isMoveTweening = true;
    bool isPulsingOnHit = true;
    bool isSizeTweening = true;
    bool isZoomingOut = false;
    bool calibrationScreen = false;
    bool is3D = false;
    bool editorRotation = false;
    int positionState = 0;
    platform::Vec3 frompos, topos, pos;
    float timer = 0;
    float camspeed = 0;
    bool speedAffectedByBPMChanges = false, lockedSpeed = false;
    platform::Vec3 offset, shake;
    platform::Color fromcol{0, 0, 0, 0}, tocol{0, 0, 0, 0}, col{0, 0, 0, 0};
    float coltimer = 0, coldur = 0;
    float fromrot = 0, torot = 0, rot = 0;
    float rottimer = 0, rotdur = 5;
    float camsizenormal = 5;
    float fromsize = 0, tosize = 0;
    float sizeTweenTime = 1;
    float pulsetimer = 0;
    float pulsemagnitude = 0.2f, pulsedur = 1;
    float userSizeMultiplier = 1;
    float zoomSize = 1;
    // The background colour a flash fades back to (the colour scheme's, once
    // the scene look exists).
    platform::Color schemeBg{0, 0, 0, 1};

    void Rewind();
    void ViewObjectInstant(platform::Transform& trans, bool includeOffset);
    void ViewVectorInstant(platform::Vec2 vec, bool includeOffset);
    void Refocus(platform::Transform& thing);
    void SetToFreeMode();
    void SetXOffset(float x) { offset.x = x; }
    void SetYOffset(float y) { offset.y = y; }
    void Pulse();
    void ZoomOut();
    void RotateSmooth(float angle);
    void SetRotAngleLerp(float from, float to, float duration);
    void FlashBg();
    void FlashBg(platform::Color from);
    void SetBgColour();
    void setCamSizeInstant(float size);
    void setCamSizeSmooth(float size, float duration);
    void setCamSizeLerp(float from, float to, float dur);
    void setNewCamSizeNormal(float size, bool smooth);
    // The glide the controller starts after a press: from here to the pivot.
    void GlideTo(platform::Vec3 pivot);

    void awake() override;
    void start() override;
    void update() override;

private:
    void startSteps();
};

}  // namespace zt
