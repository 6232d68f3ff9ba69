/*
 * Chooses the scene that follows a level or menu and starts the move there. Most paths set
 * GCS::sceneToLoad and the speed-trial values first and then call StartLoadingScene, which wipes,
 * goes to the loading scene or loads directly. Action handles the controller's destination codes
 * and hands the end of a level to EndOfLevel, which has its own rules for custom, solo, boss and
 * practice play. The choice travels through the GCS statics, so they must be set before the load
 * starts.
 */
#include "core/portal_travel.h"

#include <filesystem>

#include "core/scr_controller.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/desktop/opener.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

void killAllTweens() {
    Log::dev("killing all tweens");
    Tweens::killAll(false);
}

}  // namespace

// Set GCS::sceneToLoad before calling. The low-spec build loads that scene directly; with an
// interface the wipe takes over and this returns at once; otherwise the loading scene is opened
// here. The death count is cleared on all three ways.
void PortalTravel::StartLoadingScene(WipeDirection direction) {
    scrController::deaths = 0;
    if (GCS::lofiVersion) {
        killAllTweens();
        SceneManager::loadScene(GCS::sceneToLoad, LoadMode::Single);
        return;
    }
    if (scrUIController* ui = scrUIController::instance()) {
        ui->WipeToBlack(direction);
        return;
    }
    Tweens::killAll(false);
    SceneManager::loadScene(GCNS::sceneLoading, LoadMode::Single);
}

// The web build returns to its intro scene without passing through StartLoadingScene, so the death
// count has to be cleared here as well.
void PortalTravel::QuitToMainMenu() {
    if (AudioManager* a = QorBase::audioManager()) a->StopLoadingMP3File();
    scrController::deaths = 0;
    if (GCS::webVersion) {
        SceneManager::loadScene("scnIntro", LoadMode::Single);
        return;
    }
    GCS::sceneToLoad = QorBase::isCustomLevel() ? GCNS::sceneCustomLevelSelect : GCNS::sceneLevelSelect;
    GCS::standaloneLevelMode = false;
    StartLoadingScene(WipeDirection::StartsFromRight);
}

// Counts up from 1 and stops at the first gap. With sub1, sub2 and sub4 beside main, the result is
// sub1, sub2, main; sub4 is not found. The order is the order of play, since customLevelIndex
// walks through this list.
std::vector<std::string> PortalTravel::WorldPaths(const std::string& levelPath, bool excludeMain,
                                                  bool forceSubPrefix) {
    namespace fs = std::filesystem;
    const fs::path p(levelPath);
    const fs::path folder = p.parent_path();
    const std::string base = p.stem().string();
    // Beside "main" the sub-levels are "sub1", "sub2", ...; beside "x" they are "x1", "x2", ...
    const std::string prefix = (forceSubPrefix || base == "main") ? "sub" : base;
    std::vector<std::string> out;
    for (int n = 1;; ++n) {
        std::string candidate = (folder / (prefix + std::to_string(n) + "." + GCS::levelExtension)).string();
        // The error_code overload does not throw: a path that cannot be examined reads as no file
        // and ends the search.
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) break;
        out.push_back(std::move(candidate));
    }
    // The given file is added without a check that it exists, so the list is never empty unless
    // excludeMain is set.
    if (!excludeMain) out.push_back(levelPath);
    return out;
}

// A list of one: when the level ends, index 0 is already the last, so EndOfLevel goes back to the
// menu unless a speed trial repeats it.
void PortalTravel::LoadCustomLevel(const std::string& levelPath) {
    GCS::sceneToLoad = GCNS::sceneEditor;
    GCS::customLevelPaths = {levelPath};
    GCS::customLevelIndex = 0;
    GCS::standaloneLevelMode = true;
    StartLoadingScene(WipeDirection::StartsFromRight);
}

// Index 0 is the first sub-level, or the given file itself when it has none beside it.
void PortalTravel::LoadCustomWorld(const std::string& levelPath) {
    GCS::sceneToLoad = GCNS::sceneEditor;
    GCS::customLevelPaths = WorldPaths(levelPath);
    GCS::customLevelIndex = 0;
    GCS::standaloneLevelMode = true;
    StartLoadingScene(WipeDirection::StartsFromRight);
}

// In a speed trial "next" means the same level faster, not another level. GoToPrevLevel mirrors
// this with a slower run.
void PortalTravel::GoToNextLevel(scrController& c) {
    Action(c, GCS::speedTrialMode ? scrController::HigherSpeed : scrController::NextLevel);
}

void PortalTravel::GoToPrevLevel(scrController& c) {
    Action(c, GCS::speedTrialMode ? scrController::LowerSpeed : scrController::PreviousLevel);
}

// The cases are tried in order and each one returns: standalone files, other custom levels, solo
// levels and speed trials, boss levels, ordinary levels, and last a practised boss. Moving one
// changes which rule wins, for example a boss level in a speed trial repeats faster because that
// test comes before the boss test.
void PortalTravel::EndOfLevel(scrController& c) {
    c.transitioningLevel = true;
    if (GCS::standaloneLevelMode) {
        if (GCS::speedTrialMode) {
            // customLevelIndex stays put here, so the same file is played again. A run at 1.0 with
            // an increment of 0.1 would be followed by one at 1.1.
            GCS::nextSpeedRun = GCS::currentSpeedRun + GCS::multiplierIncrement;
        } else if (GCS::customLevelIndex >= int(GCS::customLevelPaths.size()) - 1) {
            // With three files, indexes 0 and 1 move on and index 2 ends the world. The size is
            // cast to int before 1 is taken off, so an empty list gives -1 and also ends here
            // instead of wrapping to a huge number.
            QuitToMainMenu();
            return;
        } else {
            GCS::customLevelIndex += 1;
        }
        // The play-and-edit scene again: the world's next file, or the same one faster.
        GCS::sceneToLoad = GCNS::sceneEditor;
        StartLoadingScene(WipeDirection::StartsFromRight);
        return;
    }
    if (QorBase::isCustomLevel()) {
        QuitToMainMenu();
        return;
    }
    if (c.issololevel || GCS::speedTrialMode) {
        // The first win of a speed trial goes back to the menu instead of straight into a faster
        // run.
        if (c.endLevelType == EndLevelType::FirstWinSpeedTrial) {
            QuitToMainMenu();
            return;
        }
        // A solo level or a speed trial repeats ever faster.
        GCS::nextSpeedRun = GCS::currentSpeedRun + GCS::multiplierIncrement;
        GCS::sceneToLoad = c.levelName;
        StartLoadingScene(WipeDirection::StartsFromRight);
        return;
    }
    // A practised boss level fails this test and the next one, and so reaches the replay at the
    // bottom.
    if (c.isbosslevel && !GCS::practiceMode) {
        if (scrController::currentWorldString == "6" && c.endLevelType == EndLevelType::FirstWin)
            GCS::worldEntrance.clear();
        QuitToMainMenu();
        return;
    }
    if (!c.isbosslevel) {
        GCS::sceneToLoad = QorBase::GetNextLevelName(c.levelName);
        StartLoadingScene(WipeDirection::StartsFromRight);
        return;
    }
    // A boss level practised: play it again for real, at once.
    killAllTweens();
    // Cleared before the load so the new attempt starts outside practice. The level is loaded
    // directly, with no wipe and without using GCS::sceneToLoad.
    GCS::practiceMode = false;
    SceneManager::loadScene(c.levelName, LoadMode::Single);
}

// transitioningLevel is the lock for one journey per controller: it is tested first and set once
// the move has started. Each case only fills in the target and direction; the shared lines at the
// end start the move.
void PortalTravel::Action(scrController& c, int forceDestination) {
    if (c.transitioningLevel) return;
    int d = forceDestination;
    if (forceDestination == -999)
        d = c.portalDestination;
    else
        c.portalDestination = forceDestination;
    Log::dev("travel: destination " + std::to_string(d) + " \"" + c.portalArguments + "\"");

    WipeDirection dir = WipeDirection::StartsFromRight;
    const std::string& arg = c.portalArguments;
    switch (d) {
        case scrController::EndOfLevel:
            // EndOfLevel sets the lock and starts its own move, so this must return; breaking out
            // would start a second one.
            EndOfLevel(c);
            return;
        case scrController::LastLevelPlayed:
            GCS::sceneToLoad = Persistence::GetSavedCurrentLevel();
            break;
        case scrController::CalibrationScene:
            GCS::sceneToLoad = GCNS::sceneCalibration;
            break;
        case scrController::EditorScene:
            // A standalone level keeps its speed trial when the editor scene opens again; from
            // anywhere else the trial ends.
            if (!GCS::standaloneLevelMode) GCS::speedTrialMode = false;
            GCS::sceneToLoad = GCNS::sceneEditor;
            break;
        case scrController::CustomLevelsScene:
            GCS::speedTrialMode = false;
            // Both the current and the next run go back to normal speed, so no trial speed carries
            // over into the custom-level list.
            GCS::currentSpeedRun = GCS::nextSpeedRun = 1.0f;
            GCS::sceneToLoad = GCNS::sceneCustomLevelSelect;
            break;
        case scrController::PreviousLevel:
            GCS::sceneToLoad = QorBase::GetPreviousLevelName(c.levelName);
            // Going back, to an earlier level or a lower speed, wipes from the left; the other
            // destinations keep the default from the right.
            dir = WipeDirection::StartsFromLeft;
            break;
        case scrController::NextLevel:
            GCS::sceneToLoad = QorBase::GetNextLevelName(c.levelName);
            break;
        case scrController::LowerSpeed:
            GCS::nextSpeedRun = GCS::currentSpeedRun - GCS::multiplierIncrement;
            GCS::sceneToLoad = c.levelName;
            dir = WipeDirection::StartsFromLeft;
            break;
        case scrController::HigherSpeed:
            GCS::nextSpeedRun = GCS::currentSpeedRun + GCS::multiplierIncrement;
            GCS::sceneToLoad = c.levelName;
            break;
        case scrController::GoToLevel:
            GCS::speedTrialMode = false;
            GCS::nextSpeedRun = 1.0f;
            GCS::standaloneLevelMode = false;
            GCS::sceneToLoad = arg == "?" ? hiddenLevelScene : arg;
            break;
        case scrController::GoToLevelSpeedTrial:
            GCS::speedTrialMode = true;
            GCS::standaloneLevelMode = false;
            // Speed trials begin one increment above normal speed, except "XO-X", which begins at
            // 1.0.
            GCS::nextSpeedRun = arg == "XO-X" ? 1.0f : 1.0f + GCS::multiplierIncrement;
            GCS::sceneToLoad = arg;
            break;
        case scrController::GoToWorldBossIfReached: {
            GCS::speedTrialMode = false;
            GCS::nextSpeedRun = 1.0f;
            const GCNS::WorldData w = GCNS::world(arg);
            // The index is tested first, so a world that was not found never reaches the attempts
            // lookup and counts as not reached.
            const bool reached = w.index >= 0 && Persistence::GetWorldAttempts(w.index) > 0;
            // For world "6" the target is "6-X" if the world has attempts or just one level, and
            // "6-1" otherwise. With d_booth set it is "6-1" in every case.
            if (GCS::d_booth)
                GCS::sceneToLoad = arg + "-1";
            else
                GCS::sceneToLoad = arg + ((reached || w.levelCount == 1) ? "-X" : "-1");
            break;
        }
        case scrController::KvSteamPage:
            // The page is opened besides the move, not instead of it: the game still travels to
            // the level select.
            openStorePage(storePageUrl);
            GCS::sceneToLoad = GCNS::sceneLevelSelect;
            break;
        default:
            break;  // the scene stays as GCS::sceneToLoad names it
    }
    StartLoadingScene(dir);
    c.transitioningLevel = true;
}

}  // namespace zt
