// PauseMenu: the menu over a paused scene. Its main page is a row of large
// buttons whose set depends on the context (pause_menu.cpp); its second page
// is the settings page (settings_page.cpp). TakeScreenshot (take_screenshot.h)
// blurs the frame shown behind it and opens it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/persistence.h"
#include "foundation/qor_base.h"
#include "platform/core/routine.h"
#include "platform/render/device.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace zt {

enum class PauseButtonsLayout { ShowPreviousAndNextButton = 0, HidePreviousButton = 1, HideNextButton = 2,
                                HidePreviousAndNextButton = 3 };

class PauseMenu;

// One focusable entry: a main-page button or a settings row.
struct GeneralPauseButton {
    std::string name;  // what it does: "Continue", ... or the setting's key
    platform::Handle<platform::GameObject> object;
    platform::Handle<platform::ui::Image> fill;
    platform::Handle<platform::ui::Text> label, value;
    platform::Handle<platform::ui::Image> icon;  // main-page buttons: what they do, drawn
    platform::Handle<platform::GameObject> leftArrow, rightArrow;
    int index = 0;
};

// What the page may change, as read back from where each setting lives; a
// menu that closes with the same values as it opened with writes nothing.
struct SettingsSnapshot {
    int volume = 0, targetFramerate = 0, vsync = 0, inputOffset = 0, visualOffset = 0;
    bool fullscreen = false, vibration = false, perfectsOnly = false;
    VisualQuality quality{};
    VisualEffects effects{};
    std::string language;
    bool operator==(const SettingsSnapshot&) const = default;
    static SettingsSnapshot Read();
};

class PauseMenu : public QorBase {
public:
    static PauseMenu* instance() { return Registered<PauseMenu>::get(); }
    // The scene's menu, built on first use under its own canvas.
    static PauseMenu* Ensure();

    static constexpr int NoLimitFramerateValue = 10000, MinInputOffsetMilliseconds = -1000,
                         MaxInputOffsetMilliseconds = 1000, InputOffsetUpdateValue = 10, clearData_timesToConfirm = 3,
                         MinVolumeValue = 0, MaxVolumeValue = 10;
    static constexpr int areEqual = 0, isHigher = 1, isLower = -1;
    // The community links; empty hides their button.
    static inline std::string discordUrl, qqUrl;

    // Scene parts.
    platform::Handle<platform::ui::RawImage> background;
    platform::Handle<platform::GameObject> root, pauseMenuContainer, settingsMenu, buttonsContainer;
    platform::Handle<platform::ui::Text> subtitle, infoText;
    platform::Handle<platform::GameObject> discordButton, qqButton, inputOffsetReset;
    // The on-screen pause button of play (none over the editor's own view).
    platform::Handle<platform::GameObject> pauseButton;
    static bool pauseButtonWanted();
    // The hidden world's secret button, offered on the level select (hidden_worlds.h).
    platform::Handle<platform::GameObject> xhContainer;
    platform::Handle<platform::ui::RectTransform> settingsContent;
    std::vector<GeneralPauseButton> buttons;          // the eight main buttons
    std::vector<GeneralPauseButton> settingsButtons;  // the rows, in page order

    // State.
    std::vector<GeneralPauseButton*> currentButtons;
    std::vector<std::string> pauseButtons;  // the main page's set, by name
    PauseButtonsLayout buttonsLayout = PauseButtonsLayout::HidePreviousAndNextButton;
    bool isOnSettingsMenu = false;
    int selectedIndex = 0;
    int lastInputSelected = -1;
    int clearData_keyPressedCount = 0;
    int lastFrameVolume = 0;
    int selectedLanguage = 0;
    std::string currentPauseLevel;
    int currentCustomPauseLevel = 0;
    std::vector<int> framerates;
    static constexpr int NotYetKnown = -100;
    int resolutionIndex = NotYetKnown;  // into Screen::resolutions(), once the row is used
    VisualQuality previousVisualQuality{};
    VisualEffects previousVisualEffects{};
    // The values when the menu opened or last saved: the dirty check.
    SettingsSnapshot savedSettings;

    bool shown() const;
    void Show(int selectedItem);
    void Hide();
    void Select(int index);
    void SelectNextOption();
    void SelectPreviousOption();
    void Choose();
    void Unpause();
    void ChangeLevel(bool next);
    PauseButtonsLayout GetPauseButtonsLayout() const;
    static int CompareSpeedRunValues(float a, float b);
    void PlaySfx(int sound = 2);
    // Writes the save once when a setting differs from the last written values.
    void SaveIfChanged();

    // Settings page (settings_page.cpp).
    void ShowSettingsMenu();
    void HideSettingsMenu();
    void SelectSettingsMenu(int direction);
    void ConfirmSettingsRow();
    void SettingsMenu_BackButton();
    // A tap on a settings row (the row's key).
    void TapSettingsRow(const std::string& row);
    void ClearDataButtonWasSelected();
    void UpdateValues();
    void UpdateInputOffsetResetButtonVisibility();
    void ResetInputOffsetToDefaultsForDevice();
    static std::string ShowPrettyOffset(double seconds);
    static std::string GetNativeLanguageName(SystemLanguage language);

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void build();
    void buildSettingsPage(platform::Transform* page);
    void chooseButtonSet();
    void focus(GeneralPauseButton* b, bool on);
    void settingsKeys();
    void selectionChanged();
    void showResolution(const platform::DisplayMode& m);
    platform::Routine delayed(std::string name);
    platform::Routine levelSkip();
    platform::Routine clearDataStep();
    platform::RoutineId delayedAction_ = 0, delayedLevelSkip_ = 0;
    std::string skipToLevel_;
    bool inputEnabled_ = true;
};

}  // namespace zt
