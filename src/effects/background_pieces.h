// Small background pieces of built-in scenes: an endlessly scrolling strip,
// a picture that keeps its size on screen as the camera zooms, one that
// cancels its parent's roll, and a painting widened for wide screens.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform { class SpriteRenderer; }

namespace zt {

class scrCamera;

class scrScroller : public QorBase {
public:
    float jumpamount = 0, scrollspeed = 0, jumpOffset = 0, curroffset = 0;
    platform::Handle<platform::SpriteRenderer> spr;
    platform::Handle<platform::GameObject> cameraTransform;
    platform::Vec3 startpos;

    // Only a leftward scroll wraps, back to 0 past minus the wrap length.
    static float Advance(float offset, float step, float jump);

    void onEnable() override;
    void update() override;

private:
    bool started_ = false;
};

class scrBackgroundSizeFollowCamera : public QorBase {
public:
    float startObjScale = 1.1f, startCamScale = 5;
    platform::Handle<scrCamera> camscr;
    void onEnable() override;
    void update() override;

private:
    bool started_ = false;
};

class scrBGCamNoRotate : public QorBase {
public:
    void update() override;
};

class PaintingStretch : public QorBase {
public:
    // The local x and y scale for a screen aspect r and a picture aspect q, or
    // none when the screen is not the wider.
    static float StretchFor(float screenAspect, float pictureAspect);
    void awake() override;
};

}  // namespace zt
