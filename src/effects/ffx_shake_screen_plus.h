// ffxShakeScreenPlus: the timed screen shake of a ShakeScreen event. It shakes
// the follow camera's shake offset; a new shake first ends the running one.
#pragma once
#include "core/ffx_base.h"

namespace zt {

class scrCamera;

class ffxShakeScreenPlus : public ffxPlusBase {
public:
    float strength = 0;   // world units
    float intensity = 0;  // 1 is twenty direction changes
    bool fadeOut = false;

    void StartEffect() override;
    void ScrubToTime(double t) override;

    // intensity × 20 to the nearest whole number, halves to even.
    static int Vibrato(float intensity);

private:
    // A shake with `from`'s settings, stored here and as the timeline's shake.
    platform::Tween MakeShake(const ffxShakeScreenPlus& from);
};

}  // namespace zt
