// Scene dressing that moves on the song clock's beat: gears, colour, sprite
// and opacity flips, interface flashes and scale pops. Each gets the clock's
// per-beat hook as the first QorBase of an object tagged "Beat" (the gear
// registers itself), so none of them runs between beats.
#pragma once
#include <memory>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Sprite;
class SpriteRenderer;
namespace ui { class Image; }
}  // namespace zt::platform

namespace zt {

class scrACGear : public QorBase {
public:
    platform::TweenDescription rotAnim;  // the turn: curve or ease, duration, end rotation (Euler degrees)
    int beatInBar = 3;
    platform::Tween currTween;
    platform::Curve animCurve;
    platform::Ease animEase = platform::Ease::OutQuad;
    float dur = 1;
    platform::Vec3 targetRot;

    // Beats on which the gear turns: every fourth, `beatInBar` - 1 first.
    static bool TurnsOn(int beatNumber, int beatInBar);

    void onEnable() override;
    void OnBeat() override;

private:
    bool registered_ = false;
};

class scrColorChangeOnBeat : public QorBase {
public:
    std::vector<platform::Color> arrcolors;
    int currcolor = 0;
    void OnBeat() override;
};

class scrFlipOnBeat : public QorBase {
public:
    std::vector<std::shared_ptr<platform::Sprite>> sprites;
    int counter = 0;
    void OnBeat() override;
};

class scrOnBeatColor : public QorBase {
public:
    platform::Handle<platform::ui::Image> image;
    platform::Color colorOn = platform::Color::white(), colorOff = platform::Color::clear();
    float transitionDuration = 0.3f;
    void OnBeat() override;
};

class scrOpacityChangeOnBeat : public QorBase {
public:
    std::vector<float> arrOpacity;
    int counter = 0;
    platform::Handle<platform::SpriteRenderer> sr;
    void awake() override;
    void OnBeat() override;
};

class scrPulseOnBeat : public QorBase {
public:
    platform::Vec3 startingscale{1, 1, 1};
    float pulsewidth = 1.2f;
    float time = 0.2f;
    void onEnable() override;
    void OnBeat() override;

private:
    bool scaleTaken_ = false;
};

}  // namespace zt
