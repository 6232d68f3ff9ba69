#include "core/splash.h"

#include "core/scr_conductor.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

std::string scnSplash::ChooseDestination() {
    CalibrationPreset& preset = scrConductor::currentPreset();
    if (preset.confident) {
        GCNS::sceneLevelSelect = GCNS::sceneLevelSelectMobile;
        return GCNS::sceneLevelSelect;
    }
    preset.confident = true;  // in memory only: calibrating saves the real one
    return GCNS::sceneCalibration;
}

void scnSplash::awake() { Startup(); }

void scnSplash::start() {
    destination_ = ChooseDestination();
    shownAt_ = Time::realtimeSinceStartup();
    Log::dev("splash: going to " + destination_);
}

void scnSplash::update() {
    if (leaving_) return;
    scrUIController* ui = scrUIController::instance();
    // Wait for the wipe from black to finish, then the hold.
    const double wait = holdSeconds + scrUIController::wipeDuration();
    if (Time::realtimeSinceStartup() - shownAt_ < wait) return;
    leaving_ = true;
    // What the move to calibration resets; the wipe's end then stops every
    // tween and opens the loading scene, which opens the destination.
    if (destination_ == GCNS::sceneCalibration) {
        Time::setTimeScale(1);
        AudioListener::setPause(false);
        GCS::standaloneLevelMode = false;
        GCS::currentSpeedRun = GCS::nextSpeedRun = 1.0f;
    }
    GCS::sceneToLoad = destination_;
    if (ui)
        ui->WipeToBlack(WipeDirection::StartsFromRight);
    else {
        Tweens::killAll(false);
        SceneManager::loadScene(GCNS::sceneLoading, LoadMode::Single);
    }
}

}  // namespace zt
