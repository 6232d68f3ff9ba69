// VxManager: the overlay of the presentation mode. Its scene switches the
// mode on for the rest of the process; the level name and countdown slide in
// on panels, the solid mesh path lights up floor by floor as the planets land,
// and a white flash turns the lava pools green.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/floor_mesh.h"
#include "foundation/qor_base.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace zt {

class VxManager : public QorBase {
public:
    platform::Handle<platform::ui::RectTransform> levelNameBackground, countdownBackground;
    platform::Handle<PathGenerator> pathGenerator;
    std::vector<platform::Handle<platform::MeshRenderer>> lavaFloors;
    std::shared_ptr<platform::Material> floorGlow;
    platform::Handle<platform::ui::Image> flash;
    std::string font;  // the mode's font name, for every language but Chinese, Japanese and Korean
    std::shared_ptr<platform::Texture2D> greenLava;
    bool levelNameShowing = false;
    bool countdownShowing = false;

    // The floor whose landing plays the flash and the lava swap.
    static constexpr int kFancyFloor = 33;

    // The scene's overlay, or none.
    static VxManager* instance();

    void ShowLevelName(bool show);
    void ShowCountdown(bool show);
    // Lights mesh tile `index`; a landing past the mesh path's end lights nothing.
    void LightUpFloor(int index);
    void DoFancyEffect();

    void awake() override;
    void start() override;
    void update() override;

private:
    platform::Tween levelNameTween_, levelNameGrey_, countdownTween_, flashTween_;
};

}  // namespace zt
