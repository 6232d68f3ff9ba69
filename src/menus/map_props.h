// Small props of the world maps: the world description under the map, the
// best speed-trial multiplier beside a trial portal, a birthday greeting, a
// sign that follows the camera within limits, and a title's continue object
// hidden before the player has begun.
#pragma once
#include <optional>
#include <string>

#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform {
class GameObject;
class TextMesh;
namespace ui { class Text; }
}  // namespace zt::platform

namespace zt {

// The description of the world whose portal the planet stands before. On the
// desktop map it follows the planet's rounded position; the phone menu, whose
// planet never stands on a portal, calls ShowText with its selection.
class scrFlavourText : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    int lastRoundedX = -9999, lastRoundedY = -9999;
    void awake() override;
    void update() override;
    // An empty world shows nothing.
    void ShowText(const std::string& world);
    void UpdateAnchors(bool atTop);
};

// "Speed 1.5x" beside a speed-trial portal, the best and the aim while the
// planet stands on it (an extra world's only then).
class scrBestMultiplierText : public QorBase {
public:
    std::string world;
    std::optional<std::string> lastWorld;
    platform::Handle<platform::ui::Text> text;
    void start() override;
    void update() override;
    void UpdateText();
    // The world whose trial portal the planet stands on, if any.
    static std::optional<std::string> GetSpeedTrialBallIsIn();
};

// "Happy birthday, [user]!" and its particles, once, on the chat user's birthday.
class scrBirthdayCheck : public QorBase {
public:
    platform::Handle<platform::GameObject> birthdayParticles;
    void update() override;
};

// Keeps its x on the camera's, within [minX, maxX].
class scrComingSoon : public platform::Component {
public:
    float minX = 0, maxX = 0;
    void lateUpdate() override;
};

// Hidden while the saved level is still the very first one: nothing to continue.
class scrMenuContinueDisable : public QorBase {
public:
    void awake() override;
};

}  // namespace zt
