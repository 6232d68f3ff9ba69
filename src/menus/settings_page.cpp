// The pause menu's settings page: one row per setting, moved through with up
// and down and changed with left and right; a few rows act on a confirming
// press. Changes take effect at once; the save is written when the menu
// closes (or the page is left) and a value differs from the last written one.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "menus/pause_menu.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace zt {

using namespace platform;
using namespace platform::ui;

namespace {

// The rows of this platform, in page order. Phone-only rows (the render
// scale, vibration) are left out on the desktop.
constexpr const char* kRows[] = {"volume",        "fullscreen",   "resolution",  "vsync",
                                 "targetFramerate", "visualEffects", "visualQuality", "language",
                                 "inputOffset",   "visualOffset", "perfectsOnlyMode", "clearData"};
// Twelve rows of 26 make 312 units of content in a view of 210, so the list can scroll by up to
// 102.
constexpr float kRowHeight = 26, kViewHeight = 210;

std::string onOff(bool on) { return KvString::Get(on ? "pauseMenu.settings.on" : "pauseMenu.settings.off"); }

// A tap on a row focuses it; a tap on the row already focused confirms it,
// as a confirming press does.
struct SettingsRowTap : Component, PointerClickHandler {
    // A handle rather than a plain pointer, so a click that comes after the menu is gone finds
    // null and does nothing.
    Handle<PauseMenu> menu;
    std::string row;
    void onPointerClick(PointerEventData&) override {
        if (PauseMenu* m = menu.get()) m->TapSettingsRow(row);
    }
};

// Falls back to 0 for a language that is not in the list, since the result is used directly as an
// index into AvailableLanguages.
int languageIndex(SystemLanguage l) {
    const auto& all = KvString::AvailableLanguages;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == l) return int(i);
    return 0;
}

}  // namespace

// Rounds to the nearest millisecond instead of cutting off: 0.0348 s shows as 35, and a value that
// floating point left just under a whole number does not show one too few.
std::string PauseMenu::ShowPrettyOffset(double seconds) {
    return std::to_string(int(std::nearbyint(seconds * 1000))) + KvString::Get("editor.unit.ms");
}

// Looks the text up in the given language, not the current one, so players can recognise their own
// language whatever the menu is set to.
std::string PauseMenu::GetNativeLanguageName(SystemLanguage language) {
    return KvString::GetInLanguage("pauseMenu.settings.myLanguage", language);
}

// Creates the widgets and fills settingsButtons, but leaves the rows unplaced and their values
// empty; ShowSettingsMenu and UpdateValues complete them each time the page opens. A row's key
// serves as object name, as suffix of its label's text key and as the name the other methods
// compare with, so all of these must change together.
void PauseMenu::buildSettingsPage(Transform* page) {
    Text* title = controls::label(page, "Title", KvString::Get("pauseMenu.settings"), 22, {600, 30});
    title->rectTransform()->setAnchoredPosition({0, 140});
    title->setAlignment(TextAnchor::MiddleCenter);
    title->setColor(Color::white());
    ScrollRect* view = controls::scrollView(page, "Rows", {420, kViewHeight});
    RectTransform::of(view->gameObject())->setAnchoredPosition({0, 10});
    if (Image* bg = view->gameObject()->getComponent<Image>()) bg->setColor({0, 0, 0, 0.25f});
    RectTransform* content = view->content();
    settingsContent = content;
    for (const char* key : kRows) {
        RectTransform* row = controls::element(&content->transform(), key, {400, kRowHeight - 4});
        // Anchored to the top centre of the content, so row positions are negative and grow
        // downwards.
        row->setAnchors({0.5f, 1}, {0.5f, 1});
        GeneralPauseButton g;
        g.name = key;
        g.object = row->gameObject();
        g.fill = row->gameObject()->addComponent<Image>();
        auto* tap = row->gameObject()->addComponent<SettingsRowTap>();
        tap->menu = this;
        tap->row = key;
        Text* label = controls::label(&row->transform(), "Label",
                                      KvString::Get(std::string("pauseMenu.settings.") + key), 13, {230, 20});
        label->rectTransform()->setAnchoredPosition({-75, 0});
        label->setAlignment(TextAnchor::MiddleLeft);
        g.label = label;
        Text* value = controls::label(&row->transform(), "Value", "", 13, {120, 20});
        value->rectTransform()->setAnchoredPosition({125, 0});
        value->setAlignment(TextAnchor::MiddleCenter);
        g.value = value;
        Handle<PauseMenu> self(this);
        auto arrow = [&](const char* name, const char* glyph, float x, int dir) {
            Button* b = controls::button(&row->transform(), name, glyph, {20, 18});
            b->rectTransform()->setAnchoredPosition({x, 0});
            // The arrow passes on a direction only. SelectSettingsMenu applies it to the focused
            // row, just as the left and right keys do.
            b->onClick.addListener([self, dir] {
                if (PauseMenu* m = self.get(); m && m->isOnSettingsMenu) m->SelectSettingsMenu(dir);
            });
            return b->gameObject();
        };
        g.leftArrow = arrow("LeftArrow", "<", 55, -1);
        g.rightArrow = arrow("RightArrow", ">", 188, 1);  // inside the row's right edge
        settingsButtons.push_back(g);
    }
    // Touch and mouse players leave the page here (keys have Escape).
    Button* back = controls::button(page, "BackButton", KvString::Get("pauseMenu.settings.back"), {80, 22});
    back->rectTransform()->setAnchors({0, 1}, {0, 1});
    back->rectTransform()->setAnchoredPosition({56, -26});
    back->onClick.addListener([self = Handle<PauseMenu>(this)] {
        if (PauseMenu* m = self.get()) m->SettingsMenu_BackButton();
    });
    Text* info = controls::label(page, "Info", "", 12, {600, 36});
    info->rectTransform()->setAnchoredPosition({0, -118});
    info->setAlignment(TextAnchor::MiddleCenter);
    info->setColor({1, 0.9f, 0.6f, 1});
    infoText = info;
    Button* reset = controls::button(page, "InputOffsetReset", KvString::Get("pauseMenu.settings.inputOffsetReset"),
                                     {220, 20});
    reset->rectTransform()->setAnchoredPosition({0, -146});
    Handle<PauseMenu> owner(this);
    reset->onClick.addListener([owner] {
        if (PauseMenu* m = owner.get()) m->ResetInputOffsetToDefaultsForDevice();
    });
    inputOffsetReset = reset->gameObject();
    // Hidden until UpdateInputOffsetResetButtonVisibility finds that there is something to reset.
    inputOffsetReset->setActive(false);
    Text* hint = controls::label(page, "Hints", KvString::Get("pauseMenu.settings.hints"), 10, {600, 16});
    hint->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
    hint->rectTransform()->setAnchoredPosition({0, 14});
    hint->setAlignment(TextAnchor::MiddleCenter);
    hint->setColor({0.85f, 0.85f, 0.9f, 1});  // the main page's hint colour: readable on the dimmed level
}

// Opens the page from a known state: rows placed and unfocused, pending choices taken from the
// current settings, first row focused. The main page is hidden here and comes back through
// HideSettingsMenu.
void PauseMenu::ShowSettingsMenu() {
    // The preset of the output in use becomes current: its offset is where the
    // page starts from, not a change of the player's.
    const int offsetBefore = scrConductor::currentPreset().inputOffset;
    CalibrationPresets::UpdateCurrentAudioOutput();
    // The baseline for the save check follows the offset only when the switch of output changed
    // it. Without this, plugging in another device would count as an edit by the player.
    if (scrConductor::currentPreset().inputOffset != offsetBefore)
        savedSettings.inputOffset = scrConductor::currentPreset().inputOffset;
    pauseMenuContainer->setActive(false);
    settingsMenu->setActive(true);
    // currentButtons holds pointers into settingsButtons, so that vector must not grow or be
    // reordered while the page is in use.
    currentButtons.clear();
    int k = 0;
    for (auto& row : settingsButtons) {
        // Places row centres from the top: row 0 at -13, row 1 at -39, row 2 at -65.
        // selectionChanged uses the same formula for scrolling, so the two must stay alike.
        RectTransform::of(row.object.get())->setAnchoredPosition({0, -kRowHeight / 2 - kRowHeight * float(k)});
        row.index = k++;
        currentButtons.push_back(&row);
        focus(&row, false);
    }
    settingsContent->setSizeDelta({settingsContent->sizeDelta().x, kRowHeight * float(k)});
    settingsContent->setAnchoredPosition({settingsContent->anchoredPosition().x, 0});
    // Leaving the page and coming back starts the count of confirmations again.
    clearData_keyPressedCount = 0;
    lastFrameVolume = scrController::volume = std::clamp(Persistence::GetGlobalVolume(), 0, 10);
    // selectedLanguage is the choice shown in the row, starting from the language in use. The two
    // can differ until the row is confirmed.
    selectedLanguage = languageIndex(KvString::language);
    // The fixed steps are joined by the display's own rates, skipping zero and duplicates. A 144
    // Hz display yields 60, 120, 144, 180, 240 and the no-limit value.
    framerates = {60, 120, 180, 240, NoLimitFramerateValue};
    for (int r : Screen::refreshRates())
        if (r > 0 && std::find(framerates.begin(), framerates.end(), r) == framerates.end()) framerates.push_back(r);
    // The order matters: SelectSettingsMenu steps to neighbours in this list and runs binary
    // searches on it.
    std::sort(framerates.begin(), framerates.end());
    selectedIndex = 0;
    // The display modes are searched only when the resolution row is first used, and again after
    // each opening of the page, since the size may have changed meanwhile.
    resolutionIndex = NotYetKnown;
    // Must be set before selectionChanged, which returns at once while the flag is false and would
    // leave the info text and scroll position stale.
    isOnSettingsMenu = true;
    focus(currentButtons[0], true);
    selectionChanged();
    UpdateValues();
}

// Saves, then returns to the main page. The index of its Settings entry goes to Show, with 1 as
// the fallback if no entry has that name.
void PauseMenu::HideSettingsMenu() {
    SaveIfChanged();
    int settings = 1;
    for (size_t i = 0; i < pauseButtons.size(); ++i)
        if (pauseButtons[i] == "Settings") settings = int(i);
    settingsMenu->setActive(false);
    Show(settings);
}

// Rewrites every value text from the live settings, so callers can change anything and then
// refresh the whole page. The language row is the exception: it shows the pending choice. The
// resolution row gets the screen's actual size, which replaces any size being browsed there.
void PauseMenu::UpdateValues() {
    auto set = [&](const char* row, const std::string& v) {
        for (auto& r : settingsButtons)
            if (r.name == row)
                if (Text* t = r.value.get()) t->setText(v);
    };
    set("volume", std::to_string(scrController::volume));
    set("fullscreen", onOff(Screen::fullScreen()));
    const DisplayMode m = Screen::currentResolution();
    // A display that reports no refresh rate (a virtual one) shows the size alone.
    set("resolution", std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                          (m.refreshRate > 0 ? " " + std::to_string(m.refreshRate) + "hz" : std::string()));
    set("vsync", onOff(Time::vSyncCount() >= 1));
    // A target of zero or less means no limit. Mapping it, and anything above the limit value, to
    // one number lets the row show a single text for all of them.
    const int fps = std::min(Time::targetFrameRate() <= 0 ? NoLimitFramerateValue : Time::targetFrameRate(),
                             NoLimitFramerateValue);
    set("targetFramerate", fps < NoLimitFramerateValue ? std::to_string(fps) + KvString::Get("pauseMenu.settings.fps")
                                                       : KvString::Get("pauseMenu.settings.noFramerateLimit"));
    set("visualEffects", KvString::Get(Persistence::GetVisualEffects() == VisualEffects::Minimum
                                           ? "pauseMenu.settings.effects.minimum"
                                           : "pauseMenu.settings.effects.full"));
    set("visualQuality", KvString::Get(Persistence::GetVisualQuality() == VisualQuality::Low
                                           ? "pauseMenu.settings.quality.low"
                                           : "pauseMenu.settings.quality.high"));
    set("language", GetNativeLanguageName(KvString::AvailableLanguages[size_t(selectedLanguage)]));
    set("inputOffset", ShowPrettyOffset(scrConductor::calibration_i()));
    set("visualOffset", ShowPrettyOffset(scrConductor::calibration_v()));
    set("perfectsOnlyMode", onOff(GCS::perfectOnlyMode));
    set("clearData", "");
}

// Brings the info text, the reset button and the scroll position in line with the focused row.
// Rows without a text of their own get an empty one, which clears what the previous row left
// behind.
void PauseMenu::selectionChanged() {
    if (!isOnSettingsMenu || currentButtons.empty()) return;
    const std::string& row = currentButtons[size_t(selectedIndex)]->name;
    std::string info;
    if (row == "language") info = KvString::Get("pauseMenu.settings.languageWarning");
    else if (row == "inputOffset") info = KvString::Get("pauseMenu.settings.inputOffsetInfo");
    else if (row == "resolution") info = KvString::Get("pauseMenu.settings.resolutionInfo");
    else if (row == "perfectsOnlyMode") info = KvString::Get("pauseMenu.settings.perfectModeInfo");
    else if (row == "visualQuality") info = KvString::Get("pauseMenu.settings.visualQualityInfo");
    else if (row == "visualEffects") info = KvString::Get("pauseMenu.settings.visualEffectsInfo");
    else if (row == "clearData") info = KvString::Get("pauseMenu.settings.clearDataInfo");
    if (Text* t = infoText.get()) t->setText(info);
    UpdateInputOffsetResetButtonVisibility();
    // Keep the focused row in view.
    const float rowY = -kRowHeight / 2 - kRowHeight * float(selectedIndex);
    const float contentHeight = kRowHeight * float(currentButtons.size());
    // Aims to put the focused row in the middle of the view, then limits the scroll to the
    // content. Row 5 lies at -143 and scrolls by 38; row 0 would need -92 and stays at 0; row 11
    // would need 194 and stops at 102.
    const float target = std::clamp(-(rowY + kViewHeight / 2), 0.0f, std::max(0.0f, contentHeight - kViewHeight));
    settingsContent->setAnchoredPosition({settingsContent->anchoredPosition().x, target});
}

// The button shows only while the input offset row is focused and a confident preset for the
// output has a different offset. It must be called after a change of focus or of that offset.
void PauseMenu::UpdateInputOffsetResetButtonVisibility() {
    GameObject* b = inputOffsetReset.get();
    if (!b) return;
    const bool onRow = isOnSettingsMenu && !currentButtons.empty() &&
                       currentButtons[size_t(selectedIndex)]->name == "inputOffset";
    if (!onRow) {
        b->setActive(false);
        return;
    }
    // Looked up only once the row is known to be focused, so moving through the other rows skips
    // the preset search.
    const CalibrationPreset suitable = CalibrationPresets::GetSuitablePresetForCurrentAudioOutput(true);
    b->setActive(suitable.confident && suitable.inputOffset != scrConductor::currentPreset().inputOffset);
}

// The preset has to become current before it is saved, because SaveCurrentPreset takes no
// argument. The last call then compares the offsets again, which lets the button disappear once
// they agree.
void PauseMenu::ResetInputOffsetToDefaultsForDevice() {
    scrConductor::UsePreset(CalibrationPresets::GetSuitablePresetForCurrentAudioOutput(true));
    CalibrationPresets::SaveCurrentPreset();
    UpdateValues();
    UpdateInputOffsetResetButtonVisibility();
}

// Changes the focused row by one step, -1 for left or 1 for right. Rows with two states ignore the
// direction and flip. Most branches fall through to UpdateValues at the end; those that return
// early have either updated the texts themselves or changed nothing that needs it.
void PauseMenu::SelectSettingsMenu(int dir) {
    if (currentButtons.empty()) return;
    PlaySfx();
    const std::string row = currentButtons[size_t(selectedIndex)]->name;
    const bool fine = Input::getKey(Key::LeftShift) || Input::getKey(Key::RightShift);
    if (row == "volume") {
        // Stops at the limits instead of wrapping round. Only the value in memory changes here.
        if (dir > 0 && scrController::volume <= MaxVolumeValue - 1) ++scrController::volume;
        if (dir < 0 && scrController::volume >= MinVolumeValue + 1) --scrController::volume;
    } else if (row == "fullscreen") {
        Screen::setFullScreen(!Screen::fullScreen());
    } else if (row == "resolution") {
        const std::vector<DisplayMode> modes = Screen::resolutions();
        if (modes.empty()) return;
        if (resolutionIndex == NotYetKnown) {
            // The first use finds the current size; only an exact match steps at once.
            int best = 0, bestDiff = INT32_MAX;
            bool exact = false;
            for (size_t i = 0; i < modes.size(); ++i) {
                const int d = std::abs(modes[i].width - Screen::width()) + std::abs(modes[i].height - Screen::height());
                // Distance is the width difference plus the height difference: a 1900x1000 window
                // is 100 away from 1920x1080 and 400 from 1600x900, so it starts at the former.
                // The strict comparison keeps the first of several equal modes, such as one size
                // at different refresh rates.
                if (d < bestDiff) {
                    best = int(i);
                    bestDiff = d;
                    exact = d == 0;
                }
            }
            resolutionIndex = best;
            // Without an exact match the first press only shows the nearest mode. Stepping as well
            // would skip it before the player had seen it.
            if (!exact) {
                showResolution(modes[size_t(resolutionIndex)]);
                return;
            }
        }
        resolutionIndex = std::clamp(resolutionIndex + dir, 0, int(modes.size()) - 1);
        // The size is only shown here; ConfirmSettingsRow applies it. The return that follows
        // keeps UpdateValues from writing the current size back over the choice.
        showResolution(modes[size_t(resolutionIndex)]);
        return;
    } else if (row == "vsync") {
        Time::setVSyncCount(Time::vSyncCount() < 1 ? 1 : 0);
        Persistence::SetVSync(Time::vSyncCount());
    } else if (row == "targetFramerate") {
        const int cur = std::min(Time::targetFrameRate() <= 0 ? NoLimitFramerateValue : Time::targetFrameRate(),
                                 NoLimitFramerateValue);
        auto it = std::find(framerates.begin(), framerates.end(), cur);
        int next = cur;
        if (it != framerates.end()) {
            // A listed rate moves to its neighbour and stays put at either end: from 120, right
            // gives 180 and left gives 60.
            const long i = std::clamp(long(it - framerates.begin()) + dir, 0L, long(framerates.size()) - 1);
            next = framerates[size_t(i)];
        } else if (dir > 0) {
            // A rate outside the list goes to the next listed one in the chosen direction. From
            // 100, right finds 120; if nothing larger exists, the rate stays as it is.
            auto up = std::upper_bound(framerates.begin(), framerates.end(), cur);
            if (up != framerates.end()) next = *up;
        } else {
            // Finds the first listed rate that is not below the current one, so the entry before
            // it is the step down: from 100 this lands on 120 and takes 60. At the start of the
            // list there is no entry before it, and the branch gives up without storing anything.
            auto low = std::lower_bound(framerates.begin(), framerates.end(), cur);
            if (low == framerates.begin()) {
                Log::error("This should never happen, targetFramerate is: " + std::to_string(cur));
                return;
            }
            next = *(low - 1);
        }
        Persistence::SetTargetFramerate(next);
    } else if (row == "visualEffects") {
        Persistence::SetVisualEffects(Persistence::GetVisualEffects() == VisualEffects::Minimum ? VisualEffects::Full
                                                                                               : VisualEffects::Minimum);
    } else if (row == "visualQuality") {
        Persistence::SetVisualQuality(Persistence::GetVisualQuality() == VisualQuality::Low ? VisualQuality::High
                                                                                           : VisualQuality::Low);
    } else if (row == "language") {
        const int n = int(KvString::AvailableLanguages.size());
        // Wraps at both ends. Adding n keeps the remainder from going negative: with 10 languages,
        // left from 0 gives (0 - 1 + 10) % 10 = 9.
        selectedLanguage = (selectedLanguage + dir + n) % n;
        // The choice is stored at once, but the texts keep their language until the row is
        // confirmed.
        Persistence::SetLanguage(KvString::AvailableLanguages[size_t(selectedLanguage)]);
    } else if (row == "inputOffset" || row == "visualOffset") {
        const bool input = row == "inputOffset";
        // A reference to the live value, so the assignments below change the offset in use
        // directly.
        int& ms = input ? scrConductor::currentPreset().inputOffset : scrConductor::visualOffset;
        const int step = scrConductor::GetOffsetChange(fine);
        scrConductor* c = scrConductor::instance();
        // A step that would reach or pass the limit lands exactly on it: 5 ms below the maximum, a
        // step of 10 moves by 5. The minimum works the same way.
        if (dir > 0 && ms + step >= MaxInputOffsetMilliseconds) {
            ms = MaxInputOffsetMilliseconds;
        } else if (dir < 0 && ms - step <= MinInputOffsetMilliseconds) {
            ms = MinInputOffsetMilliseconds;
        } else if (c) {
            // The conductor's own steps store what they change.
            if (input)
                dir > 0 ? c->IncreaseInputOffset(fine) : c->ReduceInputOffset(fine);
            else
                dir > 0 ? c->IncreaseVisualOffset(fine) : c->ReduceVisualOffset(fine);
            UpdateValues();
            UpdateInputOffsetResetButtonVisibility();
            // Returns here because the storing below is meant for the branches that wrote the
            // value themselves.
            return;
        } else {
            ms += dir * step;
        }
        // A step onto a limit (or without a conductor) is stored the same way.
        if (input)
            CalibrationPresets::SaveCurrentPreset();
        else
            scrConductor::SaveVisualOffset(scrConductor::calibration_v());
        UpdateInputOffsetResetButtonVisibility();
    } else if (row == "perfectsOnlyMode") {
        GCS::perfectOnlyMode = !GCS::perfectOnlyMode;
        Persistence::SetPerfectsOnlyMode(GCS::perfectOnlyMode);
    }
    UpdateValues();
}

// Carries out what left and right only prepare: switching the language, applying the browsed
// resolution, or counting towards erasing the data. Other rows ignore the press.
void PauseMenu::ConfirmSettingsRow() {
    if (currentButtons.empty()) return;
    const std::string row = currentButtons[size_t(selectedIndex)]->name;
    if (row == "language") {
        const SystemLanguage l = KvString::AvailableLanguages[size_t(selectedLanguage)];
        // Confirming the language already in use does nothing, which avoids a needless restart of
        // the scene.
        if (l != KvString::language) {
            Hide();
            KvString::ChangeLanguage(l);
            // Time runs at normal speed again before the restart, so the new scene does not begin
            // with the pause menu's time scale.
            Time::setTimeScale(1);
            RestartScene();
        }
    } else if (row == "clearData") {
        ClearDataButtonWasSelected();
    } else if (row == "resolution" && resolutionIndex != NotYetKnown) {
        const std::vector<DisplayMode> modes = Screen::resolutions();
        // The mode list is fetched anew and may be shorter than when the index was chosen, so the
        // index is checked before use.
        if (resolutionIndex < int(modes.size())) {
            const DisplayMode& m = modes[size_t(resolutionIndex)];
            Screen::setResolution(m.width, m.height, Screen::fullScreen());
        }
    }
}

// Shows a mode that is being browsed, in the same format UpdateValues uses for the actual size, so
// the row looks alike before and after confirming.
void PauseMenu::showResolution(const DisplayMode& m) {
    for (auto& r : settingsButtons)
        if (r.name == "resolution")
            if (Text* t = r.value.get())
                t->setText(std::to_string(m.width) + "x" + std::to_string(m.height) +
                           (m.refreshRate > 0 ? " " + std::to_string(m.refreshRate) + "hz" : std::string()));
}

// Counts the presses since the page was opened: the first says two are left, the second says one,
// and later ones announce the erasure. These texts fit a total of three, so a different
// clearData_timesToConfirm needs other texts too.
void PauseMenu::ClearDataButtonWasSelected() {
    ++clearData_keyPressedCount;
    const char* key = clearData_keyPressedCount == 1   ? "pauseMenu.settings.clearData2Left"
                      : clearData_keyPressedCount == 2 ? "pauseMenu.settings.clearData1Left"
                                                       : "pauseMenu.settings.dataErased";
    if (Text* t = infoText.get()) t->setText(KvString::Get(key));
    if (clearData_keyPressedCount >= clearData_timesToConfirm) startRoutine(clearDataStep());
}

Routine PauseMenu::clearDataStep() {
    // Input goes off before the wait, so no further press can change settings or leave the page
    // while the erasure is pending.
    inputEnabled_ = false;
    // Waiting a frame gives the text set by the caller a chance to appear before the data is
    // erased and the scene left.
    co_await nextFrame();
    Persistence::ClearData();
    // The baseline is read again after clearing, so later comparisons are made with the cleared
    // values and not with those from before.
    savedSettings = SettingsSnapshot::Read();
    gameObject()->setActive(false);
    Time::setTimeScale(1);
    GoToLevelSelect();
}

// In the level editor, outside standalone mode, leaving the page closes the whole menu; elsewhere
// it goes back to the main page. Escape and the on-screen button both come through here, so the
// checks cover both.
void PauseMenu::SettingsMenu_BackButton() {
    if (!isOnSettingsMenu || !inputEnabled_) return;
    if (isLevelEditor() && !GCS::standaloneLevelMode) {
        Hide();
    } else {
        HideSettingsMenu();
        PlaySfx();
    }
}

// Looks the row up by name and compares its index with the focus. A tap on an unfocused row
// therefore changes nothing but the selection, and a second tap is needed to confirm.
void PauseMenu::TapSettingsRow(const std::string& row) {
    if (!isOnSettingsMenu || !inputEnabled_) return;
    for (GeneralPauseButton* b : currentButtons)
        if (b->name == row) {
            if (b->index == selectedIndex)
                ConfirmSettingsRow();
            else
                Select(b->index);
            return;
        }
}

// Handles one action per call, in a fixed order: cancel wins over moving, moving over changing,
// and changing over confirming. It relies on ShowSettingsMenu having filled currentButtons, as the
// wrapping divides by its size.
void PauseMenu::settingsKeys() {
    if (KvInput::cancelPressed()) {
        SettingsMenu_BackButton();
        return;
    }
    const int n = int(currentButtons.size());
    if (KvInput::downPress()) {
        Select((selectedIndex + 1) % n);
    } else if (KvInput::upPress()) {
        // Adding n - 1 steps back without a negative number: with 12 rows, up from row 0 gives 11
        // and up from row 5 gives 16 % 12 = 4.
        Select((selectedIndex + n - 1) % n);
    } else if (KvInput::leftPress()) {
        SelectSettingsMenu(-1);
    } else if (KvInput::rightPress()) {
        SelectSettingsMenu(1);
    } else if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) ||
               Input::getKeyDown(Key::KeypadEnter)) {
        ConfirmSettingsRow();
    }
}

}  // namespace zt
