// Track appearance: each floor's track settings (ffxChangeTrack) and the timed
// tile animations they attach, the tile coming into view before the planet
// needs it (ffxFloorAppearPlus) and going after the planet has left it
// (ffxFloorDisappearPlus).
#pragma once
#include "core/ffx_base.h"
#include "foundation/level_enums.h"
#include "platform/core/math.h"

namespace zt {

class ffxChangeTrack : public ffxBase {
public:
    platform::Color color1 = platform::Color::clear();
    platform::Color color2 = platform::Color::clear();
    TrackColorType colorType = TrackColorType::Single;
    float colorAnimDuration = 0;  // seconds at pitch 1
    TrackColorPulse pulseType = TrackColorPulse::None;
    int pulseLength = 10;
    TrackAnimationType animationType = TrackAnimationType::None;
    TrackAnimationType2 animationType2 = TrackAnimationType2::None;
    float tilesAhead = 3;   // beats at this floor's speed
    float tilesBehind = 4;  // beats at this floor's speed
    float animDuration = 0;

    // Data only: the timeline builder reads it.
    void doEffect() override {}
    // Colours the floor and attaches its appear and disappear effects; each
    // call attaches a new pair.
    void PrepFloor();
};

class ffxFloorAppearPlus : public ffxPlusBase {
public:
    platform::Handle<scrFloor> prevFloor;
    float tilesAhead = 3;
    TrackAnimationType animType = TrackAnimationType::None;

    void StartEffect() override;
    void SetStartTime(float bpm, float degreeOffset) override;
    void ScrubToTime(double t) override;
    // The hidden state the animation starts from.
    void FloorSetup();
};

class ffxFloorDisappearPlus : public ffxPlusBase {
public:
    float tilesBehind = 4;
    TrackAnimationType2 animType = TrackAnimationType2::None;

    void StartEffect() override;
    void SetStartTime(float bpm, float degreeOffset) override;
    void ScrubToTime(double t) override;
    // The end state of the animation, without animating.
    void FinishFloor();
};

// On built-in floors: at Low visual quality the timeline skips high-quality
// effects, so the tile leaves on landing instead.
class ffxFloorDisappear_ZeroBehind : public ffxBase {
public:
    platform::Handle<ffxFloorDisappearPlus> parent;
    void doEffect() override;
};

}  // namespace zt
