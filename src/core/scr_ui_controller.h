// scrUIController: the in-level interface, one per scene. It holds the HUD
// texts the play controller and the countdown fill, plays the full-screen
// black wipes and fades that hide every scene change, and runs the difficulty
// selector shown before a level starts.
#pragma once
#include <array>
#include <functional>
#include <memory>

#include "core/scr_misc.h"
#include "foundation/gcs.h"
#include "foundation/qor_base.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

namespace zt::platform::ui {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace zt::platform::ui

namespace zt {

enum class WipeDirection { StartsFromLeft = 0, StartsFromRight = 1 };
template <> struct EnumTraits<WipeDirection> {
    static constexpr std::string_view typeName = "WipeDirection";
    static constexpr std::array<EnumMember<WipeDirection>, 2> members{
        {{"StartsFromLeft", WipeDirection::StartsFromLeft}, {"StartsFromRight", WipeDirection::StartsFromRight}}};
};

// Gives an interface text the current language's font, size scale and line
// spacing, once (a text that already has the font keeps its size).
void SetLocalizedFont(platform::ui::Text& text);

class scrUIController : public QorBase {
public:
    // Direction of the last wipe to black; the next scene's wipe from black
    // continues the same way, so the band crosses the screen in one direction.
    static inline WipeDirection wipeDirection = WipeDirection::StartsFromRight;
    static constexpr float TransitionDuration = 0.3f;

    static scrUIController* instance();

    template <class T> using H = platform::Handle<T>;
    H<platform::ui::Canvas> canvas;
    H<platform::ui::Text> txtLevelName, txtOffset, txtCountdown, txtCongrats, txtAllStrictClear, txtPercent,
        txtPressToStart, txtTryCalibrating;
    H<platform::ui::Image> transitionPanel;
    H<platform::ui::Button> autoplayButton, pauseButton;
    H<platform::ui::RectTransform> difficultyContainer;
    H<platform::ui::CanvasGroup> difficultyFadeContainer;
    float difficultyAnimDuration = 0.4f;
    H<platform::ui::RectTransform> leftArrow, rightArrow;
    H<platform::ui::Button> difficultyButtonLeft, difficultyButtonRight;
    H<platform::ui::Image> difficultyImage;
    H<platform::ui::Text> difficultyText;
    std::array<std::shared_ptr<platform::Sprite>, 3> difficultyImages;
    DifficultyUIMode difficultyUIMode = DifficultyUIMode::DontShow;
    int currentDifficultyIndex = 1;
    int firstDifficultyIndex = -1;
    bool changedDifficulty = false;
    platform::Vec2 leftArrowDefaultPos, rightArrowDefaultPos;
    platform::Tween wipeToBlack;

    // Scene value: the screen starts covered and is uncovered one frame after
    // the scene opens (four in standalone level mode, where the custom-level
    // player needs a few frames to lay the level out).
    bool wipeInOnStart = true;

    // Wipes and fades. Durations are real seconds (they run while play is
    // paused), divided by the speed multiplier in a speed trial.
    void PrepareWipeFromBlack();
    void WipeFromBlack();
    // Returns false when a wipe to black is already playing: the request,
    // with its completion, is dropped. Without `onComplete` the wipe ends in
    // the loading scene, with every tween stopped.
    bool WipeToBlack(WipeDirection direction, std::function<void()> onComplete = {});
    void FadeFromBlack(float duration);
    void SetToBlack();
    void SetToTransparent();
    // A wipe to black is running; a caller waiting on one waits while this holds.
    bool isWipingToBlack() const;
    // The scene's opening wipe has begun (or the scene opens without one): a
    // wipe to black started now is not cut off by it.
    bool openingWipeStarted() const { return wipedIn_ || !wipeInOnStart; }
    // The wipe duration now.
    static float wipeDuration();

    // The difficulty selector.
    void ShowDifficultyContainer(DifficultyUIMode mode);
    void UpdateDifficultyUI();
    void DifficultyArrowPressed(bool rightPressed);
    void MinimizeDifficultyContainer();
    bool difficultyContainerShown() const { return difficultyShown_; }

    void ToggleAutoplay();

    void awake() override;
    void update() override;

private:
    void resetPanel(bool active);
    const void* panelKey() const;
    int64_t startFrame_ = 0;
    bool wipedIn_ = false;
    bool difficultyShown_ = false;
};

}  // namespace zt
