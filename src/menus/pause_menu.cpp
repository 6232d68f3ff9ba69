// The pause menu's main page: its button set per context, focus, choosing
// with a short real-time delay, stepping levels and closing.
#include "menus/pause_menu.h"
#include "menus/text_components.h"

#include <cmath>
#include <cstdio>

#include "core/portal_travel.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "levels/kv_editor_utils.h"
#include "menus/conditional_visibility.h"
#include "menus/hidden_worlds.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;
using namespace platform::ui;

namespace {

constexpr int kMenuOrder = 2000;  // over the HUD, under the scene wipe
// Buttons 52 wide placed every 58 units leave a gap of 6 between neighbours.
constexpr float kButton = 52, kStep = 58;
const Color kFill{0.12f, 0.12f, 0.16f, 0.92f}, kFillFocus{0.95f, 0.78f, 0.25f, 1};
const Color kLabel{0.85f, 0.85f, 0.9f, 1}, kLabelFocus{1, 1, 1, 1};
// What stands on the focused yellow fill: dark, since white on yellow is hard to read.
const Color kInkOnFocus{0.12f, 0.1f, 0.16f, 1};

struct MainButton {
    const char* name;
    const char* key;
    const char* icon;  // the sprite drawn on the button
};
// build() creates the buttons in this order and gives entries 1 and 2 other captions and icons in
// a speed trial, so Previous and Next must keep those places. The names are identifiers too: the
// button sets, the click handlers and delayed() compare against them, so a rename has to be made
// in all of them.
constexpr MainButton kMainButtons[] = {
    {"Continue", "pauseMenu.continue", "pause_continue"},
    {"Previous", "pauseMenu.previous", "pause_previous"},
    {"Next", "pauseMenu.next", "pause_next"},
    {"Settings", "pauseMenu.settings", "pause_settings"},
    {"Calibration", "pauseMenu.calibration", "pause_calibration"},
    {"LoadLevel", "pauseMenu.loadLevel", "pause_loadLevel"},
    {"LevelEditor", "pauseMenu.levelEditor", "pause_levelEditor"},
    {"Quit", "pauseMenu.quit", "pause_quit"}};

// A white icon laid over a button in place of its caption.
Image* buttonIcon(Button* b, const std::string& sprite, Vec2 size) {
    if (Text* t = b->gameObject()->getComponentInChildren<Text>()) t->gameObject()->setActive(false);
    Image* icon = controls::panel(&b->transform(), "Icon", size, Color::white());
    icon->setSprite(Resources::load<Sprite>(sprite));
    // The icon covers the middle of the button and must let clicks through to it.
    icon->setRaycastTarget(false);
    return icon;
}

bool inGameWorld() { return scrController::isGameWorld(); }

}  // namespace

// Taken when the menu opens and again in SaveIfChanged, where the two are compared. A setting that
// is not read here can change without causing a save.
SettingsSnapshot SettingsSnapshot::Read() {
    SettingsSnapshot s;
    s.volume = scrController::volume;
    s.targetFramerate = Persistence::GetTargetFramerate();
    s.vsync = Persistence::GetVSync();
    s.inputOffset = scrConductor::currentPreset().inputOffset;
    s.visualOffset = scrConductor::visualOffset;
    s.fullscreen = Screen::fullScreen();
    s.vibration = Persistence::GetVibration();
    s.perfectsOnly = GCS::perfectOnlyMode;
    s.quality = Persistence::GetVisualQuality();
    s.effects = Persistence::GetVisualEffects();
    s.language = Persistence::GetLanguage();
    return s;
}

PauseMenu* PauseMenu::Ensure() {
    if (PauseMenu* m = instance()) return m;
    // The menu's buttons take clicks and touches through the scene's event system.
    if (!EventSystem::current()) controls::eventSystem();
    Canvas* c = controls::canvas("PauseCanvas");
    c->setSortingOrder(kMenuOrder);
    auto* scaler = c->gameObject()->getComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({640, 360});
    scaler->setMatchWidthOrHeight(1);
    // Phones (this build) show a pause button in the corner square that the
    // press intake leaves to the interface.
    Button* pauseButton = controls::button(&c->transform(), "PauseButton", "", {40, 40});
    RectTransform* pr = pauseButton->rectTransform();
    pr->setAnchors({1, 1}, {1, 1});
    pr->setAnchoredPosition({-30, -30});
    // Nearly opaque: the path and the scenery passing under it stay out of the button.
    if (Image* img = pauseButton->gameObject()->getComponent<Image>()) img->setColor({0.08f, 0.09f, 0.14f, 0.9f});
    buttonIcon(pauseButton, "pause_pause", {24, 24});
    pauseButton->onClick.addListener([] {
        // The button only pauses. While the game is already paused a tap on it is ignored, so it
        // can't resume play behind the menu's back.
        if (scrController* ctl = scrController::instance(); ctl && !ctl->paused) ctl->TogglePauseGame();
    });
    pauseButton->gameObject()->setActive(pauseButtonWanted());
    RectTransform* r = controls::element(&c->transform(), "KvPauseMenu");
    r->stretchToParent();
    PauseMenu* menu = r->gameObject()->addComponent<PauseMenu>();
    menu->pauseButton = pauseButton->gameObject();
    return menu;
}

// The order matters: build() makes every button, chooseButtonSet() names those that Show will lay
// out, and the object then stays inactive until Show. Being inactive is also what makes shown()
// answer false.
void PauseMenu::awake() {
    Registered<PauseMenu>::set(this);
    build();
    chooseButtonSet();
    gameObject()->setActive(false);
}

void PauseMenu::onDestroy() {
    Registered<PauseMenu>::clearIf(this);
}

// Creates both pages once, with all the main buttons whether or not the current context uses them.
// Show later switches on the ones named in pauseButtons and places them.
void PauseMenu::build() {
    Transform* t = &transform();
    root = gameObject();
    RectTransform* e = controls::element(t, "Background");
    e->stretchToParent();
    RawImage* bg = e->gameObject()->addComponent<RawImage>();
    bg->setColor({0.8f, 0.8f, 0.85f, 1});
    background = bg;
    Image* dim = controls::panel(t, "Overlay", {10, 10}, {0, 0, 0, 0.35f});
    dim->rectTransform()->stretchToParent();

    RectTransform* page = controls::element(t, "PauseMenuContainer", {640, 360});
    page->stretchToParent();
    pauseMenuContainer = page->gameObject();
    Text* title = controls::label(&page->transform(), "Title", KvString::Get("pauseMenu.paused"), 28, {600, 40});
    title->rectTransform()->setAnchoredPosition({0, 110});
    title->setAlignment(TextAnchor::MiddleCenter);
    title->setColor(Color::white());
    // Who made the custom level being played (empty for the game's own).
    Text* author = controls::label(&page->transform(), "Author", "", 14, {600, 22});
    author->rectTransform()->setAnchoredPosition({0, 86});
    author->setAlignment(TextAnchor::MiddleCenter);
    author->setColor(Color::white());
    author->gameObject()->addComponent<LevelAuthorText>();
    // Only a level has an author; the menus' pause pages have no such line.
    author->gameObject()->addComponent<scrDisableIfNotGameWorld>();

    RectTransform* box = controls::element(&page->transform(), "Buttons", {kButton, kButton});
    box->setAnchoredPosition({0, 10});
    // The row is laid out in unscaled units and enlarged as a whole. The longest set, six buttons,
    // is 52 + 5 * 58 = 342 units wide, which becomes about 547 and fits the 640 of the reference
    // width.
    box->transform().setLocalScale({1.6f, 1.6f, 1});
    buttonsContainer = box->gameObject();
    for (const MainButton& m : kMainButtons) {
        Button* b = controls::button(&box->transform(), m.name, "", {kButton, kButton});
        // Anchored to the left middle of the row, so the x positions given in Show count from the
        // row's left edge.
        b->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
        GeneralPauseButton g;
        g.name = m.name;
        g.object = b->gameObject();
        g.fill = b->gameObject()->getComponent<Image>();
        // buttonIcon turns off the text it finds under the button, so it has to run before the
        // caption label is added there.
        g.icon = buttonIcon(b, m.icon, {32, 32});
        Text* label = controls::label(&b->transform(), "Label", KvString::Get(m.key), 9, {70, 14});
        label->rectTransform()->setAnchoredPosition({0, -40});
        label->setAlignment(TextAnchor::MiddleCenter);
        label->setHorizontalOverflow(HorizontalWrapMode::Overflow);
        g.label = label;
        const std::string name = m.name;
        Handle<PauseMenu> self(this);
        // The button is looked up by name at the time of the click, since its index depends on the
        // set that Show laid out. Clicks are dropped while a choice is waiting to run and while
        // the settings page is open. The handle covers a menu that is gone by then.
        b->onClick.addListener([self, name] {
            PauseMenu* menu = self.get();
            if (!menu || !menu->inputEnabled_ || menu->isOnSettingsMenu) return;
            for (auto* c : menu->currentButtons)
                if (c->name == name) {
                    menu->Select(c->index);
                    menu->Choose();
                }
        });
        // Show stores pointers to these elements in currentButtons, so nothing may be added to or
        // moved within the list while those pointers are in use.
        buttons.push_back(g);
    }
    if (GCS::speedTrialMode) {
        buttons[1].label->setText(KvString::Get("pauseMenu.slower"));
        buttons[2].label->setText(KvString::Get("pauseMenu.faster"));
        buttons[1].icon->setSprite(Resources::load<Sprite>("pause_slower"));
        buttons[2].icon->setSprite(Resources::load<Sprite>("pause_faster"));
    }
    Text* sub = controls::label(&page->transform(), "Subtitle", "", 16, {600, 24});
    sub->rectTransform()->setAnchoredPosition({0, -80});
    sub->setAlignment(TextAnchor::MiddleCenter);
    sub->setColor(Color::white());
    sub->gameObject()->setActive(false);
    subtitle = sub;
    Text* hint = controls::label(&page->transform(), "Hints", KvString::Get("pauseMenu.hints"), 10, {600, 16});
    hint->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
    hint->rectTransform()->setAnchoredPosition({0, 14});
    hint->setAlignment(TextAnchor::MiddleCenter);
    hint->setColor(kLabel);

    // Community links, shown off levels only and only with an address set;
    // the Discord server to readers of every language but Chinese, the QQ
    // group to those of Chinese. A tap closes the menu and opens the page.
    auto link = [&](const char* name, const char* key, const std::string& url, bool english) {
        Button* b = controls::button(&page->transform(), name, KvString::Get(key), {90, 20});
        b->rectTransform()->setAnchors({1, 0}, {1, 0});
        // Both links take the same spot in the corner, which works because the language component
        // shows them to different readers.
        b->rectTransform()->setAnchoredPosition({-56, 30});
        b->gameObject()->addComponent<scrButtonURL>()->link = url;
        auto* language = b->gameObject()->addComponent<scrEnableOnlyForLanguage>();
        language->english = english;
        language->chinese = !english;
        b->gameObject()->setActive(!inGameWorld() && !url.empty());
        return b->gameObject();
    };
    discordButton = link("Discord", "pauseMenu.discord", discordUrl, true);
    qqButton = link("QQ", "pauseMenu.qq", qqUrl, false);

    // A small tree in the corner; its button opens a hidden world once.
    RectTransform* xh = controls::element(&page->transform(), "XHContainer", {40, 40});
    xh->setAnchors({0, 0}, {0, 0});
    xh->setAnchoredPosition({30, 30});
    Image* tree = controls::panel(&xh->transform(), "XHTree", {28, 36}, {1, 1, 1, 0.85f});
    tree->setSprite(Resources::load<Sprite>("menu_tree"));
    tree->setRaycastTarget(false);
    Button* xhButton = controls::button(&xh->transform(), "XHButton", "", {40, 40});
    if (Image* img = xhButton->gameObject()->getComponent<Image>()) img->setColor({1, 1, 1, 0});
    xhButton->onClick.addListener([b = Handle<Button>(xhButton), tr = Handle<Image>(tree)] {
        if (!b || !b->interactable()) return;
        // Turned off before anything else, so a second tap during the shrinking can't unlock
        // again.
        b->setInteractable(false);
        if (HiddenWorlds* h = HiddenWorlds::instance()) h->UnlockXH();
        // The button shrinks at once and the tree a quarter of a second later, so the whole effect
        // ends after 0.75 s. It runs in real time because the game is normally paused here.
        for (Transform* t : {&b->transform(), tr ? &tr->transform() : nullptr})
            if (t)
                tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{0, 0, 0}, 0.5f)
                    .setEase(Ease::InBack)
                    .setUpdate(true)
                    .setDelay(t == &b->transform() ? 0.0f : 0.25f)
                    .setTarget(t);
    });
    // The tree can be pushed about with a finger; nothing minds where it stands.
    xh->gameObject()->addComponent<SecretTree>();
    xhContainer = xh->gameObject();
    // Show decides at each opening whether the tree is offered.
    xhContainer->setActive(false);

    RectTransform* settings = controls::element(t, "SettingsMenu", {640, 360});
    settings->stretchToParent();
    settingsMenu = settings->gameObject();
    buildSettingsPage(&settings->transform());
    settingsMenu->setActive(false);
}

// Decides which buttons Show lays out, in order from left to right; the position in this list
// becomes the button's index. Level "1-1" of a world with several levels, for example, gives
// Continue, Next, Settings, Quit.
void PauseMenu::chooseButtonSet() {
    scrController* c = scrController::instance();
    if (GCS::standaloneLevelMode)
        currentCustomPauseLevel = GCS::customLevelIndex;
    else
        currentPauseLevel = currentLevel();
    // A custom level played in standalone mode also runs in the editor scene but counts as a level
    // here, so it gets the full set.
    const bool editor = isLevelEditor() && !GCS::standaloneLevelMode;
    if (!c || !c->gameworld || editor) {
        pauseButtons = {"Continue", "Settings", "Quit"};
        return;
    }
    buttonsLayout = GetPauseButtonsLayout();
    pauseButtons = {"Continue"};
    if (buttonsLayout == PauseButtonsLayout::ShowPreviousAndNextButton ||
        buttonsLayout == PauseButtonsLayout::HideNextButton)
        pauseButtons.push_back("Previous");
    if (buttonsLayout == PauseButtonsLayout::ShowPreviousAndNextButton ||
        buttonsLayout == PauseButtonsLayout::HidePreviousButton)
        pauseButtons.push_back("Next");
    pauseButtons.push_back("Settings");
    if (GCS::standaloneLevelMode) pauseButtons.push_back("LevelEditor");
    pauseButtons.push_back("Quit");
}

int PauseMenu::CompareSpeedRunValues(float a, float b) {
    // Speeds are changed in float steps of 0.1 and seldom land exactly on a round value, so a
    // difference below 0.01 counts as equal: 0.504 equals 0.5, while 0.52 is higher.
    if (std::abs(a - b) < 0.01f) return areEqual;
    return a > b ? isHigher : isLower;
}

// Tells which of Previous and Next have somewhere to go. chooseButtonSet uses the answer to pick
// the buttons and ChangeLevel uses it as the limit for a step, so both follow the same rules. The
// checks run from special modes to ordinary levels, and the first match wins.
PauseButtonsLayout PauseMenu::GetPauseButtonsLayout() const {
    using L = PauseButtonsLayout;
    if (currentPauseLevel.empty() && !GCS::standaloneLevelMode) return L::HidePreviousAndNextButton;
    if (GCS::standaloneLevelMode && GCS::speedTrialMode)
        return GCS::nextSpeedRun <= 0.5f ? L::HidePreviousButton : L::ShowPreviousAndNextButton;
    if (GCS::standaloneLevelMode) {
        // Indices start at 0: with three paths, index 0 has no previous, 2 has no next, and 1 has
        // both. A single path hides both buttons. The size is cast to int before the subtraction
        // so that an empty list gives -1 and not a huge number.
        const bool noPrev = currentCustomPauseLevel <= 0;
        const bool noNext = currentCustomPauseLevel >= int(GCS::customLevelPaths.size()) - 1;
        if (noPrev && noNext) return L::HidePreviousAndNextButton;
        return noPrev ? L::HidePreviousButton : noNext ? L::HideNextButton : L::ShowPreviousAndNextButton;
    }
    // Here the two buttons step the speed and the level stays the same, so only the lower end
    // matters: at 0.6 both are offered, at 0.5 only the faster one. There is no upper end.
    if (GCS::speedTrialMode)
        return CompareSpeedRunValues(GCS::nextSpeedRun, 0.5f) == areEqual ? L::HidePreviousButton
                                                                          : L::ShowPreviousAndNextButton;
    const std::string world = scrController::currentWorldString;
    const auto& data = GCNS::worldData();
    const auto it = data.find(world);
    // Compares the last two characters, so "1-1" is a first level while "1-11", ending in "11", is
    // not. In a world with one level that level is the first whatever its name.
    const bool first = (currentPauseLevel.size() >= 2 &&
                        currentPauseLevel.compare(currentPauseLevel.size() - 2, 2, "-1") == 0) ||
                       (it != data.end() && it->second.levelCount == 1);
    // A level with "-X" in its name closes its world, so there is no next one; in a world of one
    // level it has no previous one either.
    if (currentPauseLevel.find("-X") != std::string::npos)
        return first ? L::HidePreviousAndNextButton : L::HideNextButton;
    return first ? L::HidePreviousButton : L::ShowPreviousAndNextButton;
}

bool PauseMenu::shown() const { return gameObject()->activeInHierarchy() && enabled(); }

// Lays out the main page and focuses one button. It also serves to come back from the settings
// page, so it must cope with a menu that is already open. Level and speed are read afresh each
// time, which drops steps made earlier with Previous and Next but not loaded.
void PauseMenu::Show(int selectedItem) {
    if (GCS::standaloneLevelMode)
        currentCustomPauseLevel = GCS::customLevelIndex;
    else
        currentPauseLevel = currentLevel();
    GCS::nextSpeedRun = GCS::currentSpeedRun;
    setEnabled(true);
    inputEnabled_ = true;
    // Taken only when the menu opens from hidden. Calling Show again while it is open keeps the
    // first values, so Unpause still notices a visual setting changed on the settings page in
    // between.
    if (!gameObject()->activeSelf()) {
        previousVisualQuality = Persistence::GetVisualQuality();
        previousVisualEffects = Persistence::GetVisualEffects();
        savedSettings = SettingsSnapshot::Read();
        clearData_keyPressedCount = 0;
        lastFrameVolume = scrController::volume;
    }
    gameObject()->setActive(true);

    currentButtons.clear();
    for (auto& b : buttons) b.object->setActive(false);
    const int n = int(pauseButtons.size());
    // Four buttons give a row of 52 + 3 * 58 = 226 units, with their centres at 26, 84, 142 and
    // 200.
    RectTransform::of(buttonsContainer.get())->setSizeDelta({kButton + float(n - 1) * kStep, kButton});
    for (int i = 0; i < n; ++i)
        for (auto& b : buttons)
            if (b.name == pauseButtons[size_t(i)]) {
                b.object->setActive(true);
                RectTransform::of(b.object.get())->setAnchoredPosition({kButton / 2 + kStep * float(i), 0});
                b.index = i;
                currentButtons.push_back(&b);
            }
    isOnSettingsMenu = false;
    if (GameObject* xh = xhContainer.get()) xh->setActive(HiddenWorlds::OfferSecretButton());
    pauseMenuContainer->setActive(true);
    settingsMenu->setActive(false);
    // A button may still carry the focus colours from the last time the menu was open.
    for (auto* b : currentButtons) focus(b, false);
    // Out of range requests go to the nearest button: 9 with four buttons becomes 3. The inner max
    // keeps the upper bound at 0 for an empty list, since clamp needs its bounds in order.
    selectedIndex = std::clamp(selectedItem, 0, std::max(0, int(currentButtons.size()) - 1));
    lastInputSelected = -1;
    if (!currentButtons.empty()) focus(currentButtons[size_t(selectedIndex)], true);
}

// Writes to storage only when a setting differs from the last snapshot, then moves the snapshot
// forward so that the same change is not saved twice.
void PauseMenu::SaveIfChanged() {
    const SettingsSnapshot now = SettingsSnapshot::Read();
    if (now == savedSettings) return;
    Persistence::Save();
    savedSettings = now;
}

void PauseMenu::Hide() {
    SaveIfChanged();
    // A choice still in its short delay would otherwise run after the menu has closed.
    if (delayedAction_) stopRoutine(delayedAction_);
    delayedAction_ = 0;
    gameObject()->setActive(false);
    // A level played from the select may have been taken into the editor.
    if (GameObject* b = pauseButton.get()) b->setActive(pauseButtonWanted());
}

// The level editor's own view has its own menu.
bool PauseMenu::pauseButtonWanted() {
    return scrController::isGameWorld() && (!isLevelEditor() || GCS::standaloneLevelMode);
}

// Only repaints; the caller keeps selectedIndex in step. A value text is what tells a settings row
// from a main button, and parts that a button lacks are skipped.
void PauseMenu::focus(GeneralPauseButton* b, bool on) {
    if (!b) return;
    if (Image* f = b->fill.get()) f->setColor(on ? kFillFocus : kFill);
    if (Text* v = b->value.get()) {
        // A settings row: its label and value stand on the fill.
        v->setColor(on ? kInkOnFocus : kLabel);
        if (Text* l = b->label.get()) l->setColor(on ? kInkOnFocus : kLabel);
    } else {
        // A main button: the icon is on the fill, the label below it.
        if (Text* l = b->label.get()) l->setColor(on ? kLabelFocus : kLabel);
        if (Image* icon = b->icon.get()) icon->setColor(on ? kInkOnFocus : Color::white());
    }
    if (GameObject* a = b->leftArrow.get()) a->setActive(on);
    if (GameObject* a = b->rightArrow.get()) a->setActive(on);
}

// Indices outside the current list are ignored. selectedIndex is used to index the list too, so
// whoever refills currentButtons must also set it, as Show does.
void PauseMenu::Select(int index) {
    if (index < 0 || index >= int(currentButtons.size())) return;
    if (index != selectedIndex) {
        // Moving to another row starts the count for clearing data over, so the presses must
        // follow each other on that row. Selecting the same row again, below, counts as a press.
        clearData_keyPressedCount = 0;
        focus(currentButtons[size_t(selectedIndex)], false);
        selectedIndex = index;
        focus(currentButtons[size_t(index)], true);
        selectionChanged();
        PlaySfx();
    } else if (isOnSettingsMenu && currentButtons[size_t(index)]->name == "clearData") {
        ClearDataButtonWasSelected();
    }
}

void PauseMenu::SelectNextOption() {
    const int n = int(currentButtons.size());
    if (n) Select((selectedIndex + 1) % n);
}

void PauseMenu::SelectPreviousOption() {
    const int n = int(currentButtons.size());
    // Adding n first keeps the sum from going negative: with four buttons, index 0 gives (0 + 4 -
    // 1) % 4 = 3, the last one.
    if (n) Select((selectedIndex + n - 1) % n);
}

void PauseMenu::PlaySfx(int sound) {
    if (scrConductor* c = scrConductor::instance()) c->PlaySfx(sound, 1, true);
}

// Previous and Next act at once and can be pressed repeatedly. The other choices switch input off
// and run from delayed(), so a second press can't start another action in the meantime.
void PauseMenu::Choose() {
    if (isOnSettingsMenu || currentButtons.empty()) return;
    if (delayedAction_) {
        Log::info("delayedAction is not null");
        return;
    }
    const std::string name = currentButtons[size_t(selectedIndex)]->name;
    if (name == "Previous" || name == "Next") {
        ChangeLevel(name == "Next");
    } else {
        inputEnabled_ = false;
        delayedAction_ = startRoutine(delayed(name));
    }
    PlaySfx();
}

// The name is taken by value: the coroutine needs its own copy, since Choose has returned and its
// string is gone before the wait ends.
Routine PauseMenu::delayed(std::string name) {
    // Real time, so that the choice still goes through when the pause has stopped game time.
    co_await waitRealSeconds(0.15f);
    // Cleared before acting, because Hide stops whatever routine is recorded here and several
    // branches below call Hide from within this one.
    delayedAction_ = 0;
    inputEnabled_ = true;
    scrController* c = scrController::instance();
    if (name == "Continue") {
        Unpause();
    } else if (name == "Settings") {
        ShowSettingsMenu();
    } else if (name == "Calibration") {
        GoToCalibration();
    } else if (name == "LevelEditor") {
        SceneLink::editorSwitchToEditMode();
        if (DiscordController* d = DiscordController::instance.get()) d->UpdatePresence();
        Hide();
    } else if (name == "Quit") {
        // Outside a level there is no menu to go back to, so Quit ends the program; inside one it
        // leads to the main menu.
        if (!c || !c->gameworld) {
            Engine::requestQuit();
        } else {
            Hide();
            PortalTravel::QuitToMainMenu();
        }
    } else {
        Log::info("option not found");
    }
}

void PauseMenu::Unpause() {
    scrController* c = scrController::instance();
    if (!c) return;
    // Play resumes only if quality and effects are as they were when the menu opened. A change to
    // either restarts the level instead.
    if (Persistence::GetVisualQuality() == previousVisualQuality &&
        Persistence::GetVisualEffects() == previousVisualEffects) {
        // Opened over running play (a tap on the calibration bar): there is
        // nothing to resume, only the menu to close.
        if (c->paused)
            c->TogglePauseGame();
        else
            Hide();
    } else {
        // Hide comes first because it saves the changed settings before the restart.
        Hide();
        c->Restart();
    }
}

void PauseMenu::ChangeLevel(bool next) {
    // Worked out again for each press, since the last step may have reached an end: after going
    // from "1-2" to "1-1" a further Previous returns here without effect.
    buttonsLayout = GetPauseButtonsLayout();
    if ((!next && (buttonsLayout == PauseButtonsLayout::HidePreviousButton ||
                   buttonsLayout == PauseButtonsLayout::HidePreviousAndNextButton)) ||
        (next && (buttonsLayout == PauseButtonsLayout::HideNextButton ||
                  buttonsLayout == PauseButtonsLayout::HidePreviousAndNextButton)))
        return;
    std::string shown;
    if (GCS::speedTrialMode && !GCS::standaloneLevelMode) {
        // The level to load stays the same and only the speed moves, for example from 1.0 to 1.1.
        GCS::nextSpeedRun += next ? 0.1f : -0.1f;
        skipToLevel_ = currentPauseLevel;
    } else if (GCS::standaloneLevelMode) {
        currentCustomPauseLevel += next ? 1 : -1;
    } else {
        currentPauseLevel = next ? GetNextLevelName(currentPauseLevel) : GetPreviousLevelName(currentPauseLevel);
        skipToLevel_ = currentPauseLevel;
    }
    if (GCS::standaloneLevelMode) {
        const size_t i = size_t(std::max(0, currentCustomPauseLevel));
        if (i < GCS::customLevelPaths.size()) shown = GetCustomLevelName(GCS::customLevelPaths[i]).value_or("");
    } else {
        shown = GetLocalizedLevelName(currentPauseLevel);
    }
    if (GCS::speedTrialMode) {
        // One decimal hides the rounding error of repeated 0.1 steps. The 12 is the length of
        // "[multiplier]", so at speed 1.1 a text "[multiplier]x" would add " (1.1x)" to the
        // level's name.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", double(GCS::nextSpeedRun));
        std::string m = KvString::Get("levelSelect.multiplier");
        if (auto p = m.find("[multiplier]"); p != std::string::npos) m.replace(p, 12, buf);
        shown += " (" + m + ")";
    }
    if (Text* s = subtitle.get()) {
        s->setText(shown);
        s->gameObject()->setActive(true);
    }
    // Each press cancels the load that was waiting and starts the delay again, so several quick
    // presses browse through the levels and only the last one reached is loaded.
    if (delayedLevelSkip_) stopRoutine(delayedLevelSkip_);
    delayedLevelSkip_ = startRoutine(levelSkip());
}

Routine PauseMenu::levelSkip() {
    co_await waitRealSeconds(0.3f);
    // From here on the load can't be taken back by another press: the routine is no longer
    // recorded and input is off. Only now does the chosen level reach the shared state.
    delayedLevelSkip_ = 0;
    inputEnabled_ = false;
    if (GCS::standaloneLevelMode)
        GCS::customLevelIndex = currentCustomPauseLevel;
    else
        GCS::sceneToLoad = skipToLevel_;
    // The time scale outlives the scene, so it is set back to normal whatever the pause left it
    // at.
    Time::setTimeScale(1);
    PortalTravel::StartLoadingScene(WipeDirection::StartsFromRight);
}

void PauseMenu::update() {
    // Checked before the input test below, so a volume changed from elsewhere is stored even while
    // the menu takes no input. The value is remembered after clamping; otherwise one out of range
    // would look like a new change on the next frame.
    if (scrController::volume != lastFrameVolume) {
        scrController::volume = std::clamp(scrController::volume, int(MinVolumeValue), int(MaxVolumeValue));
        Persistence::SetGlobalVolume(scrController::volume);
        UpdateValues();
        lastFrameVolume = scrController::volume;
    }
    scrController* c = scrController::instance();
    // Keys drive the menu only while the game is paused. A menu opened over running play still
    // answers clicks, whose handler does not ask for a pause.
    if (!inputEnabled_ || !c || !c->paused) return;
    if (KvEditorUtils::CheckForKeyCombo(true, true, Key::L)) KvEditorUtils::RevealInExplorer(KvEditorUtils::LogPath());
    // C is a shortcut from the main page alone. With d_judges set it works only in debug mode, and
    // with the booth flag set left shift must be held as well.
    if (Input::getKeyDown(Key::C) && !isOnSettingsMenu && (!GCS::d_judges || KvC::debug()) &&
        (!GCS::d_boothDisablePossibleMessUpButtons || Input::getKey(Key::LeftShift))) {
        GoToCalibration();
        return;
    }
    if (isOnSettingsMenu) {
        settingsKeys();
        return;
    }
    if (KvInput::rightPress()) {
        SelectNextOption();
    } else if (KvInput::leftPress()) {
        SelectPreviousOption();
    } else if (KvInput::quitPressed()) {
        // Goes through Select and Choose so that the key gets the same focus, sound and delay as a
        // click. The button is searched by name because its index varies with the set.
        for (auto* b : currentButtons)
            if (b->name == "Quit") {
                Select(b->index);
                Choose();
            }
    } else if (KvInput::cancelPressed()) {
        // Cancel closes the menu at once, without the delay that choosing Continue has.
        Unpause();
    } else if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) || Input::getKeyDown(Key::KeypadEnter)) {
        Choose();
    }
}

}  // namespace zt
