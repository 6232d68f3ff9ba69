/*
 * Builds a panel of debug shortcuts at the right edge of a canvas and keeps its visibility in step
 * with the debug flag. Progress buttons change the saved progress and then go to the level select,
 * while the others only set a switch or the screen size. Taps reach TappedOnPig from a small
 * component on the gesture target; update ages the count and shows or hides the box. The
 * DebugPanel component sits on a holder above that box, so it keeps updating while the box is off.
 */
#include "menus/debug_panel.h"

#include <charconv>
#include <vector>

#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "menus/conditional_visibility.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace zt {

using namespace platform;

namespace {

// Counts the taps of the hidden gesture on the object it sits on.
struct PigTap : Component, ui::PointerClickHandler {
    // The tapped object lies outside the panel and may outlive it, so the handle is checked on
    // each click.
    Handle<DebugPanel> panel;
    void onPointerClick(ui::PointerEventData&) override {
        if (DebugPanel* p = panel.get()) p->TappedOnPig();
    }
};

}  // namespace

void DebugPanel::CompleteFirst5() {
    Persistence::CompleteFirst5();
    GoToLevelSelect();
}
void DebugPanel::CompleteMain() {
    Persistence::CompleteAllMainLevels();
    GoToLevelSelect();
}
void DebugPanel::UnlockBonus() {
    Persistence::CompleteAllMainLevelsAndSpeedTrials();
    GoToLevelSelect();
}
void DebugPanel::BeatFirstWorld() {
    Persistence::CompleteFirst();
    GoToLevelSelect();
}
void DebugPanel::Complete100Percent() {
    Persistence::Complete100();
    GoToLevelSelect();
}
void DebugPanel::BeatSelectedWorld() {
    // addDebugPanel leaves this function unset, so its caller has to supply it; calling an empty
    // std::function would throw.
    if (!selectedWorld) {
        Log::error("The debug panel has no selected world to complete");
        return;
    }
    Persistence::CompleteWorld(selectedWorld(), false, false);
    Persistence::SetPassedMobileTutorial(true);
    Persistence::Save();
    GoToLevelSelect();
}

void DebugPanel::StartBenchmark() { GCS::turnOnBenchmarkMode = true; }
// The box disappears at the panel's next update, not here.
void DebugPanel::TurnOffDebugMode() { KvC::setDebug(false); }

// Splits at each lower-case x, so "1280x720" gives two parts, while "1280" gives one and "1x2x3"
// three, and both are refused.
std::optional<std::pair<int, int>> DebugPanel::ParseResolution(const std::string& text) {
    std::vector<std::string> parts{""};
    for (char c : text) {
        if (c == 'x') parts.emplace_back();
        else parts.back() += c;
    }
    if (parts.size() != 2) return std::nullopt;
    int v[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& p = parts[size_t(i)];
        auto r = std::from_chars(p.data(), p.data() + p.size(), v[i]);
        // The end pointer check refuses "720p", the error code refuses numbers too large for int,
        // and the last test refuses 0 and negatives. The value comes last because it is unset when
        // parsing fails.
        if (p.empty() || r.ec != std::errc() || r.ptr != p.data() + p.size() || v[i] <= 0) return std::nullopt;
    }
    return std::pair{v[0], v[1]};
}

void DebugPanel::SetResolution() {
    ui::InputField* field = resolutionInputField.get();
    ui::Text* label = resolutionLabel.get();
    // A missing field reads as empty text, which does not parse and turns the label red.
    const auto wh = ParseResolution(field ? field->text() : std::string());
    if (wh) {
        Log::info("w: " + std::to_string(wh->first) + " h: " + std::to_string(wh->second));
        Screen::setResolution(wh->first, wh->second, true);
    }
    if (label) label->setColor(wh ? Color{0, 0, 0, 1} : Color{1, 0, 0, 1});
}

void DebugPanel::TappedOnPig() {
    const int fingers = Input::touchCount();
    if (fingers < kMinFingers || fingers > kMaxFingers) return;
    ++pigCounter;
    // Each counted tap restarts the window, so seven taps 0.4 s apart succeed although they span
    // 2.4 s.
    timePigCounter = 0;
    if (pigCounter < kTapsToToggle) return;
    pigCounter = 0;
    KvC::setDebug(!KvC::debug());
    Log::info(std::string("debug mode ") + (KvC::debug() ? "on" : "off"));
}

void DebugPanel::start() {
    // Written in the form ParseResolution accepts, so Apply works on the untouched field.
    if (ui::InputField* f = resolutionInputField.get())
        f->setText(std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
}

void DebugPanel::update() {
    if (GameObject* p = debugPanel.get(); p && p->activeSelf() != KvC::debug()) p->setActive(KvC::debug());
    if (pigCounter == 0) return;
    // Unscaled time keeps the tap window the same length when the game's time scale changes.
    timePigCounter += Time::unscaledDeltaTime();
    const int fingers = Input::touchCount();
    if (timePigCounter > kTapWindowSeconds || fingers < kMinFingers || fingers > kMaxFingers) pigCounter = 0;
}

DebugPanel* addDebugPanel(GameObject* canvas, GameObject* gestureTarget) {
    if (!canvas) return nullptr;
    // The buttons need an event system to receive clicks; one is made only if none is current.
    if (!ui::EventSystem::current()) ui::controls::eventSystem();
    GameObject* root = GameObject::create("DebugPanelHolder", &canvas->transform());
    ui::RectTransform::of(root)->stretchToParent();
    auto* panel = root->addComponent<DebugPanel>();
    ui::Image* box = ui::controls::panel(&root->transform(), "DebugPanel", {300, 430}, Color{0.9f, 0.9f, 0.92f, 0.95f});
    auto* brt = box->rectTransform();
    brt->setAnchors({1, 0.5f}, {1, 0.5f});
    brt->setPivot({1, 0.5f});
    brt->setAnchoredPosition({-16, 0});
    Transform* b = &box->transform();
    // Offset from the box's centre: seven rows run from 185 down to -55, then come the field at
    // -95, the label at -135 and the last button at -171. The box ends at -215, so one more row of
    // 40 needs a taller box.
    float y = 185;
    auto row = [&](const char* name, const char* wording, void (DebugPanel::*fn)()) {
        ui::Button* btn = ui::controls::button(b, name, wording, {260, 34});
        btn->rectTransform()->setAnchoredPosition({0, y});
        // The listener outlives this function, so it copies panel and fn, whereas row itself
        // shares y by reference to move down.
        btn->onClick.addListener([panel, fn] { (panel->*fn)(); });
        y -= 40;
    };
    row("CompleteFirst5", "Complete worlds 1-5", &DebugPanel::CompleteFirst5);
    row("CompleteMain", "Complete worlds 1-6", &DebugPanel::CompleteMain);
    row("UnlockBonus", "Worlds 1-6 + speed trials", &DebugPanel::UnlockBonus);
    row("BeatFirstWorld", "Complete world 1", &DebugPanel::BeatFirstWorld);
    row("BeatSelectedWorld", "Complete selected world", &DebugPanel::BeatSelectedWorld);
    row("Complete100Percent", "Complete everything", &DebugPanel::Complete100Percent);
    row("StartBenchmark", "Benchmark next level", &DebugPanel::StartBenchmark);
    ui::InputField* field = ui::controls::inputField(b, "Resolution", "1280x720", {170, 34});
    // The field spans -130 to 40 and the Apply button 50 to 130, together as wide as the 260 unit
    // rows.
    field->rectTransform()->setAnchoredPosition({-45, y});
    ui::Button* apply = ui::controls::button(b, "SetResolution", "Apply", {80, 34});
    apply->rectTransform()->setAnchoredPosition({90, y});
    apply->onClick.addListener([panel] { panel->SetResolution(); });
    y -= 40;
    ui::Text* label = ui::controls::label(b, "ResolutionLabel", "Resolution (full screen)", 14, {260, 24});
    label->rectTransform()->setAnchoredPosition({0, y});
    label->setColor(Color{0, 0, 0, 1});
    y -= 36;
    row("TurnOffDebugMode", "Debug mode off", &DebugPanel::TurnOffDebugMode);
    panel->debugPanel = box->gameObject();
    panel->resolutionInputField = field;
    panel->resolutionLabel = label;
    // Off from the start without the debug mode; the per-frame rule above
    // brings it back when the hidden gesture turns the mode on.
    box->gameObject()->addComponent<scrDisableIfNoCheat>();
    // Without a gesture target the panel still works, but no taps are counted.
    if (gestureTarget) gestureTarget->addComponent<PigTap>()->panel = panel;
    return panel;
}

}  // namespace zt
