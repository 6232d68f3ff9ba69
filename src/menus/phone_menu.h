// scnMobileMenu: the level select. Worlds stand as portals in horizontal
// lanes and the camera pans from one screen to the next; lane 0 holds, left
// of the first portal, the home screen, the planet colour screen and the
// credits; lane 1 the extra and crown worlds. A first launch opens on a
// tutorial road crossed with the ordinary one-button play.
//
// phone_menu.cpp: set-up, moving between screens, buttons, the road.
// phone_menu_unlock.cpp: which portals show, the speed-trial switch.
// phone_menu_levels.cpp: the level rows and entering levels.
// phone_menu_scene.cpp: the scene's objects.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class AudioClip;
class AudioSource;
class Camera;
class GameObject;
class SpriteRenderer;
class TextMesh;
class Transform;
namespace ui {
class Button;
class CanvasScaler;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace zt::platform

namespace zt {

class scrLevelMaker;
class scrPortal;
class PlanetColours;
class HiddenWorlds;
class RatingPrompt;

class scnMobileMenu : public QorBase {
public:
    enum class MobileMenuPhase { Road = 0, RoadToMainMenu = 1, MainMenu = 2, PortalWasExpanded = 3, PortalWasSelected = 4 };
    enum class PortalStatus { Hidden = 0, Locked = 1, Unlocked = 2, SpeedTrialUnlocked = 3 };

    struct PortalInfo {
        PortalStatus status = PortalStatus::Hidden;
        platform::Handle<scrPortal> portalScript;
        std::string worldName;
    };
    struct PortalLane {
        std::vector<PortalInfo*> portals;
        std::vector<PortalInfo*> visiblePortals;
        int leftmostPortal = 0;
        int rightmostPortal = -1;
        void UpdateVisible();
    };
    struct BackgroundTheme {
        platform::Color backgroundColor, gradientColor;
        std::vector<platform::Color> cloudColors;
    };

    static scnMobileMenu* instance() { return Registered<scnMobileMenu>::get(); }

    static constexpr float ScreenOffsetX = 15.0f;
    static constexpr int paintingScreen = -2, logoScreen = -1, world5Screen = 4, numberOfWorlds = 9;
    static constexpr float originalPosition = -3.0f;

    // Layout.
    float fadeInX0 = -17, fadeInX1 = -12;
    // Lanes stand a whole screen apart, so a lane never shows in another's view.
    float portalXOffset = 8, portalYOffset = 10, portalGroupGap = 4;
    float roadStartX = -22;
    float floorFadeOutDuration = 0.3f, floorFadeOutDelay = 0.05f;

    // State.
    MobileMenuPhase mobileMenuPhase = MobileMenuPhase::Road;
    platform::Handle<platform::GameObject> menuCanvas;  // the screen canvas
    platform::Handle<RatingPrompt> ratingPrompt;  // asks for a rating back from a world's level
    int selectedLaneIndex = 0;
    int selectedPortalIndex = 0;
    std::map<std::string, std::unique_ptr<PortalInfo>> portalDict;
    std::map<int, PortalLane> portalLanes;
    std::map<std::string, std::shared_ptr<platform::AudioClip>> audioClipsDict;
    platform::Handle<platform::Camera> camera;
    platform::Sequence cameraPanSeq;
    int newlyUnlockedPortalIndex = -1;
    int laneWithNewLevel = 0;
    bool colorsScreenAvailable = false;
    // The level row of the open portal: the focused button, for the keyboard.
    int focusedLevel = 0;

    // Scene references.
    platform::Handle<platform::ui::Button> buttonLeft, buttonRight, buttonUp, buttonDown, speedTrialsButton,
        portalButton;
    platform::Handle<platform::ui::Text> leftArrowButtonText, rightArrowButtonText, upArrowButtonText,
        downArrowButtonText, flavourText, selectLevelText;
    platform::Handle<platform::ui::Image> buttonLeftGlow, buttonRightGlow, buttonUpGlow, buttonDownGlow,
        speedTrialsButtonImage;
    // Covers the map (not the road) until the road nears the home screen.
    platform::Handle<platform::SpriteRenderer> tutorialOverlay;
    platform::Handle<platform::ui::RectTransform> bottomContainer, submenuContainer;
    platform::Handle<platform::GameObject> tutorialInstructions, credits, logo, planets, colorsScreenRoot;
    platform::Handle<platform::SpriteRenderer> backgroundGradient, backgroundGradientOverlay;
    std::vector<platform::Handle<platform::SpriteRenderer>> backgroundClouds;
    BackgroundTheme normalTheme, trialsTheme, extraTheme, crownTheme;
    std::vector<platform::Handle<scrPortal>> portals;
    std::vector<platform::Handle<platform::GameObject>> floors;
    // The road's floor pieces, placed by the scene once the road is laid.
    std::function<void(scrLevelMaker&)> dressRoad;
    std::vector<platform::Handle<platform::ui::RectTransform>> levelListTransforms;
    platform::Handle<platform::AudioSource> buttonSrc, portalSrc, speedTrialsSrc;
    platform::Handle<PlanetColours> colours;
    // The support, store and community links under the credits; a link whose
    // address is empty in the constants asset is not shown.
    platform::Handle<platform::GameObject> creditLinks;
    platform::Handle<platform::ui::CanvasScaler> canvasScaler;
    platform::Handle<HiddenWorlds> hidden;

    // Set-up and the frame.
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

    // Moving between screens.
    void MoveToPortal(const std::string& world, bool instant);
    void MoveToPortal(int laneIndex, int index, bool instant);
    void MoveToPortal(int index, bool instant) { MoveToPortal(selectedLaneIndex, index, instant); }
    void UpdateButtons();
    void UpdateLanePortalPositions(int laneIndex);
    const BackgroundTheme& GetCurrentTheme() const;
    PortalInfo* selectedPortalInfo() const;
    std::string selectedWorld() const;
    int creditsPortal() const { return colorsScreenAvailable ? -3 : -2; }
    void PlayButtonSound(const std::string& key);
    void PlayPortalSound(const std::string& key);

    // Unlocking and the speed-trial mode (phone_menu_unlock.cpp).
    void ApplyUnlockRules();
    void UpdateUnlockCounter();
    bool IsWorldLocked(const std::string& world) const;
    // Padlock and grey: locked, or in speed-trial mode a world not complete yet.
    bool ShowsLockedLook(const std::string& world) const;
    void ToggleSpeedTrials();
    void UpdateSpeedTrialsUI();
    void AddPortalDynamically(const std::string& world);
    void ShowDescription(int index, const std::string& world);

    // Level rows and entering levels (phone_menu_levels.cpp).
    void GenerateSubmenu(const std::string& world);
    void ExpandPortal();
    void EnterLevel(const std::string& worldAndLevel, bool speedTrial);
    // The open level row's keyboard focus moves by `step`.
    void FocusLevel(int step);

private:
    void endRoad();
    void buildRoad();
    void logLanes(bool passed) const;
    void applyTheme(const BackgroundTheme& t, float duration);
    void setCameraX(float x);
    PortalInfo* selectedPortalInfoFor(int laneIndex, int index) const;
    bool roadEnded_ = false;
    platform::Vec2 swipeFrom_;
    bool swipeArmed_ = false;  // the press began while the map took input
    bool startedOnce_ = false;
};

}  // namespace zt
