// TakeScreenshot: on the level camera, turns the next rendered frame into the
// small blurred picture behind the pause menu, then opens the menu. Switched
// off at all other times, so it costs nothing between requests.
#pragma once
#include <memory>

#include "foundation/qor_base.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace zt {

class TakeScreenshot : public QorBase {
public:
    static constexpr int bufferWidth = 352, bufferHeight = 198;
    int iterations = 2;
    float blurSpread = 0.6f;
    std::shared_ptr<platform::RenderTexture> blurredTexture;
    std::shared_ptr<platform::Material> mat;
    bool goToSettings = true;
    int getScreenshot = 0;

    // The scene's one, put on the level camera on first use.
    static TakeScreenshot* Ensure();
    void ShowPauseMenu(bool goToSettings);

    void awake() override;
    void update() override;
    bool onRenderImage(platform::RenderTexture* src, platform::RenderTexture* dst) override;

private:
    void fourTap(const platform::Texture* source, platform::RenderTexture* dest, float spread);
    void openMenu();
    int framesWithoutPicture_ = 0;
};

}  // namespace zt
