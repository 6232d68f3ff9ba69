// Recolouring tiles: at its time, a range of floors takes a colour type,
// colours, colour animation, pulse and tile style.
#pragma once
#include "core/ffx_base.h"
#include "foundation/level_enums.h"

namespace zt {

class scrLevelMaker;

class ffxRecolorFloorPlus : public ffxPlusBase {
public:
    platform::Handle<scrLevelMaker> levelMaker;
    int start = 0;
    int end = 0;  // swapped with start when smaller
    platform::Color color1 = platform::Color::clear();
    platform::Color color2 = platform::Color::clear();
    TrackColorType colorType = TrackColorType::Single;
    float colorAnimDuration = 0;  // seconds at pitch 1
    TrackColorPulse pulseType = TrackColorPulse::None;
    int pulseLength = 10;
    TrackStyle style = TrackStyle::Standard;

    void BindReferences() override;
    void StartEffect() override;
    // Replays every recolouring due by t in time order, so the latest wins.
    void ScrubToTime(double t) override;
};

}  // namespace zt
