// Notification: the bar that slides in from the left edge to name the audio
// output in use and whether its timing is trusted. A tap on it opens the
// settings page, where the input offset is set (and calibration is one
// button away).
#pragma once
#include <string>

#include "foundation/calibration_preset.h"
#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; class RectTransform; }

namespace zt {

class Notification : public QorBase {
public:
    // The scene's bar; made from the constants asset's "prefab_notification"
    // template (on a canvas of its own) when the scene has none yet.
    static Notification* instance();

    platform::Handle<platform::ui::RectTransform> bar;
    platform::Handle<platform::ui::Text> text;
    bool showCalibrationOnTap = false;

    // Slides the bar in for the current calibration preset and out again
    // (3 s for a trusted preset, 5 s otherwise), in real time.
    void Show();
    // Slides the bar in with `message` for 5 s; a tap on it does nothing.
    void ShowMessage(const std::string& message);
    // Bound to a tap on the bar.
    void MoreInfo();

    // The bar's wording for a preset: the output's name in bold, "[[...]]" in red.
    static std::string MessageFor(const CalibrationPreset& preset);

    void awake() override;
    void onDestroy() override;

private:
    void slideIn(const std::string& message, float seconds);
    bool messageOnly_ = false;
};

// Puts the bar on a scene's canvas and shows it when the current output's
// preset is not trusted. Returns the bar.
Notification* addCalibrationNotification(platform::GameObject* canvas);

// Registers the bar's template under the constants asset's name.
void registerNotificationTemplate();

}  // namespace zt
