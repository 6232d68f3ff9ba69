// Landing effects of built-in scenes that change the follow camera and the
// two background cameras ("BGcam" and the static "Bgcamstatic").
#pragma once
#include <memory>

#include "core/ffx_base.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Camera;
class Material;
class RenderTexture;
}  // namespace zt::platform

namespace zt {

// A soft blur of a background camera's picture, switched by camera effects.
class BackgroundBlur : public QorBase {
public:
    float blurSize = 3;
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

private:
    std::shared_ptr<platform::Material> material_;
};

namespace bgcams {
// The background cameras' image effects: blur and greyscale on "BGcam",
// greyscale on "Bgcamstatic". A scene without them is left alone.
void SetImageEffects(bool bgBlur, bool bgGrey, bool staticGrey);
platform::Camera* StaticCamera();
}  // namespace bgcams

class ffxBgColor : public ffxBase {
public:
    platform::Color color = platform::Color::black();
    float fadeTime = 0;  // seconds
    void doEffect() override;
};

class ffxCamInst : public ffxBase {
public:
    void doEffect() override;
};

class ffxCamMove : public ffxBase {
public:
    bool follow = true;
    void doEffect() override;
};

class ffxCamRestore : public ffxBase {
public:
    void doEffect() override;
};

class ffxCamSetParams : public ffxBase {
public:
    float size = 5, tweenDuration = 0;
    bool isPulsing = true, isMoving = true;
    void doEffect() override;
};

class ffxCamShake : public ffxBase {
public:
    float strength = 0.5f, duration = 0.5f;
    platform::Tween tween;
    void doEffect() override;
};

class ffxSetOffset : public ffxBase {
public:
    float xoffset = 0, yoffset = 0;
    void doEffect() override;
};

class ffxPulseMag : public ffxBase {
public:
    float pulsemag = 0.2f;
    bool justOnce = false;
    float oldPulseMag = 0;
    // Real seconds before a one-off magnitude is put back.
    static constexpr float kJustOnceSeconds = 0.03f;
    void doEffect() override;
};

// A sudden zoom that eases out over a second, with an optional tilt; its
// background passes are switched on for the creation frame only, so their
// first real use does not stall (a routine, not a per-frame step).
class ffxJerkCam : public ffxBase {
public:
    float size = 4;
    bool shouldSkewAngle = false;
    int64_t awakeFrame = -1;
    void BindReferences() override;
    void doEffect() override;
};

}  // namespace zt
