// Press intake: what counts as a press, how many a frame brings, the key buffer
// spent one press per frame, auto-play, and Hit around the pivot's judgement.
#include <array>

#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_input.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "platform/input/input.h"
#include "platform/render/device.h"

namespace zt {

// The custom level select (menus layer) registers itself while its scene is open.
class scnCLS;

using namespace platform;

namespace {

// Keys for menus and debugging: never a press.
constexpr std::array<Key, 31> kReserved{
    Key::LeftBracket, Key::RightBracket, Key::BackQuote, Key::Alpha0, Key::Alpha1, Key::Alpha2, Key::Alpha3,
    Key::Alpha4, Key::Alpha5, Key::Alpha6, Key::Alpha7, Key::Print, Key::SysReq, Key::LeftAlt, Key::RightAlt,
    Key::LeftWindows, Key::RightWindows, Key::Tab, Key::End, Key::F1, Key::F2, Key::F3, Key::F4, Key::F5,
    Key::F6, Key::F7, Key::F8, Key::F9, Key::F10, Key::F11, Key::F12};
// Reserved too while the custom-level select is open.
constexpr std::array<Key, 7> kReservedCLS{Key::UpArrow, Key::DownArrow, Key::R, Key::S, Key::W, Key::Delete, Key::I};

int countDown(int from, int to) {
    int n = 0;
    for (int k = from; k <= to; ++k)
        if (Input::getKeyDown(Key(k))) ++n;
    return n;
}

}  // namespace

bool scrController::IsScreenPointInsideUIElements(Vec2 p) const {
    const float w = float(Screen::width()), h = float(Screen::height());
    const float s = h / 1000.0f;
    // The interface's difficulty selector is not shown in this build (phones);
    // the pause button's square at the top right is.
    return p.x > w - 200 * s && p.y > h - 200 * s;
}

bool scrController::CheckForSpecialInputKeysOrPause() {
    if (paused || KvInput::cancelPressed()) return true;
    for (Key k : kReserved)
        if (Input::getKeyDown(k)) return true;
    if (Registered<scnCLS>::exists())
        for (Key k : kReservedCLS)
            if (Input::getKeyDown(k)) return true;
    return false;
}

bool scrController::ValidInputWasTriggered() {
    // Phones (always, in this build): a touch off the on-screen controls, or a
    // key that is not the mouse (which also reports touches).
    bool touch = false;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && !IsScreenPointInsideUIElements(t.position)) {
            touch = true;
            break;
        }
    const bool dpad = dpadInputChecker && dpadInputChecker->anyDirDown;
    if (isLevelEditor()) return (Input::anyKeyDown() || dpad) && !CheckForSpecialInputKeysOrPause();
    const bool key = Input::anyKeyDown() && !Input::getKeyDown(Key::Mouse0) && !Input::getKeyDown(Key::Mouse1);
    return (touch || key) && !CheckForSpecialInputKeysOrPause();
}

int scrController::CountValidKeysPressed() {
    int sum = 0;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && !IsScreenPointInsideUIElements(t.position)) ++sum;
    sum += countDown(0, 319);
    sum += countDown(int(Key::JoystickButton0), int(Key::JoystickButton0) + 19);
    if (dpadInputChecker && dpadInputChecker->anyDirDown) ++sum;
    return std::min(pseudoMultipress ? 3 : 1, sum);
}

void scrController::Hit() {
    if (!responsive || (isLevelEditor() && paused)) return;
    scrPlanet* pivot = chosenplanet.get();
    if (!pivot) return;
    chosenplanet = pivot->SwitchChosen();
    if (playerIsOnIntroScene()) return;
    scrPlanet* now = chosenplanet.get();
    if (!now) return;
    if (scrCamera* cam = camy.get()) {
        if (cam->followMode) cam->GlideTo(now->transform().position());
        if (cam->isPulsingOnHit) cam->Pulse();
    }
    scrFloor* f = now->currfloor.get();
    if (f && f->midSpin) {
        midspinInfiniteMargin = true;
        keyBufferCount += 1;
    } else {
        midspinInfiniteMargin = false;
    }
}

void scrController::PlayerControl_Update() {
    if (paused) return;
    scrPlanet* pivot = chosenplanet.get();
    const bool autoPlay = (KvC::autoPlay() || benchmarkMode) && gameworld;
    if (autoPlay && pivot && pivot->AutoShouldHitNow()) {
        keyBufferCount = 0;
        Hit();
    }
    if (ValidInputWasTriggered()) keyBufferCount += CountValidKeysPressed();
    // On the level select the planets cross the road only; past it, presses are the menu's.
    if (isMobileMenu() && MobileMenuLink::mobileMenuPhase != 0) keyBufferCount = 0;

    scrLevelMaker* lm = scrLevelMaker::instance();
    scrFloor* floor = currFloor();
    const bool onLast = floor && lm && floor->seqID >= lm->floorCount() - 1;
    if (keyBufferCount >= 1 && !GCS::d_stationary && !GCS::d_freeroam && !autoPlay && !benchmarkMode &&
        !(gameworld && onLast)) {
        keyBufferCount -= 1;
        Hit();
    }

    // One beat (at the current speed) past the next floor without a landing ends the attempt.
    floor = currFloor();
    if (gameworld && floor && lm && floor->seqID < lm->floorCount() - 1)
        if (scrFloor* next = floor->nextfloor.get())
            if (scrConductor* c = scrConductor::instance();
                c && c->songposition_minusi() > next->entryTime + c->crotchet / speed)
                FailAction(false);
}

}  // namespace zt
