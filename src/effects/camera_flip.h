// The camera's flip filter: its image mirrored left to right, top to bottom,
// or both (a half turn), as the April Fools look of the menus shows it.
#pragma once
#include "foundation/qor_base.h"

namespace zt {

class CameraFlip : public QorBase {
public:
    bool flipHorizontal = false, flipVertical = false;
    void awake() override { setUpdating(false); }
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;
};

}  // namespace zt
