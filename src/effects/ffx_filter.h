// The timed effect of the "SetFilter" event and the built-in scenes' smaller
// filter effects (glitch on landing, blizzard fade).
#pragma once
#include <vector>

#include "core/ffx_base.h"
#include "platform/core/math.h"
#include "effects/camera_filters.h"

namespace zt {

class ffxSetFilterPlus : public ffxPlusBase {
public:
    ffxSetFilterPlus();

    Filter filter = Filter::Grayscale;
    bool enableFilter = false;
    bool disableOthers = false;
    float intensity = 0;  // the event's percentage / 100
    bool dontDisable = false;

    // Needs High visual quality; skipped at Minimum effects unless dontDisable.
    void BindReferences() override;
    void StartEffect() override;
    // Folds every filter event up to t: each kind ends on with the intensity of
    // the last event that switched it on, or off.
    void ScrubToTime(double t) override;

    // Switches one kind and, when switching on, sets its parameter from the
    // intensity. Motion blur is left alone while isMobile holds.
    static void SetFilter(Filter f, bool fEnable, float fIntensity);
    static FilterTable filterToComp() { return zt::filterToComp(); }

    // Every filter effect still alive, in the order they were made: the
    // pre-play filter warm-up visits the floors that carry one, not them all.
    static std::vector<ffxSetFilterPlus*> living();
};

// Switches the follow camera's glitch filter when a planet lands.
class ffxGlitchFilter : public ffxBase {
public:
    bool enable = false;
    void doEffect() override;
};

// At Low visual quality, where the blizzard filter is not drawn, stands in
// for it with a fade of the flash overlay to `color` over `crotchets` beats.
class ffxLowQualityBlizzard : public ffxBase {
public:
    float crotchets = 1;
    platform::Color color = platform::Color::white();
    void doEffect() override;
};

// Fades the blizzard filter's snow from startOpacity to endOpacity.
class ffxTweenBlizzardPlus : public ffxPlusBase {
public:
    float durationBeats = 1;
    float startOpacity = 0;
    float endOpacity = 1;
    platform::Handle<BlizzardFilter> blizzFilter;

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

}  // namespace zt
