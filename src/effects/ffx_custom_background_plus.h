// ffxCustomBackgroundPlus: at its song time, sets the background colour and
// switches the custom background to another image of the level (or to none).
// A scrub leaves the background of the latest such effect started by then.
#pragma once
#include <memory>
#include <string>

#include "core/ffx_base.h"
#include "platform/core/math.h"

namespace zt {

class scrCustomBackgroundSprite;
class scrExtImgHolder;

class ffxCustomBackgroundPlus : public ffxPlusBase {
public:
    platform::Handle<scrCustomBackgroundSprite> custBG;
    platform::Color color = platform::Color::black();
    platform::Color imageColor = platform::Color::white();
    std::string filePath;  // the image's key in the cache: the name as the level writes it
    platform::Vec2 parallax{1, 1};
    bool tiled = false;
    bool looping = true;
    bool fitScreen = true;
    bool lockRot = false;
    float unscaledSize = 1;
    std::shared_ptr<scrExtImgHolder> imgHolder;

    // The background colour behind everything: the game camera's clear colour
    // and the colour its follow camera fades back to.
    static void SetBackgroundColour(platform::Color c);

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double t) override;
};

}  // namespace zt
