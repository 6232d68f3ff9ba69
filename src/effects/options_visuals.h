// The options level's look: a row of windows that slide sideways for ever and
// bounce on the beat, with shape icons the level's effects flash; a caption
// scrolling across in several copies that shows an angle; and background dots
// that swell and shrink at random. All switch themselves off at low settings.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "effects/set_pieces.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Renderer;
class Sprite;
class SpriteRenderer;
class Transform;
namespace ui {
class CanvasScaler;
class Text;
}  // namespace ui
}  // namespace zt::platform

namespace zt {

class scrOptionsWindows : public QorBase {
public:
    static scrOptionsWindows* opWinRef();

    float windowSpeed = 1;
    float bounceHeight = 0.5f, bounceWidth = 0.5f, bounceLength = 1;
    platform::Ease ease = platform::Ease::OutCubic;
    std::shared_ptr<platform::Sprite> circleSprite, squareSprite, crossSprite, plusSprite;
    platform::Tween bounceTween;
    std::vector<platform::Handle<platform::GameObject>> windows;
    float farthestX = 0;
    static std::vector<platform::Handle<platform::SpriteRenderer>>& icons();

    // A window's x after it moved by dx, wrapped across the row.
    static float Wrap(float x, float speed, float farthestX);
    // Seconds an icon takes to fade.
    static float IconFadeSeconds(bool staticTime);

    void SetIcons(OptionsShape shape, bool staticTime);

    void awake() override;
    void start() override;
    void update() override;
    void OnBeat() override;
    void onDestroy() override;
};

class scrOptionsExperiencingText : public QorBase {
public:
    platform::Handle<platform::ui::CanvasScaler> canvasScaler;
    std::vector<platform::Handle<platform::ui::Text>> experiencingTexts;
    float speed = -150, distance = 200, width = 0, fullDistance = 0;
    std::string baseString;
    std::string captionKey = "options.experiencing";
    bool init = false, generatedWidth = false;

    // Copy i's x at `seconds`: the remainder keeps the sign of the first operand.
    static float CopyX(double seconds, float speed, float fullDistance, int i, int copies);
    // The angle as the caption writes it ("90", "22.5").
    static std::string AngleText(float angle);

    void Init(float angle);
    void SetAngleText(float angle);

    void awake() override;
    void update() override;

private:
    bool measuring_ = false;
    float angle_ = 0;  // the angle shown, put back once the width is measured
};

class scrOptionsDot : public QorBase {
public:
    struct Dot {
        platform::Handle<platform::GameObject> transform;
        float lastScale = 0, nextScale = 0, curDur = 0, curTimer = 0;
    };
    static constexpr float minDur = 0.1f, maxDur = 0.2f, minScale = 0.125f, maxScale = 0.325f;
    std::vector<platform::Handle<platform::GameObject>> dotTransforms;
    std::vector<platform::Handle<platform::Renderer>> dotRenderers;
    std::vector<Dot> dots;

    void awake() override;
    void update() override;
};

}  // namespace zt
