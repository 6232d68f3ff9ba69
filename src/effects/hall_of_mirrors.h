// Hall of mirrors: the picture is no longer cleared between frames, so moving
// things leave trails. The camera pass keeps its last output and shows it
// wherever the new picture is only the clear colour; the timed effect of the
// "HallOfMirrors" event switches it (and, where a scene has one, the static
// background camera "Bgcamstatic" the other way).
#pragma once
#include <memory>

#include "core/ffx_base.h"
#include "foundation/qor_base.h"

namespace zt::platform {
class Material;
class RenderTexture;
}  // namespace zt::platform

namespace zt {

class HallOfMirrors : public QorBase {
public:
    void onDisable() override;
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

private:
    std::shared_ptr<platform::Material> material_;
    std::unique_ptr<platform::RenderTexture> history_;
};

class ffxHallOfMirrorsPlus : public ffxPlusBase {
public:
    bool enableHOM = false;

    void StartEffect() override;
    void ScrubToTime(double t) override;
    static void SetHallOfMirrors(bool on);
};

}  // namespace zt
