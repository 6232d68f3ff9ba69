// The play controller's set-up, start of play, states and frame loop.
#include "core/scr_controller.h"

#include <algorithm>
#include <cmath>

#include "core/background_bars_link.h"
#include "core/ffx_base.h"
#include "core/play_setup.h"
#include "core/scr_flash.h"
#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "core/timing_tools.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

scrController* scrController::instance() { return Registered<scrController>::get(); }

// False without a controller, so callers need no null check of their own.
bool scrController::isGameWorld() {
    scrController* c = instance();
    return c && c->gameworld;
}

// Compares the enumerator's name, so the text has to match its spelling exactly; without a
// controller the answer is false.
bool scrController::CheckStateIs(const std::string& name) {
    scrController* c = instance();
    return c && enumName(c->GetState()) == name;
}

scrFloor* scrController::currFloor() const {
    scrPlanet* p = chosenplanet.get();
    return p ? p->currfloor.get() : nullptr;
}

// A fraction from 0 to 1, not a percentage. Floor ids count from zero, hence the + 1: id 39 of 100
// floors gives 0.4. Without floors it is 0, which also avoids the division by zero.
float scrController::percentComplete() const {
    scrLevelMaker* lm = scrLevelMaker::instance();
    const int n = lm ? lm->floorCount() : 0;
    return n > 0 ? float(currentSeqID + 1) / float(n) : 0.0f;
}

// A copy taken at the moment of the call. Without a controller it keeps its default values, and
// exists tells that case apart from a real menu or level.
scrController::PlayState scrController::State() {
    PlayState p;
    if (scrController* c = instance()) {
        p.exists = true;
        p.gameworld = c->gameworld;
        p.isbigtiles = c->isbigtiles;
        p.d_tiling = c->d_tiling;
        p.usingOutlines = c->usingOutlines;
        p.paused = c->paused;
        p.failing = c->currentState == States::Fail || c->currentState == States::Fail2;
    }
    return p;
}

void scrController::ChangeState(States next) {
    StateBehaviour<States>::ChangeState(next);
    // Read back from the state machine rather than copied from next, so the public field shows
    // what the machine holds straight away instead of after the next update.
    currentState = GetState();
}

void scrController::defineStates() {
    // The three entries are the enter, update and exit actions; an empty one does nothing.
    DefineState(States::Countdown, {{}, [this] { Countdown_Update(); }, {}});
    DefineState(States::Checkpoint,
                {[this] { Checkpoint_Enter(); }, [this] { Checkpoint_Update(); }, [this] { Checkpoint_Exit(); }});
    // Play shows the level's own colours: a greyscale left by a checkpoint
    // replay or an effect scrubbed past goes off as play starts.
    DefineState(States::PlayerControl, {[this] { if (gameworld) setCameraFilter(Filter::Grayscale, false); },
                                        [this] { PlayerControl_Update(); }, {}});
    DefineState(States::Fail2, {{}, [this] { Fail2_Update(); }, {}});
    DefineState(States::Won, {[this] { Won_Enter(); }, [this] { Won_Update(); }, {}});
}

void scrController::awake() {
    Registered<scrController>::set(this);
    Startup();

    dpadInputChecker = gameObject()->getOrAddComponent<scrDpadInputChecker>();
    if (GameObject* red = GameObject::find("PlanetRed"))
        if (scrPlanet* p = red->getComponent<scrPlanet>()) {
            // The blue planet is found through the red one's link. If there is no red planet
            // object, both handles keep what they had.
            redPlanet = p;
            bluePlanet = p->other;
        }

    // The checkpoint survives only reloads of the same scene.
    const std::string scene = sceneName();
    // With nothing recorded yet the scene records itself, so the test below passes and the
    // checkpoint stays.
    if (GCS::previousScene.empty()) GCS::previousScene = scene;
    if (GCS::previousScene != scene) {
        GCS::setCheckpointNum(0);
        GCS::previousScene = GCS::sceneToLoad;
    }

    levelName = scene;
    responsive = true;
    if (GCS::turnOnBenchmarkMode) {
        benchmarkMode = true;
        // Used up here, so the request applies to one scene load; benchmarkMode carries it from
        // now on.
        GCS::turnOnBenchmarkMode = false;
    }
    if (benchmarkMode) gameObject()->getOrAddComponent<scrBenchmark>();
    KvC::setAuto(false);
    if (isMobileMenu()) GCNS::sceneLevelSelect = "scnMobileMenu";

    defineStates();
    // The states have to be defined before the machine starts. This path does not go through
    // ChangeState, so currentState is set by hand.
    InitStates(States::Start);
    currentState = States::Start;
    if (gameworld) showBackground();

    // Menus and speed trials start from the beginning even if the scene name matched above.
    if (!gameworld || GCS::speedTrialMode) GCS::setCheckpointNum(0);
    // A scene named "3-X" gets world string "3", and the world index is looked up from that. A
    // name without a dash leaves the caption and world untouched.
    if (const size_t dash = levelName.find('-'); dash != std::string::npos) {
        caption = GetLocalizedLevelName(levelName);
        currentWorldString = levelName.substr(0, dash);
        currentWorld = GCNS::indexOf(currentWorldString);
    }

    camy = scrCamera::instance();
    // Comes before Awake_Rewind, which already switches the greyscale filter.
    if (gameworld)
        if (scrCamera* cam = camy.get()) MakeNewFilterDictionary(cam->gameObject());
    if (!failbar) failbar = gameObject()->getComponent<scrFailBar>();
    if (!GCS::lofiVersion || isMobile()) setUpPauseMenu();
    SaveDataSetup();
    Awake_Rewind();

    // The menus stand on their heads on the first of April.
    if (!gameworld && QorBase::IsAprilFools()) setCameraFlip(true, true);
    if (QorBase::IsHalloweenWeek())
        if (scrConductor* c = scrConductor::instance(); c && halloweenMusic)
            if (AudioSource* s = c->song.get(); s && s->clip() && s->clip()->name().rfind("1-X", 0) == 0) {
                // The rfind call at position 0 is a prefix test. The clip is swapped during awake,
                // before start can set the music going.
                s->setClip(halloweenMusic);
                Log::info("it's Halloween! conductor song is now: " + halloweenMusic->name());
            }

    if (gameworld && Templates::has(hitTextPrefab)) {
        GameObject* box = GameObject::create("HitTexts");
        hitTextContainer = box;
        // The labels are created up front so that showing one in play needs no instantiation. The
        // outer index is the grade's numeric value, which ShowHitText uses to pick its row.
        for (int g = 0; g < 7; ++g)
            for (int i = 0; i < kHitTextsPerGrade; ++i) {
                GameObject* go = Templates::instantiate(hitTextPrefab, &box->transform());
                scrHitTextMesh* label = go ? go->getComponent<scrHitTextMesh>() : nullptr;
                if (!label) continue;
                label->Init(HitMargin(g));
                cachedHitTexts[size_t(g)].emplace_back(label);
            }
    }
}

void scrController::showBackground() {
    if (!background) {
        GameObject* bg = GameObject::find("BG");
        background = bg ? bg : GameObject::find("Tutorial BG");
    }
    // The choice between moving and still background concerns boss levels; elsewhere the
    // background found above is left as it is.
    if (!isbosslevel) return;
    if (Persistence::GetVisualQuality() == VisualQuality::High) {
        if (GameObject* bg = background.get()) bg->setActive(true);
        return;
    }
    SpriteRenderer* lofi = lofiBackground.get();
    // Without a still picture the method leaves before the moving background is switched off, so
    // the level is not left bare.
    if (!lofi || !lofi->sprite()) return;
    // The still picture, stretched to cover the screen's shape at the camera's base size.
    const float w = lofi->sprite()->rect().width, h = lofi->sprite()->rect().height;
    const float W = float(Screen::width()), H = float(Screen::height());
    // The height scales to 10, twice the camera's normal size of 5, and the width to 10 times the
    // screen's aspect. A 1600 x 1000 picture on a 1920 x 1080 screen gets y = 0.01 and x = 0.01 *
    // 1.778 / 1.6 * 1.0005, about 0.0111. The last factor makes it slightly wider than the exact
    // fit.
    lofi->transform().setLocalScale({10 / h * (W / H) / (w / h) * 1.0005f, 10 / h, 1});
    lofi->gameObject()->setActive(true);
    if (GameObject* bg = background.get()) bg->setActive(false);
    Log::info("texture [" + std::to_string(int(w)) + " x " + std::to_string(int(h)) + "] height: " +
              std::to_string(10 / h) + ", Screen " + std::to_string(int(W)) + " x " + std::to_string(int(H)));
}

void scrController::SaveDataSetup() {
    if (!isLevelEditor()) {
        if (gameworld)
            GCS::worldEntrance = currentWorldString;
        else
            GCS::maxLevel = Prefs::getInt("maxlevel", 0);
        GCS::maxCalibrationRank = Prefs::getInt("maxcalibrationrank", 0);
    }
    // The counted margin is overridden only under this switch: a solo level brings its own value,
    // others read the saved difficulty, or 60 when none is saved.
    if (GCS::d_customhitmargins)
        GCS::HITMARGIN_COUNTED = issololevel ? solomargin : Prefs::getFloat("difficulty", 60);
}

// Resets what one attempt changes, so a new attempt does not inherit the last one's flags, misses
// or state. It relies on awake having defined the states and found the planets.
void scrController::Awake_Rewind() {
    if (scrFailBar* b = failbar.get()) b->Rewind();
    if (scrVfxPlus* v = scrVfxPlus::instance()) v->setEnabled(true);
    if (!chosenplanet) chosenplanet = redPlanet;
    frameStart = Time::frameCount();
    paused = false;
    // Time scale and listener pause belong to the process, not the scene. Without these resets an
    // attempt begun from a pause could start frozen and silent.
    Time::setTimeScale(1);
    AudioListener::setPause(false);
    isCW = true;
    goShown = false;
    multipressHasPressedFirstPress = false;
    restarting_ = false;
    failedThisAttempt_ = false;
    previousBestAcc = -1;
    txtAllStrictClear.clear();
    ChangeState(States::Start);
    // Every attempt starts in the level's own colours.
    setCameraFilter(Filter::Grayscale, false);
    if (gameworld) {
        if (!isLevelEditor()) Persistence::SetSavedCurrentLevel(levelName);
        if (!mistakesManager) mistakesManager = gameObject()->getOrAddComponent<scrMistakesManager>();
    }
    // Every portal floor shows the portal look (the floors draw it themselves).
    if (gameworld)
        if (scrLevelMaker* lm = scrLevelMaker::instance())
            for (auto& h : lm->listFloors)
                if (scrFloor* f = h.get(); f && f->isportal) f->CheckPortalSprite();
}

void scrController::start() {
    if (GCS::d_recording) {
        KvC::setAuto(true);
        KvC::setNoHud(true);
    }
    responsive = true;
    // In the editor scene the controller stops its own updates and starts nothing from here.
    if (sceneName() == "scnEditor") {
        setUpdating(false);
        return;
    }
    if (gameworld) oldPercentComplete = Persistence::GetPercentCompletion(currentWorld);
    if (gameworld) {
        // The speed chosen for the next run becomes the current one here, before the pitch is
        // worked out from it.
        GCS::currentSpeedRun = GCS::nextSpeedRun;
        if (scrConductor* c = scrConductor::instance()) {
            const float factor = GCS::currentSpeedRun * (GCS::practiceMode ? GCNS::practiceSpeedMultiplier : 1.0f);
            // Multiplies the song's own pitch instead of replacing it: a song at 1.2 played at
            // speed 1.5 runs at 1.8. In practice mode the practice multiplier is part of the
            // factor.
            if (factor != 1.0f) c->SetPitch(c->pitch() * factor);
        }
        if (isbosslevel) {
            Persistence::IncrementWorldAttempts(currentWorld);
            Persistence::IncrementWorldAttemptsWithoutNewBest(currentWorld);
        }
    }
    // Menus start their music at once, while levels first wait for a press. Standalone levels are
    // not started from here.
    if (!gameworld)
        Start_Rewind(-1);
    else if (!GCS::standaloneLevelMode)
        startRoutine(WaitForStartCo(0));
    CheckForAudioOutputChange();
}

void scrController::CheckForAudioOutputChange() {
    if (!CalibrationPresets::HasAudioOutputChanged()) return;
    // Done before the text is built, so the notice names the new output rather than the old one.
    CalibrationPresets::UpdateCurrentAudioOutput();
    // The notice sits on the interface's hint line, where the calibration
    // advice is read too.
    std::string s = KvString::Get("status.audioOutputChanged");
    const std::string key = "[output]";
    // Replaces the first marker; a translation without it is shown as it stands.
    if (size_t p = s.find(key); p != std::string::npos)
        s.replace(p, key.size(), CalibrationPresets::currentPreset.ReadableOutputName());
    txtTryCalibrating = s;
    Log::info("Audio output changed: " + CalibrationPresets::currentPreset.ToString());
    showOutputNotification();
}

// Prepares the level, waits for the first press and then starts play. seqID merely marks a
// checkpoint start; the floor itself comes from the stored checkpoint number.
Routine scrController::WaitForStartCo(int seqID) {
    if (seqID > 0) startedFromCheckpoint = true;
    scrLevelMaker* lm = scrLevelMaker::instance();
    // A scene that carries its path as a string (the test scenes) has it
    // built here, before anything reads the floors.
    if (lm && lm->floorCount() == 0 && !lm->leveldata.empty()) {
        lm->MakeLevel();
        lm->CalculateFloorAngleLengths();
    }
    if (!GCS::standaloneLevelMode && lm) lm->CalculateFloorEntryTimes();
    if (scrPlanet* p = chosenplanet.get()) p->FirstFloorAngleSetup();
    // Filter warm-up: each filter the level uses draws two frames, then goes off.
    std::vector<Filter> warm = levelFilters();
    for (Filter f : warm)
        if (Component* c = filterToComp[size_t(f)].get()) c->setEnabled(true);
    co_await nextFrame();
    co_await nextFrame();
    for (Filter f : warm)
        if (Component* c = filterToComp[size_t(f)].get()) c->setEnabled(false);

    // Runs after the warmed filters go off, so a filter the replay switches on is not switched off
    // again.
    if (GCS::checkpointNum() != 0) checkpointReplay(GCS::checkpointNum());
    // The planets stay drawn together until OnMusicScheduled grows the radius to its starting
    // size.
    if (scrPlanet* p = chosenplanet.get()) p->cosmeticRadius = 0;
    // Decoded now, so the press that starts the song does not decode them.
    if (scrConductor* c = scrConductor::instance()) c->PreloadHitSounds();

    waitingForFirstPress = true;
    for (;;) {
        // Tested before the first wait, so the editor passes straight through without a press.
        if (ValidInputWasTriggered() || (isLevelEditor() && !GCS::standaloneLevelMode)) {
            waitingForFirstPress = false;
            if (scrConductor* c = scrConductor::instance()) {
                // Rewind zeroes the beat length and SetupSong computes it again, so this order
                // must hold, and both must come before Start_Rewind starts the music.
                c->Rewind();
                c->SetupSong();
            }
            Start_Rewind(-1);
            co_return;
        }
        co_await nextFrame();
    }
}

void scrController::Start_Rewind(int seqID) {
    if (isLevelEditor() && !isCustomLevel()) {
        Tweens::completeAll();
        if (scrFailBar* b = failbar.get()) b->Rewind();
    }
    // -1 keeps the stored checkpoint; another value, 0 included, replaces it.
    if (seqID != -1) GCS::setCheckpointNum(seqID);
    scrConductor* cond = scrConductor::instance();
    if (GCS::d_oldConductor) ChangeState(States::Countdown);
    if (GCS::checkpointNum() != 0 && GCS::usingCheckpoints && cond)
        if (AudioSource* s = cond->song.get()) s->setVolume(0);
    // The callbacks hold a handle, not this, because the music routine can finish after the
    // controller is destroyed.
    Handle<scrController> self(this);
    if (cond)
        cond->StartMusic([self] { if (scrController* c = self.get()) c->PostSong(); },
                         [self] { if (scrController* c = self.get()) c->OnMusicScheduled(); });
    if (calculateAnglesAndTimesAtRuntime && gameworld)
        if (scrLevelMaker* lm = scrLevelMaker::instance()) {
            if (!GCS::standaloneLevelMode) lm->CalculateFloorEntryTimes();
            lm->CalculateFloorAngleLengths();
        }
    if (!(isMobileMenu() && Persistence::GetPassedMobileTutorial()))
        if (scrPlanet* p = chosenplanet.get()) p->FirstFloorAngleSetup();
    // OnMusicScheduled sets this flag for a checkpoint start, so the clearing has to happen before
    // that callback runs.
    if (cond) cond->hasSongStarted = false;
    if (isLevelEditor())
        if (GameObject* box = hitTextContainer.get()) box->setActive(true);
}

void scrController::OnMusicScheduled() {
    scrConductor* cond = scrConductor::instance();
    const int c = GCS::checkpointNum();
    if (c != 0) {
        // A checkpoint start has no countdown to wait for, so the song counts as started at once.
        // The scrub to the floor comes before the state change.
        if (cond) cond->hasSongStarted = true;
        Scrub(c, KvC::autoPlay() && isLevelEditor());
        ChangeState(States::Checkpoint);
    } else if (!GCS::d_oldConductor) {
        if (cond)
            if (AudioSource* s = cond->song.get()) s->setTime(0);
        // Menus, and levels that forbid the countdown, hand over control immediately.
        const States next = (gameworld && !forceNoCountdown) ? States::Countdown : States::PlayerControl;
        Log::dev("changing to state: " + enumName(next));
        ChangeState(next);
    }
    if (scrPlanet* p = chosenplanet.get()) {
        const float bpmPitch = cond ? cond->bpm * cond->pitch() : 100.0f;
        // 50 / bpm seconds is five sixths of a beat, capped at half a second: 200 bpm gives 0.25
        // s, while 100 bpm and slower give 0.5 s.
        const float dur = std::min(50.0f / bpmPitch, 0.5f);
        Handle<scrPlanet> h(p);
        // Stops an earlier growth first, so two tweens do not write the same radius after a quick
        // restart.
        radiusTween_.kill();
        radiusTween_ = tween::to([h] { return h ? h->cosmeticRadius : 0.0f; },
                                 [h](float r) { if (scrPlanet* q = h.get()) q->cosmeticRadius = r; }, startRadius(), dur)
                           .setEase(Tweens::defaultEase() == Ease::Unset ? Ease::OutQuad : Tweens::defaultEase())
                           .setTarget(static_cast<const Object*>(p));
    }
}

// Loops menu music by passing itself as the completion callback of the next start. No scheduling
// callback is given, so a repeat does not change the state or the radius. In levels it does
// nothing.
void scrController::PostSong() {
    if (gameworld) return;
    if (scrConductor* c = scrConductor::instance()) {
        Handle<scrController> self(this);
        c->StartMusic([self] { if (scrController* k = self.get()) k->PostSong(); });
    }
}

void scrController::Countdown_Update() {
    scrConductor* c = scrConductor::instance();
    // With four ticks, control passes once the fourth beat is counted. The other two conditions
    // let a state entered without a countdown leave on its first update.
    if (!gameworld || forceNoCountdown || (c && c->beatNumber >= c->countdownTicks)) ChangeState(States::PlayerControl);
}

// Reuses the first idle label of the grade. If they are all still showing, the hit gets no text
// rather than cutting another short.
void scrController::ShowHitText(HitMargin grade, Vec3 position, float angle) {
    for (auto& h : cachedHitTexts[size_t(grade)])
        if (scrHitTextMesh* label = h.get(); label && label->dead) {
            label->Show(position, angle);
            // Labels of other grades take part too, since their texts can share the same spot.
            for (auto& pool : cachedHitTexts)
                for (auto& other : pool)
                    if (scrHitTextMesh* o = other.get()) o->MakeWayFor(*label);
            return;
        }
}

void scrController::ClearMisses() {
    for (auto& h : missesOnCurrFloor)
        if (scrMissIndicator* m = h.get()) m->FadeOut();
    // Only the handles are dropped; the indicators finish their fade on their own.
    missesOnCurrFloor.clear();
}

void scrController::OnDamage() {
    if (!GCS::lofiVersion) scrFlash::OnDamage();
    if (scrFailBar* b = failbar.get()) b->Damage();
    BackgroundBarsFlash::Flash(BarStatus::miss);
    if (gameworld)
        if (scrPlanet* p = chosenplanet.get())
            if (scrMissIndicator* m = p->MarkMiss()) missesOnCurrFloor.emplace_back(m);
}

void scrController::update() {
    if (GCS::d_drumcontroller && boothModeDebounceCounter > 0) boothModeDebounceCounter -= Time::deltaTime();
    // Runs before the state update, so the state sees the planet's new position and whether input
    // is currently held back.
    followMovingFloor();
    UpdateState();
    currentState = GetState();
    CheckKeys();
}

// Movement is found by comparing the floor's position with last frame's, so the first frame on a
// floor just records it. Input is given back only if this method was following before, which
// leaves a block set elsewhere alone while standing on ordinary floors.
void scrController::followMovingFloor() {
    moving = false;
    if (isLevelEditor() || gameworld) return;
    scrFloor* f = currFloor();
    if (!f || f->gameObject()->tag() != "MovingFloor") {
        followedFloor_.reset();
        if (followed_) responsive = true;
        followed_ = false;
        return;
    }
    const Vec3 at = f->transform().position();
    if (followedFloor_.get() == f && !(at == followedAt_)) {
        moving = true;
        FollowMovingPlatform(f);
    } else if (followed_) {
        responsive = true;
    }
    // Remembers whether input was blocked this frame, so the first still frame afterwards can
    // release it.
    followed_ = moving;
    followedFloor_ = f;
    followedAt_ = at;
}

void scrController::FollowMovingPlatform(scrFloor* floor) {
    if (scrPlanet* p = chosenplanet.get()) p->transform().setPosition(floor->transform().position());
    responsive = false;
}

void scrController::lateUpdate() {
    const float v = float(volume) / 10.0f;
    // Squaring makes the low steps finer: volume 10 gives 0.5, 5 gives 0.125 and 0 is silent.
    AudioListener::setVolume(0.5f * v * v);
}

void scrController::onDestroy() {
    // Ends the tweens with the controller, so they do not keep running after it is gone.
    radiusTween_.kill();
    deathTween_.kill();
}

void scrController::onApplicationQuit() { Persistence::Save(); }

void scrDpadInputChecker::update() {
    x = Input::getAxis("DPadX");
    y = Input::getAxis("DPadY");
    // Either axis counts, in both directions, once its magnitude exceeds t.
    const bool held = std::abs(x) > t || std::abs(y) > t;
    // True for the one frame in which the pad leaves rest. Rolling from left to up without passing
    // through rest is not a new press.
    anyDirDown = held && !lastHeldDown;
    lastHeldDown = held;
}

}  // namespace zt
