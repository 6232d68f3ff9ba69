// The timed effect of the "Bloom" event: switches the follow camera's bloom and
// sets its threshold, amount and tint.
#pragma once
#include "core/ffx_base.h"
#include "effects/bloom.h"

namespace zt {

class ffxBloomPlus : public ffxPlusBase {
public:
    bool enableBloom = false;
    float threshold = 0;  // the event's percentage / 100
    float intensity = 0;  // the event's percentage / 100
    platform::Color color{0, 0, 0, 0};
    // Shared by every bloom effect of the scene.
    static platform::Handle<VideoBloom> videoBloom;

    void BindReferences() override;
    void StartEffect() override;
    // The last bloom event up to t decides.
    void ScrubToTime(double t) override;
    // Switching off keeps the glow settings for the next switch on.
    static void SetBloom(bool bEnable, float thresh, float inten, platform::Color col);
};

}  // namespace zt
