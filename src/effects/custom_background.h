// scrCustomBackgroundSprite: a level's image behind the track, fitted to the
// view, at its own size or tiled, repeated without end as the camera travels
// (eight copies around the main image), with parallax, a tint, a scale and an
// optional lock to the camera's rotation.
#pragma once
#include <array>
#include <memory>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace zt {

class scrExtImgHolder;
class scrParallax;

class scrCustomBackgroundSprite : public QorBase {
public:
    static scrCustomBackgroundSprite* instance() { return Registered<scrCustomBackgroundSprite>::get(); }
    // Builds the background object: the main renderer on sorting layer "Bg",
    // its eight loop copies and the parallax mover.
    static scrCustomBackgroundSprite* Create(platform::Transform* parent = nullptr);

    platform::Handle<platform::SpriteRenderer> displayedSprite;
    std::shared_ptr<platform::Sprite> baseSprite;
    std::array<platform::Handle<platform::SpriteRenderer>, 8> loopSprites{};
    std::array<platform::Vec2, 8> loopCoords{};
    bool looping = true;
    bool tiled = false;
    bool fitScreen = true;
    bool lockRot = false;
    platform::Handle<scrParallax> parallax;
    platform::Vec2 imgSize{};
    // The player's image cache, and its plain backdrop and video object, which
    // background effects show and hide.
    std::shared_ptr<scrExtImgHolder> imgHolder;
    platform::Handle<platform::GameObject> editorBG, videoBG;
    platform::Handle<platform::GameObject> gameCam;

    void SetBaseSprite(const std::string& filePath, const std::string& filename);
    void SetCustomBG(std::shared_ptr<platform::Sprite> sprite, platform::Color color, bool tiledToggle,
                     bool loopingToggle, bool fitScreenToggle, float scale, bool lockRotToggle);
    // The plain settings of a level without background image.
    void SetPlainBG() { SetCustomBG(nullptr, platform::Color::white(), false, true, true, 1, false); }
    void ToggleTiledAndLooping(bool tiledToggle, bool loopingToggle, bool fitScreenToggle);
    void SetScale(float scale);
    // One frame's placement (run after the frame's updates).
    void Place();

    // Safety stop of one frame's looping walk.
    static constexpr int kMaxRepeats = 100;

    void awake() override;
    void lateUpdate() override { Place(); }
};

}  // namespace zt
