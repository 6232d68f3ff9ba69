#include "editor/scn_editor.h"

#include "foundation/file_choice.h"
#include "menus/pause_menu.h"

#include <filesystem>

#include "core/portal_travel.h"
#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_ui_controller.h"
#include "editor/editor_overlays.h"
#include "editor/editor_utils.h"
#include "editor/inspector.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"
#include "platform/net/http.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/input_field.h"

namespace zt {

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

LevelData& emptyLevel() {
    static LevelData d;
    if (!d.isSetUp()) d.Setup();
    return d;
}

}  // namespace

LevelData& scnEditor::levelData() const {
    CustomLevel* c = customLevel();
    return c ? c->levelData : emptyLevel();
}

FloorList& scnEditor::floors() const {
    static FloorList none;
    scrLevelMaker* lm = scrLevelMaker::instance();
    return lm ? lm->listFloors : none;
}

const std::string& scnEditor::levelPath() const {
    static const std::string none;
    CustomLevel* c = customLevel();
    return c ? c->levelPath : none;
}

void scnEditor::awake() {
    Registered<scnEditor>::set(this);
    GCS::setCheckpointNum(0);
    scrController::deaths = -1;
    // A level played from the select builds the editor only if the player
    // takes it into the editor (SwitchToEditMode).
    if (GCS::standaloneLevelMode) return;
    buildEditor();
}

void scnEditor::buildEditor() {
    buildInterface();
    overlays = std::make_shared<EditorOverlays>();
    BuildEventPicker();
    buildInspectors();
    buildMascot();
    buildImportControls();
    buildConvertControls();
    UpdateCanvasScalerResolution(Persistence::GetEditorScale());
    built_ = true;
}

void scnEditor::start() {
    if (GCS::standaloneLevelMode) {
        setUpdating(false);
        return;
    }
    beginEditing();
    // The camera starts as a play would start it, over floor 0.
    if (scrCamera* cam = scrCamera::instance()) {
        cam->Rewind();
        cam->zoomSize = 1;
        cam->userSizeMultiplier = 1;
    }
    bool opened = false;
    if (levelToOpen) {
        std::error_code ec;
        const std::string path = fs::absolute(*levelToOpen, ec).lexically_normal().string();
        levelToOpen.reset();
        if (fs::exists(path, ec)) {
            opened = OpenLevelAt(path);
        } else if (CustomLevel* c = customLevel()) {
            // A file still to be made: the new level is saved under this name.
            c->levelPath = path;
            setFileName(path);
        }
    }
    if (!opened) {
        RemakePath();
        UpdateSongAndLevelSettings();
        if (CustomLevel* c = customLevel()) c->ReloadAssets();
    }
    editingReady();
}

void scnEditor::beginEditing() {
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    // Edit mode is the controller paused with the game's time held still.
    if (scrController* ctl = scrController::instance()) ctl->paused = true;
    Time::setTimeScale(0);
    AudioListener::setPause(true);
    if (GameObject* p = popupPanel.get()) p->setActive(false);
    setFileButtonCaptions();
    setFileName("");
    armBackupTimer();
    GCS::difficulty = Difficulty::Strict;
    if (DiscordController* d = DiscordController::instance.get()) d->UpdatePresence();
}

void scnEditor::editingReady() {
    if (!Persistence::HasAcceptedAgreement()) ShowPopup(true, PopupType::CopyrightWarning, true);
    initialized = true;
    inspector::RefreshPanels();
}

void scnEditor::setFileName(const std::string& path) {
    if (ui::Text* t = filenameText.get())
        t->setText(path.empty() ? KvString::Get("editor.levelNotSaved")
                                : "<b>" + fs::path(path).filename().string() + "</b>");
}

void scnEditor::update() {
    // A dialog that closed this frame took the keys that closed it; the
    // game's own picker takes them while it is open.
    if (FileChoice::JustClosed() || FileChoice::IsOpen()) return;
    // The settings page over the editor takes the keys while it is open.
    if (ControllerLink::pauseMenuShown()) return;
    UpdateSelectedFloor();
    updatePlayModes();
    if (handlePlayKeys()) return;
    if (Input::getKeyDown(Key::Escape) && !showingPopup) {
        if (!SelectedFloorIndices().empty()) DeselectFloors();
        else ShowFileActionsPanel(!showingFileActions);
    }
    handleWheel();
    if (!userIsEditingAnInputField() && !showingPopup) handleShortcuts();
    handleMouse();
}

// Keys and mouse: editor_input.cpp.

void scnEditor::ClearSelectedObject() {
    if (ui::EventSystem* es = ui::EventSystem::current()) es->setSelectedGameObject(nullptr);
}

bool scnEditor::userIsEditingAnInputField() const {
    ui::EventSystem* es = ui::EventSystem::current();
    GameObject* go = es ? es->currentSelectedGameObject() : nullptr;
    return go && go->getComponent<ui::InputField>();
}

void scnEditor::AcceptAgreement() {
    ShowPopup(false, PopupType::CopyrightWarning, true);
    Persistence::SetAcceptedAgreement(true);
    Persistence::Save();
}

void scnEditor::DeclineAgreement() { PortalTravel::QuitToMainMenu(); }

void scnEditor::OpenDiscord() {
    if (PauseMenu::discordUrl.empty()) return;
    if (auto r = desktop::openUrl(PauseMenu::discordUrl); !r) Log::warning("Cannot open the community page: " + r.error);
}

void scnEditor::Exit() {
    if (!GCS::customLevelPaths.empty()) {
        GCS::sceneToLoad = GCNS::sceneCustomLevelSelect;
        PortalTravel::StartLoadingScene(WipeDirection::StartsFromRight);
    } else {
        PortalTravel::QuitToMainMenu();
    }
}

// Selection: editor_selection.cpp.

void scnEditor::ShowSettingsPage(LevelEventType type) {
    settingsPanelEventType = type;
    SaveState(true, false);
    if (InspectorPanel* p = settingsPanel.get()) {
        ++changingState;
        p->ShowPanel(type, p->EventNumOfTab(type));
        --changingState;
    }
}

void scnEditor::ShowFloorEventsPage(LevelEventType type, int eventNum) {
    levelEventsPanelEventType = type;
    SaveState(true, false);
    if (InspectorPanel* p = levelEventsPanel.get()) {
        ++changingState;
        p->ShowPanel(type, eventNum < 0 ? p->EventNumOfTab(type) : eventNum);
        --changingState;
    }
}

void scnEditor::onApplicationQuit() {
    // Downloads, exports and thumbnails are made in the scratch folder; none of it outlives the run.
    const fs::path scratch = fs::path(Persistence::DataPath()) / "Temp";
    std::error_code ec;
    if (fs::exists(scratch, ec)) fs::remove_all(scratch, ec);
    if (ec) Log::warning("Cannot delete the scratch folder " + scratch.string() + ": " + ec.message());
}

void scnEditor::onDestroy() {
    // The next scene runs in time again, whatever edit mode held still.
    Time::setTimeScale(1);
    AudioListener::setPause(false);
    if (backupRoutine_) Routines::stop(backupRoutine_);
    backupRoutine_ = 0;
    notificationSeq_.kill();
    // A download still running has nobody left to open it.
    if (www_) www_->abort();
    blinkTimer.kill();
    Registered<scnEditor>::clearIf(this);
}

}  // namespace zt
