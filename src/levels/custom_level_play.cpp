// Starting play from a floor and putting the scene back into its starting
// state. In standalone play the controller's start routine waits for the first
// press; a play-test in the editor starts at once.
#include <algorithm>

#include "core/ffx_base.h"
#include "core/hit_feedback.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_flash.h"
#include "core/scr_planet.h"
#include "core/countdown_hud.h"
#include "core/scr_ui_controller.h"
#include "effects/bloom.h"
#include "effects/camera_filters.h"
#include "effects/hall_of_mirrors.h"
#include "effects/video_background.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "levels/custom_level.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/atlas_texture.h"
#include "platform/text/glyph_atlas.h"
#include "platform/ui/text.h"
#include "platform/tween/tween.h"
#include "platform/video/video_component.h"

namespace zt {

using namespace platform;

namespace {

void showPlanet(scrPlanet* p, bool on) {
    if (!p) return;
    for (auto* r : {p->sprite.get(), p->ring.get(), p->glow.get()})
        if (r) r->setEnabled(on);
}

}  // namespace

bool CustomLevel::Play(int seqID) {
    scrLevelMaker* maker = levelMaker.get();
    if (!maker || maker->listFloors.size() <= 1) return false;
    seqID = std::clamp(seqID, 0, int(maker->listFloors.size()) - 1);
    scrController* ctl = scrController::instance();
    if (!ctl) {
        Log::error("The play-and-edit scene has no play controller: the level cannot start");
        return false;
    }
    if (seqID != 0) checkpointsUsed += 1;
    // The controller rests in this scene until a level is played.
    ctl->setUpdating(true);

    ctl->caption = levelData.fullCaptionTagged();
    ctl->stickToFloor = levelData.stickToFloors();
    ctl->chosenplanet = ctl->redPlanet;
    scrPlanet* red = ctl->redPlanet.get();
    scrPlanet* blue = ctl->bluePlanet.get();
    for (scrPlanet* p : {red, blue}) {
        if (!p) continue;
        p->Rewind();
        p->transform().setLocalPosition(p == red ? Vec3{0, 0, 0} : Vec3{1, 0, 0});
        p->shouldPrint = true;
        showPlanet(p, true);
    }

    if (AudioManager* am = audioManager()) am->StopAllSounds();
    scrCamera* cam = scrCamera::instance();
    if (cam) cam->Rewind();
    if (GameObject* cp = camParent.get()) cp->transform().setPosition({0, 0, 0});
    scrConductor* cond = scrConductor::instance();
    if (cond) cond->Rewind();
    ctl->Awake_Rewind();
    if (cam) {
        cam->zoomSize = 1;
        if (!Input::shift()) cam->userSizeMultiplier = 1;
    }
    if (scrVfxPlus* vfx = scrVfxPlus::instance()) vfx->vidOffset = float(levelData.vidOffset()) * 0.001f;

    scrFloor* f = maker->floorAt(seqID);
    ctl->isCW = !f->isCCW;
    ctl->speed = f->speed;
    ctl->rotationEase = f->planetEase;
    ctl->rotationEaseParts = f->planetEaseParts;
    ctl->keyBufferCount = 0;
    ctl->chosenplanet = (f->seqID % 2 == 1) ? ctl->bluePlanet : ctl->redPlanet;
    SetupConductorWithLevelData();

    const bool autoFromStart = seqID == 0 && KvC::autoPlay();
    if (!GCS::standaloneLevelMode && cond) {
        cond->fastTakeoff = autoFromStart;
        ctl->forceNoCountdown = autoFromStart;
    }
    ctl->txtAllStrictClear.clear();
    ctl->txtCongrats.clear();
    // The last attempt's percentage does not stay over a new start.
    if (scrUIController* ui = scrUIController::instance())
        if (ui::Text* t = ui->txtPercent.get()) t->setText("");

    if (GCS::standaloneLevelMode) {
        // The timeline and the decorations are in place before the first press.
        PrepVfx(seqID == 0);
        UpdateDecorationSprites();
        standaloneStart_ = startRoutine(StandaloneStartCo(seqID));
    } else {
        if (cond) cond->SetupSong();
        ctl->Start_Rewind(seqID);
        FinishCustomLevelLoading(seqID, blue, red);
    }
    // The floors are set up: their starts run with the load, not in the frame after it.
    maker->StartFloorsNow();
    // So are the hit sounds decoded, and the text's atlas page and its drawing
    // made ready, which would otherwise fall on the frames the level opens with.
    if (cond) cond->PreloadHitSounds();
    AtlasTextures::prepare(GlyphAtlas::shared());
    return true;
}

Routine CustomLevel::StandaloneStartCo(int seqID) {
    scrController* ctl = scrController::instance();
    if (!ctl) co_return;
    Handle<scrController> keep(ctl);
    co_await ctl->WaitForStartCo(seqID);
    standaloneStart_ = 0;
    if (scrController* c = keep.get()) FinishCustomLevelLoading(seqID, c->bluePlanet.get(), c->redPlanet.get());
}

void CustomLevel::FinishCustomLevelLoading(int seqID, scrPlanet* bluePlanet, scrPlanet* redPlanet) {
    scrLevelMaker* maker = levelMaker.get();
    if (!maker) return;
    if (!GCS::standaloneLevelMode) ApplyEventsToFloors(maker->listFloors);
    for (auto& h : maker->listFloors) {
        scrFloor* f = h.get();
        if (!f) continue;
        if (f->seqID > seqID) break;
        if (SpriteRenderer* r = f->topglow.get()) r->setEnabled(true);
        if (SpriteRenderer* r = f->bottomglow.get()) r->setEnabled(true);
    }
    UpdateVideo();
    if (!GCS::standaloneLevelMode) PrepVfx(seqID == 0);
    if (bluePlanet) bluePlanet->LoadPlanetColor();
    if (redPlanet) redPlanet->LoadPlanetColor();
    if (GCS::standaloneLevelMode) Persistence::IncrementCustomWorldAttempts(levelData.Hash());
    if (scrController* ctl = scrController::instance()) {
        if (scrMistakesManager* m = ctl->mistakesManager.get()) m->Reset();
        ctl->currentSeqID = 0;
        if (scrMistakesManager* m = ctl->mistakesManager.get()) m->CalculatePercentAcc();
    }
}

void CustomLevel::ResetScene() {
    isLoading = true;
    scrController* ctl = scrController::instance();
    // A start still waiting for its first press must not start play after the
    // reset (a level taken from play into the editor, a retry).
    if (standaloneStart_) {
        stopRoutine(standaloneStart_);
        standaloneStart_ = 0;
        if (ctl) ctl->waitingForFirstPress = false;
    }
    if (scrUIController* ui = scrUIController::instance())
        if (ui::Text* t = ui->txtCountdown.get())
            if (auto* countdown = t->gameObject()->getComponent<scrCountdown>()) countdown->CancelGo();
    if (ctl) {
        ctl->txtCountdown.clear();
        ctl->perfectEffects.clear();
        ctl->hitEffects.clear();
        ctl->barelyEffects.clear();
        ctl->missEffects.clear();
        ctl->lossEffects.clear();
    }
    ReloadAssets();
    if (scrCamera* cam = scrCamera::instance()) {
        Transform& t = cam->transform();
        t.setLocalPosition(t.position());
        t.setLocalRotation(Quat{});
        cam->followMode = true;
        cam->zoomSize = 1;
        cam->shake = {0, 0, 0};
    }
    if (GameObject* cp = camParent.get()) cp->transform().setPosition({0, 0, 0});
    // The picture is cleared between frames again (and the static background
    // camera back on): a hall of mirrors left on keeps the last attempt's
    // frame on screen behind the new one.
    ffxHallOfMirrorsPlus::SetHallOfMirrors(false);
    if (GameObject* bg = GameObject::find("Bgcamstatic"))
        if (Camera* c = bg->getComponent<Camera>()) c->setBackgroundColor(levelData.backgroundColor());
    if (GameObject* cam = levelCameraObject())
        if (VideoBloom* b = cam->getComponent<VideoBloom>()) b->setEnabled(false);
    DisableFilters();
    SetStartingBG();
    if (GameObject* v = videoBG.get())
        if (auto* vb = v->getComponent<scrVideoBackground>()) vb->Stop();
    ResetPlanetsPosition();
    // Editing always returns to the paused edit mode, through the controller's
    // own pause so that sound and time stop with it.
    if (ctl && !GCS::standaloneLevelMode && !ctl->paused) ctl->TogglePauseGame();
    for (GameObject* m : GameObject::findAllWithTag("MissIndicator")) GameObject::destroy(m);
    if (ctl) {
        ctl->missesOnCurrFloor.clear();
        for (auto& h : ctl->typingLetters)
            if (Component* l = h.get()) GameObject::destroy(l->gameObject());
        ctl->typingLetters.clear();
    }
    Tweens::killAll();
    // After the tweens, so no flash tween still running paints over it.
    if (GameObject* fp = GameObject::find("FlashPlus"))
        if (FlashQuad* q = fp->getComponent<FlashQuad>()) q->setColor(Color{0, 0, 0, 0});
    // And the other overlay clear as at the level's start: the edit mode's
    // stopped clock would hold a fall's red flash half-faded for good.
    scrFlash::FlashKill();
    if (scrVfxPlus* vfx = scrVfxPlus::instance()) {
        vfx->Reset();
        vfx->camAngle = 0;
        vfx->controllingCam = false;
    }
    RemakePath();
    UpdateDecorationSprites();
}

void CustomLevel::ResetPlanetsPosition() {
    scrController* ctl = scrController::instance();
    scrLevelMaker* maker = levelMaker.get();
    if (!ctl || !maker) return;
    scrFloor* f0 = maker->floorAt(0);
    scrFloor* f1 = maker->floorAt(1);
    const Vec3 p0 = f0 ? f0->transform().position() : Vec3{0, 0, 0};
    // A single floor has no second one: the blue planet waits a step to the right.
    const Vec3 p1 = f1 ? f1->transform().position() : p0 + Vec3{tileSize, 0, 0};
    if (scrPlanet* r = ctl->redPlanet.get()) {
        r->transform().setPosition(p0);
        r->Destroy();
    }
    if (scrPlanet* b = ctl->bluePlanet.get()) {
        b->transform().setPosition(p1);
        b->Destroy();
    }
    if (GameObject* h = ctl->hitTextContainer.get()) h->setActive(false);
}

void CustomLevel::DisableFilters() {
    for (const auto& h : filterToComp().comps)
        if (CameraFilter* f = h.get()) f->setEnabled(false);
}

void CustomLevel::ResetCustomLevel() {
    scrController* ctl = scrController::instance();
    if (GCS::standaloneLevelMode && !GCS::speedTrialMode) {
        const int reached = ctl ? ctl->currentSeqID : 0;
        int cp = 0;
        for (const auto& e : levelData.levelEvents)
            if (e && e->IsPlayable() && e->eventType == LevelEventType::Checkpoint && e->floor <= reached) cp = std::max(cp, e->floor);
        GCS::setCheckpointNum(cp);
    }
    ResetScene();
    if (!Play(GCS::checkpointNum())) Log::error("The level could not be started again");
}

}  // namespace zt
