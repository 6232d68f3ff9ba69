// How an attempt ends and begins again: the fall, the screen after it, the
// retry, the start from a checkpoint and winning on the end portal.
#include <algorithm>
#include <cmath>

#include "core/core_sounds.h"
#include "core/ffx_base.h"
#include "core/portal_travel.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

// Drives an attempt from its failure or victory to the next one, through the controller's states.
// A fall runs FailAction, then a half-second shrink of the pivot, then Fail2Action, which saves
// the result; the next valid press calls Restart. A checkpoint start places the planet and the
// music, and the Checkpoint state plays the lead-in until the player takes over. A win goes
// through OnLandOnPortal, which has to read the old best accuracy before it saves the new result,
// and then the Won state, which leaves through PortalTravelAction.
void fireAll(const std::vector<Handle<ffxPlusBase>>& list) {
    // The loop runs over a copy, so an effect that changes the list while it starts cannot
    // invalidate the iteration. Handles that give null are passed over.
    auto copy = list;
    for (auto& h : copy)
        if (ffxPlusBase* e = h.get()) e->StartEffect();
}

}  // namespace

// First half of the fall. It does nothing outside a game world, in debug mode, or under auto-play
// unless the level runs in the editor. The second half, Fail2Action, waits for the pivot to
// shrink.
void scrController::FailAction(bool overload) {
    if ((KvC::autoPlay() && !isLevelEditor()) || KvC::debug() || !gameworld) return;
    // Once per attempt: the overload bar and the too-late rule may both call
    // in one frame, and a won attempt does not fall afterwards.
    if (failedThisAttempt_ || currentState == States::Won) return;
    // Set before the work below, so that a further call made from inside it stops at the guard.
    failedThisAttempt_ = true;

    ChangeState(States::Fail);
    if (scrVfxPlus* v = scrVfxPlus::instance()) v->setEnabled(false);
    if (overload) {
        txtCountdown = KvString::Get("status.overload");
        // An overload comes from the misses together, so the whole list blinks.
        for (auto& h : missesOnCurrFloor)
            if (scrMissIndicator* m = h.get()) m->StartBlinking();
    } else {
        // A late fall points at one miss only. The list is walked from its end and the first live
        // indicator blinks: with three entries of which the third is gone, the second one does.
        for (auto it = missesOnCurrFloor.rbegin(); it != missesOnCurrFloor.rend(); ++it)
            if (scrMissIndicator* m = it->get()) {
                m->StartBlinking();
                break;
            }
    }
    if (!GCS::lofiVersion) scrFlash::OnDamage();
    if (scrConductor* c = scrConductor::instance())
        if (AudioSource* s = c->song.get()) s->stop();
    CoreSounds::StopAllSounds();
    scrPlanet* pivot = chosenplanet.get();
    if (pivot) {
        pivot->PreDie();
        // The tween outlives this call, so its callbacks hold handles instead of pointers. If the
        // planet or the controller goes away within the half second, they find null and do
        // nothing.
        Handle<scrPlanet> h(pivot);
        Handle<scrController> self(this);
        deathTween_.kill();
        deathTween_ = tween::to([h] { return h ? h->cosmeticRadius : 0.0f; },
                                [h](float r) { if (scrPlanet* p = h.get()) p->cosmeticRadius = r; }, 0.0f, 0.5f)
                          .setTarget(static_cast<const Object*>(pivot))
                          .onComplete([self] { if (scrController* c = self.get()) c->Fail2Action(); });
    } else {
        // Without a pivot there is no tween whose end could call this, and the attempt would stay
        // stuck in Fail.
        Fail2Action();
    }
    // The loss effects start alongside the shrink and do not wait for it.
    fireAll(lossEffects);
}

// Second half of the fall: saves the failed result, kills both planets, counts the death and picks
// a hint.
void scrController::Fail2Action() {
    if (!gameworld) return;
    ChangeState(States::Fail2);
    if (scrMistakesManager* m = mistakesManager.get()) {
        m->CalculatePercentAcc();
        // The false passed to either save marks a failed attempt, where OnLandOnPortal passes
        // true. A standalone custom level is saved only when it is the last of its list: with
        // three paths, at index 2. The size is cast to int before the subtraction, so an empty
        // list gives -1 and not a huge unsigned number.
        if (isbosslevel) {
            endLevelType = m->Save(currentWorld, false, GCS::currentSpeedRun);
            if (endLevelType == EndLevelType::NewBestAfterLongTime)
                if (scrConductor* c = scrConductor::instance()) c->PlaySfx(3, 3.0f, true);
        } else if (GCS::standaloneLevelMode && GCS::customLevelIndex >= int(GCS::customLevelPaths.size()) - 1)
            endLevelType = m->SaveCustom(customLevelHash(), false, GCS::currentSpeedRun);
    }
    scrFlash::Flash(Color{1, 1, 1, 0.3f}, -1);
    if (scrCamera* cam = camy.get()) cam->ZoomOut();
    if (scrPlanet* p = redPlanet.get()) p->Die();
    if (scrPlanet* p = bluePlanet.get()) p->Die();
    // Falls in the editor are not counted, so they bring none of the hints below any closer.
    if (!isLevelEditor()) deaths += 1;
    if (GCS::d_booth) return;
    const bool spared = levelName.find("XO-") != std::string::npos || levelName.find("B-X") != std::string::npos;
    // The tests are for equality, so a hint is set on the 5th, the 100th and the 1000th death and
    // not on those between. A spared level misses only the hint of the 5th.
    if (deaths == 1000)
        txtTryCalibrating = KvString::Get("status.1000Attempts");
    else if (deaths == 100)
        txtTryCalibrating = KvString::Get("status.100Attempts");
    else if (deaths == 5 && !spared)
        txtTryCalibrating = KvString::Get("status.tryCalibrating");
}

void scrController::Fail2_Update() {
    if (ValidInputWasTriggered()) Restart();
}

void scrController::Restart() {
    // A second press while the reload is under way starts nothing more.
    if (restarting_) return;
    restarting_ = true;
    GCS::sceneToLoad = levelName;
    scrUIController* ui = scrUIController::instance();
    // The editor's own play-test resets at once; the editor shows the change.
    if (!ui || (isLevelEditor() && !GCS::standaloneLevelMode)) {
        // Tweens stop before the reset, so that none goes on driving objects the reset replaces.
        Tweens::killAll();
        restartHook(levelName);
        return;
    }
    // The retry happens behind a wipe to black from the right. A reload ends in
    // the loading scene; a level reset in place (the play-and-edit scene) is
    // uncovered again one frame after the reset, once the floors stand anew.
    const std::string level = levelName;
    // The callback runs after this function has returned. It therefore takes the level name by
    // value and the interface by handle, and uses nothing of this controller, which the reload may
    // have destroyed.
    Handle<scrUIController> hui(ui);
    ui->WipeToBlack(WipeDirection::StartsFromRight, [level, hui] {
        Tweens::killAll();
        restartHook(level);
        if (!isLevelEditor()) return;
        // This has to be scheduled after killAll above, which would otherwise remove it and leave
        // the screen black.
        tween::delayedCall(0.0f, [hui] { if (scrUIController* u = hui.get()) u->WipeFromBlack(); }, true)
            .setTarget(static_cast<const Object*>(hui.get()));
    });
}

// Finds the floor where the music should start so that a full countdown fits in before floorNum.
// Gives floorNum itself when forced, when checkpoints are off, or when no earlier floor lies far
// enough back; floor 0 is not considered.
int scrController::FindScrubStart(int floorNum, bool force) const {
    if (!GCS::usingCheckpoints || force) return floorNum;
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrConductor* c = scrConductor::instance();
    scrFloor* f = lm ? lm->floorAt(floorNum) : nullptr;
    if (!f || !c) return floorNum;
    // With a crotchet of 0.5, speed 1 and 4 ticks the lead is 2.0, so a floor entered at 10.0
    // starts from the nearest earlier floor entered at 8.0 or before. At speed 2 the lead halves
    // to 1.0.
    const double lead = c->crotchetAtStart / f->speed * c->countdownTicks;
    for (int k = floorNum - 1; k >= 1; --k)
        if (scrFloor* g = lm->floorAt(k); g && g->entryTime <= f->entryTime - lead) return k;
    return floorNum;
}

// Moves the planet and the music to a floor. A number below 0 or past the last floor changes
// nothing.
void scrController::Scrub(int floorNum, bool force) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!lm || floorNum < 0 || floorNum > lm->floorCount() - 1) {
        Log::info("Past the limit");
        return;
    }
    const int tileID = FindScrubStart(floorNum, force);
    if (scrPlanet* p = chosenplanet.get()) {
        // The planet is told the target floor and, separately, the lead-in floor; -1 says that the
        // two are the same. The music below goes to the lead-in floor.
        p->ScrubToFloorNumber(floorNum, tileID != floorNum ? tileID : -1, isLevelEditor() || KvC::debug());
        if (KvC::debug())
            if (scrCamera* cam = camy.get()) cam->ViewObjectInstant(p->transform(), false);
    }
    if (scrConductor* c = scrConductor::instance()) c->ScrubMusicToTile(tileID);
    if (isLevelEditor())
        if (scrVfxPlus* v = scrVfxPlus::instance())
            if (scrFloor* t = lm->floorAt(tileID)) v->ScrubToTime(t->entryTime);
}

// Sets planet, camera, speed and scenery as if the level had been played up to floor c. The music
// is not touched here.
void scrController::checkpointReplay(int c) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrPlanet* p = chosenplanet.get();
    scrFloor* cf = lm ? lm->floorAt(c) : nullptr;
    if (!lm || !p || !cf) {
        Log::error("No checkpoint floor " + std::to_string(c) + " to start from");
        return;
    }
    p->ScrubToFloorNumber(c, -1, true);
    if (scrCamera* cam = camy.get()) cam->ViewObjectInstant(p->transform(), false);
    // The too-late rule in PlayerControl_Update divides the beat by this speed, so it has to match
    // the checkpoint's floor.
    speed = cf->speed;
    // The scene shows the final state of every landing effect up to the checkpoint.
    for (int k = 0; k <= c; ++k) {
        scrFloor* f = lm->floorAt(k);
        if (!f) continue;
        for (ffxBase* e : f->gameObject()->getComponentsInChildren<ffxBase>()) e->doEffect();
        // Finished floor by floor, so the effects of the next floor start from the end values of
        // this one and not from halfway.
        Tweens::completeAll();
    }
    if (scrVfxPlus* v = scrVfxPlus::instance()) {
        v->ScrubToTime(cf->entryTime);
        Tweens::completeAll();
    }
    // Done last, because the effects replayed above may have moved the floor since the planet was
    // placed on it.
    if (stickToFloor) p->transform().setPosition(cf->transform().position());
}

void scrController::Checkpoint_Enter() {
    // Entered right after the music moved to the lead-in floor, before the song
    // clock's next reading: take the position the clock reads from now on, so
    // that the fade starts from silence at the lead-in.
    if (scrConductor* c = scrConductor::instance()) {
        const float x = float((c->dspTime() - c->dspTimeSong) - double(scrConductor::calibration_i()));
        // For example, a clock 5.0 past the song's start, calibration 0.05, pitch 1 and offset 0.5
        // give 4.45.
        startTime = double(c->pitch() * x) - c->addoffset;
    }
}

// Plays the lead-in by itself, hitting whenever the pivot is due, until the player takes over.
// With checkpoints in use the song's time decides when that is; otherwise the number of tiles
// passed does.
void scrController::Checkpoint_Update() {
    scrConductor* cond = scrConductor::instance();
    scrLevelMaker* lm = scrLevelMaker::instance();
    const int c = GCS::checkpointNum();
    scrFloor* cf = lm ? lm->floorAt(c) : nullptr;
    // With no clock or no checkpoint floor the lead-in could not end, so control passes to the
    // player at once.
    if (!cond || !cf) {
        ChangeState(States::PlayerControl);
        return;
    }
    const double pos = cond->songposition_minusi();
    scrPlanet* pivot = chosenplanet.get();
    if (GCS::usingCheckpoints) {
        const double span = cf->entryTime - startTime;
        // A start at 8.0, an entry at 10.0 and a position of 9.0 give half volume. A span of zero
        // or less means full volume and avoids the division.
        const float t = span > 0 ? float(std::clamp((pos - startTime) / span, 0.0, 1.0)) : 1.0f;
        if (AudioSource* s = cond->song.get()) s->setVolume(startVolume * t);
        if (pivot && pivot->AutoShouldHitNow() && cond->hasSongStarted) Hit();
        if (cf->entryTime <= pos) ChangeState(States::PlayerControl);
    } else {
        if (pivot && pivot->AutoShouldHitNow() && cond->hasSongStarted) Hit();
        // For checkpoint 10 the player takes over once tile 13 is reached.
        if (currentSeqID > c + 2) ChangeState(States::PlayerControl);
    }
}

void scrController::Checkpoint_Exit() {
    setCameraFilter(Filter::Grayscale, false);
    // Puts back the full volume even if the state is left before the fade is complete.
    if (scrConductor* c = scrConductor::instance())
        if (AudioSource* s = c->song.get()) s->setVolume(startVolume);
}

// Records where the portal leads, chooses the closing texts and saves the win. PortalTravelAction
// can then read the stored destination and arguments from the controller.
void scrController::OnLandOnPortal(int destination, const std::string& arguments) {
    portalDestination = destination;
    portalArguments = arguments;
    scrFlash::Flash(Color{1, 1, 1, 0.4f}, -1);
    if (gameworld) {
        scrMistakesManager* m = mistakesManager.get();
        std::string key = (m && m->IsAllPurePerfect()) ? "status.allPurePerfect" : "status.congratulations";
        if (isLevelEditor()) {
            txtCongrats = KvString::Get(key);
            // Read before the save on the next line, which may replace the stored value;
            // IsAccuracyBest needs the old one. The boss branch keeps the same order.
            if (GCS::standaloneLevelMode && m) previousBestAcc = Persistence::GetCustomWorldAccuracy(customLevelHash());
            if (GCS::standaloneLevelMode && m) endLevelType = m->SaveCustom(customLevelHash(), true, GCS::currentSpeedRun);
        } else if (isbosslevel) {
            if (m) m->CalculatePercentAcc();
            if (KvString::language == SystemLanguage::English && m && m->IsAllPurePerfect())
                key = currentWorld == 7 ? "status.world7Purrfect" : "status.allPurePerfect";
            txtCongrats = KvString::Get(key);
            if (!GCS::practiceMode && !GCS::d_booth && m) previousBestAcc = Persistence::GetBestPercentAccuracy(currentWorld);
            // Wins in practice or booth mode are not saved; they only get their own end type.
            endLevelType = (GCS::practiceMode || GCS::d_booth)
                               ? EndLevelType::WinInPracticeMode
                               : (m ? m->Save(currentWorld, true, GCS::currentSpeedRun) : EndLevelType::None);
            // A trial won at 1.2 offers 1.3 next.
            if (GCS::speedTrialMode) GCS::nextSpeedRun = GCS::currentSpeedRun + 0.1f;
        } else {
            Log::dev("levelName: " + levelName);
            // The cast matters: isdigit is undefined for a negative char, which a non-ASCII name
            // could hold.
            if (!levelName.empty() && std::isdigit(static_cast<unsigned char>(levelName.back()))) {
                // Progress only rises. Finishing a level whose name ends in 3 lifts a stored 2 to
                // 3 but leaves a stored 4 alone.
                const int n = levelName.back() - '0';
                if (Persistence::GetLevelTutorialProgress(currentWorld) < n)
                    Persistence::SetLevelTutorialProgress(currentWorld, n);
            }
            txtCongrats.clear();
        }
        if (disableCongratsMessage) txtCongrats.clear();
    }
    if (scrUIController* ui = scrUIController::instance(); ui && ui->firstDifficultyIndex == 2 && !ui->changedDifficulty)
        txtAllStrictClear = KvString::Get("status.allStrictClear");
    // An editor play-test does not enter Won, so no press leads it away through the portal.
    if (!isLevelEditor() || GCS::standaloneLevelMode) ChangeState(States::Won);
}

void scrController::Won_Enter() {
    if (scrMistakesManager* m = mistakesManager.get()) m->CalculatePercentAcc();
    // Outside a game world there is no result to show, so travel starts without waiting for a
    // press.
    if (!gameworld) PortalTravelAction(-999);
}

void scrController::Won_Update() {
    if (ValidInputWasTriggered()) PortalTravelAction(-999);
}

// A negative previous best counts as no earlier result and gives false. Equalling the old best is
// not enough; it has to be beaten.
bool scrController::IsAccuracyBest() const {
    const scrMistakesManager* m = mistakesManager.get();
    return m && previousBestAcc >= 0 && m->percentAcc > previousBestAcc;
}

// Travel lives beside the interface controller (portal_travel.cpp).
void scrController::PortalTravelAction(int destination) { PortalTravel::Action(*this, destination); }

}  // namespace zt
