// The debug panel: progress shortcuts, the benchmark switch and a resolution
// field, shown exactly while the debug mode is on. A quick run of taps on a
// chosen image of the menu toggles the debug mode.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class InputField; class Text; }

namespace zt {

class DebugPanel : public QorBase {
public:
    // The hidden gesture: this many taps, each within the window of the last,
    // with one finger (or the mouse) on the screen.
    static constexpr int kTapsToToggle = 7;
    static constexpr float kTapWindowSeconds = 0.5f;
    static constexpr int kMinFingers = 0, kMaxFingers = 1;

    platform::Handle<platform::GameObject> debugPanel;
    platform::Handle<platform::ui::InputField> resolutionInputField;
    platform::Handle<platform::ui::Text> resolutionLabel;
    int pigCounter = 0;
    float timePigCounter = 0;
    // The world index of the menu's selected portal, for BeatSelectedWorld.
    std::function<int()> selectedWorld;

    void CompleteFirst5();
    void CompleteMain();
    void UnlockBonus();
    void BeatFirstWorld();
    void Complete100Percent();
    void BeatSelectedWorld();
    void StartBenchmark();
    void TurnOffDebugMode();
    void SetResolution();
    void TappedOnPig();

    // "1280x720" as two whole numbers above 0; nothing for any other text.
    static std::optional<std::pair<int, int>> ParseResolution(const std::string& text);

    void start() override;
    void update() override;
};

// Builds the panel on a canvas and makes `gestureTarget` (an image or text
// of the menu) count taps toward the hidden gesture. Returns the panel.
DebugPanel* addDebugPanel(platform::GameObject* canvas, platform::GameObject* gestureTarget);

}  // namespace zt
