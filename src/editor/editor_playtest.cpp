// Switching between edit mode (the controller paused, the editor's interface
// shown) and a play-test of the edited level from a floor. Both switches go
// through the custom-level player, which rebuilds the floors and prepares the
// effects from the start floor; the editor only keeps its selection and camera.
#include <algorithm>
#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_ui_controller.h"
#include "editor/editor_utils.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace zt {

using namespace zt::platform;

namespace {

void setGlows(FloorList& floors, bool on) {
    for (auto& h : floors)
        if (scrFloor* f = h.get()) {
            if (SpriteRenderer* r = f->topglow.get()) r->setEnabled(on);
            if (SpriteRenderer* r = f->bottomglow.get()) r->setEnabled(on);
        }
}

}  // namespace

bool scnEditor::paused() const {
    scrController* ctl = scrController::instance();
    return !ctl || ctl->paused;
}

bool scnEditor::highBPM() const {
    CustomLevel* c = customLevel();
    return c && c->highestBPM >= 300;
}

void scnEditor::Play() {
    CustomLevel* c = customLevel();
    if (!c || floors().size() <= 1) return;
    // A range counts as no selection: the test starts at the first floor.
    scrFloor* sel = selectedFloor.get();
    const int start = sel ? sel->seqID : 0;
    selectedFloorCached = start;
    ClearSelectedObject();
    DeselectFloors();
    setGlows(floors(), false);
    c->ReloadAssets();
    // The path as edited is the path played: its floors stay, laid out anew,
    // and come out as new ones would, glows included.
    RemakeChangedPath();
    setGlows(floors(), true);
    if (scrController* ctl = scrController::instance()) ctl->currentSeqID = 0;
    GCS::setCheckpointNum(start);
    autoFailed = false;
    lastSeenSeq_ = -1;
    lastFailing_ = false;
    if (!c->Play(start)) {
        Log::warning("Editor: the play-test could not start");
        return;
    }
    Log::info("Editor: Play-test from floor " + std::to_string(start));
}

void scnEditor::SwitchToEditMode(bool clsToEditor) {
    // A level played from the select comes into the editor in place.
    const bool fromStandalone = GCS::standaloneLevelMode;
    if (fromStandalone) {
        if (!built_) buildEditor();
        setUpdating(true);
        beginEditing();
    }
    GCS::standaloneLevelMode = false;
    GCS::speedTrialMode = false;
    GCS::difficulty = Difficulty::Strict;
    const int last = std::max(0, int(floors().size()) - 1);
    scrController* ctl = scrController::instance();
    const int stopFloor = std::min(ctl ? ctl->currentSeqID : 0, last);
    // In this scene the controller stays in play at the end: reaching the last floor unfailed is the win.
    const bool won = ctl && ctl->currentSeqID >= last && !autoFailed && ctl->currentState != States::Fail &&
                     ctl->currentState != States::Fail2;
    if (ctl) {
        scrController::setCameraFilter(Filter::Grayscale, false);
        // The end-of-level words belong to the finished test, not to editing.
        ctl->txtCongrats.clear();
        ctl->txtAllStrictClear.clear();
    }
    if (scrUIController* ui = scrUIController::instance()) ui->SetToTransparent();
    TogglePause(clsToEditor);
    setGlows(floors(), false);
    const FloorList& fl = floors();
    if (selectedFloorCached >= 0 && selectedFloorCached < int(fl.size())) SelectFloor(fl[size_t(selectedFloorCached)].get(), false);
    // Edit mode holds the game's time still, as the scene started.
    Time::setTimeScale(0);
    AudioListener::setPause(true);
    if (scrCamera* cam = scrCamera::instance())
        if (stopFloor < int(fl.size()))
            if (scrFloor* f = fl[size_t(stopFloor)].get()) {
                const Vec3 to = f->transform().position();
                const Vec3 at = cam->transform().position();
                if (std::hypot(to.x - at.x, to.y - at.y) > 3) {
                    Tweens::kill(&cam->transform());
                    tween::move(cam->transform(), {to.x, to.y, CameraZPosition}, 0.6f)
                        .setEase(Ease::OutExpo)
                        .setUpdate(true);
                }
            }
    Log::info("Editor: Back to edit mode at floor " + std::to_string(selectedFloorCached) + " (play stopped at floor " +
              std::to_string(stopFloor) + " of " + std::to_string(last) + (won ? ", the end reached)" : ")"));
    if (fromStandalone) {
        setFileName(levelPath());
        editingReady();
    }
}

void scnEditor::TogglePause(bool clsToEditor) {
    GCS::setCheckpointNum(0);
    if (!GCS::standaloneLevelMode) ResetScene(clsToEditor);
}

void scnEditor::ResetScene(bool clsToEditor) {
    autoFailed = false;
    if (clsToEditor) UpdateSongAndLevelSettings();
    if (CustomLevel* c = customLevel()) c->ResetScene();
    ClearSelectedObject();
}

void scnEditor::PauseIfUnpaused() {
    if (!paused()) TogglePause(false);
}

bool scnEditor::handlePlayKeys() {
    // While a play-test runs only Escape (back to edit mode) is the editor's.
    if (playMode()) {
        if (Input::getKeyDown(Key::Escape)) SwitchToEditMode(false);
        return true;
    }
    if (showingPopup || userIsEditingAnInputField() || editor::KvEditorUtils::ControlIsPressed() || Input::shift())
        return false;
    if (Input::getKeyDown(Key::P)) {
        Play();
        return true;
    }
    // With nothing selected, A is the mascot's: auto-play on or off.
    if (Input::getKeyDown(Key::A) && SelectedFloorIndices().empty()) {
        ToggleAuto();
        return true;
    }
    return false;
}

// Standalone play never gets here: the editor neither builds its panels nor
// updates until the level is taken into it (SwitchToEditMode).
void scnEditor::updatePlayModes() {
    if (GameObject* c = levelEditorCanvas.get()) c->setActive(paused());
    if (ui::Button* b = playPause.get(); b && b->interactable() != (floors().size() > 1))
        b->setInteractable(floors().size() > 1);
    if (ui::Image* icon = playPauseIcon.get()) {
        const auto& want = paused() ? playButtonIcon : pauseButtonIcon;
        if (icon->sprite() != want) icon->setSprite(want);
    }
    OttoUpdate();
    if (playMode()) watchPlayForMascot();
}

}  // namespace zt
