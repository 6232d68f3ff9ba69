// Pausing play, the keys the controller reads every frame, and the hidden
// modes that typed key sequences reach.
#include <algorithm>

#include "core/countdown_hud.h"
#include "core/portal_travel.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/world_map_jumps.h"
#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_editor_keys.h"
#include "foundation/kv_input.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace zt {

// The custom level select registers itself (its subsystem is not built yet).
class scnCLS;

using namespace platform;

namespace {

// Handles what keys and the system do to the controller besides playing: pausing, jumps on the
// world map, typed codes and debug tools. CheckKeys is the hub; it tests the typed codes and the
// map, pause and sound keys, and ends in debugKeys when Shift is held in debug mode. Pauses from a
// key, from lost focus and from the system go through TogglePauseGame, which keeps the paused
// flag, the audio and the time scale in step. Colour modes both repaint the planets on screen and
// store the choice.
std::vector<Key> typed(std::string_view letters) {
    std::vector<Key> keys;
    // Counts on from the first key of the run, so 'C' becomes A + 2 and '5' becomes Alpha0 + 5.
    // Letters must be capitals, since a small one would land outside the run.
    for (char c : letters) keys.push_back(c >= '0' && c <= '9' ? Key(int(Key::Alpha0) + (c - '0')) : Key(int(Key::A) + (c - 'A')));
    return keys;
}

bool shiftHeld() { return Input::getKey(Key::LeftShift) || Input::getKey(Key::RightShift); }

void whiteFlash() { scrFlash::Flash(Color::white()); }

}  // namespace

// The typed sequences of the hidden modes. Their lengths are part of the
// game's feel; the letters are ours.
scrController::CheatCodes::CheatCodes()
    : debugMode(typed("ZENDEBUGS")),
      typingMode(typed("TYPEIT")),
      practiceMode(typed("PRACTICE")),
      trans(typed("TRANSCOLORS")),
      nb(typed("ENBYMODE")),
      rainbow(typed("RAINBOWRIDE")),
      boothMode(typed("BOOTH")),
      noBoothMode(typed("NOBTH")),
      unlockAll(typed("OPENZ")),
      bonusLevel(typed("BONUSB")),
      hiddenWorld(typed("HIDEX")),
      star4th(typed("FOURTHS")),
      paradiddle({}),
      cheatIsland(typed("CROWNISLES")) {
    // A paradiddle played twice on the arrows: R L R R L R L L.
    for (int i = 0; i < 2; ++i)
        for (char c : std::string_view("RLRRLRLL"))
            paradiddle.cheatCode.push_back(c == 'R' ? Key::RightArrow : Key::LeftArrow);
}

// Flips the pause and returns the state that results, which is the old one when the request is
// refused.
bool scrController::TogglePauseGame() {
    // A standalone level refuses while it loads and in its first four frames: started on frame
    // 100, it can be paused from frame 104.
    if (GCS::standaloneLevelMode && (Time::frameCount() - frameStart < 4 || customLevelLoading())) return paused;
    // During a wipe to black the level is about to be replaced, and a pause would stop it halfway.
    if (!isLevelEditor())
        if (scrUIController* ui = scrUIController::instance(); ui && ui->isWipingToBlack()) return paused;
    if (GCS::d_booth && GCS::d_boothDisablePossibleMessUpButtons) PortalTravel::QuitToMainMenu();

    paused = !paused;
    // CheckKeys compares this with the current frame, so that the Escape which closed the menu
    // does not open it again at once.
    if (!paused) resumedOnFrame_ = Time::frameCount();
    AudioListener::setPause(paused);
    Time::setTimeScale(paused ? 0.0f : 1.0f);
    // An editor play-test freezes and resumes like a level but has no pause menu, so it stops
    // here.
    if (isLevelEditor() && !GCS::standaloneLevelMode) return paused;
    if (!paused) {
        // The menu closes first: it saves what its page changed, and a preset
        // picked for a new audio output is not one of those.
        hidePauseMenu();
        CheckForAudioOutputChange();
    } else {
        showPauseMenu(false);
    }
    return paused;
}

// Keeps the camera and builds the filter table for it. A null camera empties the table, so no
// slots of the previous camera stay behind.
void scrController::MakeNewFilterDictionary(GameObject* cameraObject) {
    filterCamera = cameraObject;
    filterToComp = cameraObject ? makeFilterTable(cameraObject) : FilterSlots{};
}

// The end screen is left alone here, since nothing is running that could be missed. Gaining focus
// does not resume; the player does that.
void scrController::onApplicationFocus(bool focused) {
    // A window that loses the keyboard would leave play running unseen.
    if (!focused && !paused && playsLevel() && currentState != States::Won) TogglePauseGame();
}

// Unlike a lost focus, this pauses the end screen too. The audio output is checked on return
// because it may have changed while the application was away.
void scrController::onApplicationPause(bool pausing) {
    if (pausing && !paused && playsLevel()) TogglePauseGame();
    if (!pausing) CheckForAudioOutputChange();
}

// True for a level in real play. A play-test inside the editor does not count, so losing focus
// there does not pause it.
bool scrController::playsLevel() const { return gameworld && (!isLevelEditor() || GCS::standaloneLevelMode); }

void scrController::TransMode() {
    // Red and blue name the planets, not the hues: the red planet turns light blue and the blue
    // one pink, both with white tails.
    paintPlanets(Color(0.3607843f, 0.7882353f, 0.9294118f), Color::white(), Color(0.9568627f, 0.6431373f, 0.7098039f),
                 Color::white());
    // What is stored is the preset's own constant instead of the colour painted above. True stands
    // for the red planet, false for the blue one.
    Persistence::SetPlayerColor(scrPlanet::transBlueColor, true);
    Persistence::SetPlayerColor(scrPlanet::transPinkColor, false);
}

void scrController::EnbyMode() {
    // The tails differ here: white behind the yellow planet, black behind the purple one.
    paintPlanets(Color(0.996f, 0.953f, 0.18f), Color::white(), Color(0.612f, 0.345f, 0.82f), Color::black());
    Persistence::SetPlayerColor(scrPlanet::nbYellowColor, true);
    Persistence::SetPlayerColor(scrPlanet::nbPurpleColor, false);
}

// The rainbow is switched on per planet instead of painted, so paintPlanets is not used. The
// choice is stored for both planets even if one is absent from the scene.
void scrController::RainbowMode() {
    for (scrPlanet* p : {redPlanet.get(), bluePlanet.get()})
        if (p) {
            p->EnableCustomColor();
            p->SetRainbow(true);
        }
    Persistence::SetPlayerColor(scrPlanet::rainbowColor, true);
    Persistence::SetPlayerColor(scrPlanet::rainbowColor, false);
}

// Custom colouring is enabled on a planet before its body and tail colours are set. A planet that
// does not exist is skipped.
void scrController::paintPlanets(Color red, Color redTail, Color blue, Color blueTail) {
    if (scrPlanet* p = redPlanet.get()) {
        p->EnableCustomColor();
        p->SetPlanetColor(red);
        p->SetTailColor(redTail);
    }
    if (scrPlanet* p = bluePlanet.get()) {
        p->EnableCustomColor();
        p->SetPlanetColor(blue);
        p->SetTailColor(blueTail);
    }
}

void scrController::ScrubAdjacent(bool forward) {
    // Forced, so the planet and the music land on the neighbour itself with no lead-in. Stepping
    // back from floor 0 asks for -1, which Scrub turns down.
    if (scrFloor* f = currFloor()) Scrub(f->seqID + (forward ? 1 : -1), true);
}

void scrController::travel(int destination, const std::string& arguments) {
    // PortalTravelAction takes only a destination and finds the arguments on the controller, so
    // they have to be stored first.
    portalArguments = arguments;
    PortalTravelAction(destination);
}

// In the combined conditions CheckCheatCode stands first, so each sequence is tested on every
// call, even where its other conditions do not hold. Several blocks can act in the same frame.
void scrController::CheckKeys() {
    CheatCodes& k = cheats_;
    const bool inEditor = isLevelEditor();
    if (k.debugMode.CheckCheatCode()) {
        // Debug mode also keeps FailAction from ending an attempt and opens the Shift keys at the
        // bottom.
        KvC::setDebug(!KvC::debug());
        Log::info(std::string("debug mode is: ") + (KvC::debug() ? "True" : "False"));
    }
    if (k.typingMode.CheckCheatCode()) {
        GCS::typingMode = !GCS::typingMode;
        whiteFlash();
        Log::info(std::string("typing mode is: ") + (GCS::typingMode ? "True" : "False"));
    }
    if (k.practiceMode.CheckCheatCode()) {
        GCS::practiceMode = !GCS::practiceMode;
        whiteFlash();
        // The level starts over, so that one attempt is not played half in practice mode and half
        // out of it.
        Restart();
    }
    if (k.trans.CheckCheatCode()) {
        TransMode();
        whiteFlash();
    }
    if (k.nb.CheckCheatCode()) {
        EnbyMode();
        whiteFlash();
    }
    if (k.cheatIsland.CheckCheatCode() && sceneName() == "scnNewIntro" && !isMobileMenu()) {
        scrPlanet* p = chosenplanet.get();
        scrFloor* under = p ? p->currfloor.get() : nullptr;
        // A planet standing on a moving floor is not taken away from it. With no floor under it
        // the jump is allowed.
        if (p && !(under && under->gameObject()->compareTag("MovingFloor"))) {
            // The height decides between the two jumps; at exactly 20 the portal jump is taken.
            if (p->transform().position().y > 20)
                WorldMapJumps::JumpWithKey(*this, 50);
            else
                WorldMapJumps::JumpToWorldPortal(*this, "XO", false, true);
        }
    }
    // The world map's keys: home, then worlds 1 to 7.
    if (!gameworld && !Registered<scnCLS>::exists()) {
        // These number keys and the back quote are reserved in the press intake, so a jump does
        // not count as a hit as well.
        if (Input::getKeyDown(Key::BackQuote) || Input::getKeyDown(Key::Alpha0)) {
            WorldMapJumps::JumpWithKey(*this, 0);
        } else {
            for (int n = 1; n <= 7; ++n)
                if (Input::getKeyDown(Key(int(Key::Alpha0) + n))) {
                    WorldMapJumps::JumpWithKey(*this, n);
                    // One jump per frame: with 3 and 5 pressed together, world 3 wins.
                    break;
                }
        }
    }
    if (k.rainbow.CheckCheatCode() && !gameworld) {
        RainbowMode();
        whiteFlash();
    }
    if (k.hiddenWorld.CheckCheatCode() && !gameworld && !inEditor) travel(GoToLevel, "XO-1");
    // The arrow rhythm works on the mobile menu only, and the menu's speed trial setting chooses
    // between the two levels.
    if (k.paradiddle.CheckCheatCode() && isMobileMenu() && !gameworld && !inEditor) {
        if (MobileMenuLink::speedTrialsMode)
            travel(GoToLevelSpeedTrial, "XO-X");
        else
            travel(GoToLevel, "XO-1");
    }
    if (k.star4th.CheckCheatCode() && !gameworld && !inEditor) travel(GoToLevelSpeedTrial, "XO-X");
    if (k.boothMode.CheckCheatCode()) {
        Persistence::CompleteFirst5();
        // The booth flag keeps boss wins from being saved and skips the hints after a fall. The
        // drum controller flag opens the Tab and End keys further down.
        GCS::d_booth = GCS::d_drumcontroller = true;
        GoToLevelSelect();
        whiteFlash();
    }
    if (k.unlockAll.CheckCheatCode()) {
        Persistence::Complete100();
        GoToLevelSelect();
        whiteFlash();
    }
    if (k.noBoothMode.CheckCheatCode()) {
        // Only the two flags are turned back; the progress granted on entering booth mode is not
        // withdrawn here.
        GCS::d_booth = GCS::d_drumcontroller = false;
        GoToLevelSelect();
        whiteFlash();
    }
    if (k.bonusLevel.CheckCheatCode() && KvC::debug() && !gameworld) {
        Log::info("loading b-x");
        SceneManager::loadScene("B-X");
    }

    // The menu may have resumed on this very Escape earlier in the frame.
    if (!paused && KvInput::cancelPressed() && resumedOnFrame_ != Time::frameCount()) TogglePauseGame();

    if (GCS::d_drumcontroller && gameworld) {
        if (Input::getKeyDown(Key::Tab)) {
            // Set before OnLandOnPortal, which clears the congratulation text at its end when it
            // finds this flag.
            disableCongratsMessage = true;
            OnLandOnPortal(EndOfLevel, "");
            // Travels at once, where a normal win would wait in Won for a press.
            PortalTravelAction(-999);
        } else if (Input::getKeyDown(Key::End)) {
            PortalTravel::QuitToMainMenu();
        }
    }

    if (!gameworld) {
        if (KvEditorKeys::CheckForKeyCombo(true, true, Key::C))
            PortalTravelAction(CustomLevelsScene);
        else if (KvEditorKeys::CheckForKeyCombo(true, true, Key::E))
            PortalTravelAction(EditorScene);
    }

    if (KvEditorKeys::CheckForKeyCombo(true, true, Key::D)) {
        ++numTimesSfxToggled;
        // The 25th press turns both sounds on and plays a sound of its own. Any other press flips
        // the death sound and turns the second one off, so the 26th silences both.
        if (numTimesSfxToggled == 25) {
            GCS::playDeathSound = GCS::playWilhelm = true;
            if (scrConductor* c = scrConductor::instance()) c->PlaySfx(7);
        } else {
            GCS::playWilhelm = false;
            GCS::playDeathSound = !GCS::playDeathSound;
            if (scrConductor* c = scrConductor::instance()) c->PlaySfx(GCS::playDeathSound ? 6 : 5);
        }
    }

    if (shiftHeld() && KvC::debug()) debugKeys();
}

// One chain of alternatives, so at most one tool acts per frame and an earlier key wins over a
// later one.
void scrController::debugKeys() {
    if (Input::getKeyDown(Key::A)) {
        KvC::setAuto(!KvC::autoPlay());
    } else if (Input::getKeyDown(Key::M)) {
        GCS::d_hitsounds = !GCS::d_hitsounds;
        // Turning the flag off does not silence what is already playing, so the engine is stopped
        // as well.
        if (!GCS::d_hitsounds) AudioEngine::stopAll();
        scrDebugHUDMessage::LogBool(GCS::d_hitsounds, "Hit Sounds");
    } else if (Input::getKeyDown(Key::N)) {
        if (gameworld) {
            OnLandOnPortal(EndOfLevel, "");
            PortalTravelAction(-999);
        }
    } else if (Input::getKeyDown(Key::R)) {
        if (!GCS::lofiVersion) {
            // The checkpoint is reset before Restart, so the new attempt begins with 0. Without
            // Control the current checkpoint stays.
            if (Input::getKey(Key::LeftControl)) GCS::setCheckpointNum(0);
            Restart();
        }
    } else if (Input::getKeyDown(Key::U)) {
        if (!GCS::lofiVersion) {
            // Also set ahead of Restart, for the same reason as above.
            GCS::setCheckpointNum(GCS::customInternalUseCheckpoint);
            Restart();
        }
    } else if (Input::getKey(Key::Comma)) {
        // Tests for a held key, not a fresh press, so it steps one floor per frame: about 60
        // floors a second at 60 frames. The period key does the same forwards.
        ScrubAdjacent(false);
    } else if (Input::getKey(Key::Period)) {
        ScrubAdjacent(true);
    } else if (Input::getKeyDown(Key::Slash)) {
        // Not forced, so with checkpoints in use the music may start on an earlier floor to leave
        // room for the countdown.
        Scrub(customCheckpoint, false);
    } else if (Input::getKeyDown(Key::P)) {
        if (gameworld) {
            Log::info("killing all tweens");
            // This load does not pass through Restart, so the running tweens have to be stopped
            // here before the scene goes.
            Tweens::killAll();
            SceneManager::loadScene(GetPreviousLevelName());
        }
    } else if (Input::getKeyDown(Key::Z)) {
        // While this is on, PlayerControl_Update spends no presses on hits; auto-play still moves
        // the planets.
        GCS::d_stationary = !GCS::d_stationary;
        scrDebugHUDMessage::LogBool(GCS::d_stationary, "Stationary");
    } else if (Input::getKeyDown(Key::Backslash)) {
        if (GameObject* bg = background.get()) bg->setActive(!bg->activeSelf());
    }
}

}  // namespace zt
