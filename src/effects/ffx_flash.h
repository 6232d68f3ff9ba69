// Flash effects. ffxFlash is a landing effect of built-in scenes that drives
// the static scrFlash fade in one of five styles; ffxFlashPlus is the timed
// effect of a level's Flash event, fading the "FlashPlus" overlay's shared
// material from one colour to another in front of the level or behind it.
#pragma once
#include <memory>

#include "core/ffx_base.h"
#include "platform/core/math.h"

namespace zt::platform {
class GameObject;
class Material;
class Renderer;
}  // namespace zt::platform

namespace zt {

enum class ffxFlashStyle { Flash = 0, Reverse = 1, StayBlack = 2, Kill = 3, FlashEx = 4 };

class ffxFlash : public ffxBase {
public:
    ffxFlashStyle flashstyle = ffxFlashStyle::Flash;
    float timeInCrotchets = 0;  // beats, for Reverse and FlashEx
    platform::Color color = platform::Color::white();
    platform::Color secondaryColor = platform::Color::white();

    void BindReferences() override;
    void doEffect() override;
};

class ffxFlashPlus : public ffxPlusBase {
public:
    platform::Color startColor = platform::Color::white();
    platform::Color endColor = platform::Color::clear();
    platform::Handle<platform::GameObject> flash;
    platform::Handle<platform::Renderer> flashRenderer;
    std::shared_ptr<platform::Material> material;
    bool FG = false;  // the foreground plane

    // Engine layers and sorting layers of the two planes.
    static constexpr int kForegroundLayer = 7, kBackgroundLayer = 10;
    static constexpr const char* kForegroundSorting = "FgFlash";
    static constexpr const char* kBackgroundSorting = "Default";

    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double t) override;

private:
    void setPlane(bool foreground);
    void setColor(platform::Color c);
    platform::Color color() const;
    platform::Tween makeFade(platform::Color to, float seconds);
};

}  // namespace zt
