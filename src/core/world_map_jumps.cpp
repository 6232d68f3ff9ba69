/*
 * Turns a key or world name into a new planet position, a camera target and a menu phase.
 * JumpWithKey gets the name and the wipe choice from WorldForKey, then calls JumpToWorldPortal.
 * With a wipe, that method clears `responsive`, which refuses further jumps, and calls itself
 * again from the wipe's callback with the wipe off. Without one it checks progress, moves the
 * planet and points the camera. An empty name means home, and its destination depends on where the
 * planet stands.
 */
#include "core/world_map_jumps.h"

#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"

namespace zt {

using namespace platform;

namespace {

constexpr Vec3 kCrownEntrance{10, -2, 0}, kCrownExit{0, 21, 0};

void movePlanet(scrController& c, Vec3 p) {
    scrPlanet* planet = c.chosenplanet.get();
    if (!planet) return;
    // Only x and y change; the planet keeps its depth.
    const float z = planet->transform().position().z;
    planet->transform().setPosition({p.x, p.y, z});
}

void follow(scrController& c, bool instant, Vec3 offset, int state) {
    scrCamera* cam = c.camy.get();
    scrPlanet* planet = c.chosenplanet.get();
    if (!cam || !planet) return;
    cam->offset = offset;
    if (instant)
        cam->ViewObjectInstant(planet->transform(), true);
    else
        cam->Refocus(planet->transform());
    cam->isMoveTweening = true;
    cam->positionState = state;
}

// The floor under the planet becomes its floor again (after a jump onto a gem).
void landHere(scrController& c) {
    scrPlanet* planet = c.chosenplanet.get();
    if (!planet) return;
    const Vec3 p = planet->transform().position();
    for (scrFloor* f : GameObject::findObjectsOfType<scrFloor>()) {
        const Vec3 d = f->transform().position() - p;
        // Each axis may be off by less than 0.25. Without a landable match the planet keeps its
        // old floor.
        if (std::abs(d.x) < 0.25f && std::abs(d.y) < 0.25f && f->isLandable) planet->currfloor = f;
    }
}

}  // namespace

std::string WorldMapJumps::WorldForKey(int key, float x, float y, bool& wipeFirst, bool& ignored) {
    ignored = false;
    wipeFirst = false;
    if (key == 0) {
        wipeFirst = y > 20;
        return {};
    }
    if (key == 50 || key == 51) {
        wipeFirst = true;
        return std::to_string(key);
    }
    // In the lower row key 3 gives "9", with no wipe.
    if (y < -3.5f && x > 2 && key >= 1 && key <= 6) return std::to_string(key + 6);
    wipeFirst = y > 20;
    if (key >= 1 && key <= 6) return std::to_string(key);
    if (key == 7) return "B";
    // Home also returns an empty name, so this flag alone tells the caller to do nothing.
    ignored = true;
    return {};
}

void WorldMapJumps::JumpWithKey(scrController& c, int key) {
    if (QorBase::isMobileMenu()) return;
    scrPlanet* planet = c.chosenplanet.get();
    if (!planet) return;
    scrFloor* under = planet->currfloor.get();
    if (under && under->gameObject()->compareTag("MovingFloor") && key != 50 && key != 51) {
        Log::info("failsafe??");
        return;
    }
    const Vec3 p = planet->transform().position();
    bool wipe = false, ignored = false;
    const std::string world = WorldForKey(key, p.x, p.y, wipe, ignored);
    if (!ignored) JumpToWorldPortal(c, world, false, wipe);
}

void WorldMapJumps::JumpToWorldPortal(scrController& c, const std::string& world, bool instant, bool wipeFirst) {
    if (!c.responsive) return;
    if (wipeFirst) {
        scrUIController* ui = scrUIController::instance();
        c.responsive = false;
        Handle<scrController> self(&c);
        auto after = [self, world] {
            scrController* k = self.get();
            if (!k) return;
            // Must be set before the nested call, which returns at once while `responsive` is
            // false.
            k->responsive = true;
            JumpToWorldPortal(*k, world, true, false);
            if (scrUIController* u = scrUIController::instance()) u->WipeFromBlack();
            // movePlanet changes only the position, so the current floor has to be looked up
            // again.
            if (world == "50" || world == "51") landHere(*k);
        };
        // If no wipe can start, the callback runs right away; otherwise `responsive` would stay
        // false.
        if (!ui || !ui->WipeToBlack(WipeDirection::StartsFromRight, after)) after();
        return;
    }
    const int stage = Persistence::GetOverallProgressStage();
    const bool numeric = !world.empty() && std::isdigit(static_cast<unsigned char>(world[0]));
    const int n = numeric ? std::atoi(world.c_str()) : 0;
    // Since 50 and 51 are also at least 6, the crown jumps need stage 3 too.
    if (((numeric && n >= 6) || world == "B") && stage < 3) return;
    if (KvUtils::IsXtra(world) && !KvUtils::IsCheat(world) && stage < 5) return;
    scrPlanet* planet = c.chosenplanet.get();
    if (!planet) return;
    const Vec3 at = planet->transform().position();
    const IntPair here{int(at.x), int(at.y)};
    if (numeric && n >= 1 && n <= 12 && GCNS::world(world).jumpPortalPosition == here && world != "50" &&
        world != "51") {
        // Already on the portal, the jump swaps rows: 3 becomes 9 and 9 becomes 3. The nested call
        // checks progress for the new world.
        JumpToWorldPortal(c, std::to_string(n <= 6 ? n + 6 : n - 6), false, false);
        return;
    }
    const bool xtra = KvUtils::IsXtra(world);
    const Vec3 offset{0, (xtra || world == "51" || world.empty()) ? 0.0f : 3.0f, 0};
    if (!world.empty()) {
        Vec3 target = world == "50" ? kCrownEntrance : world == "51" ? kCrownExit : Vec3{};
        if (world != "50" && world != "51") {
            const IntPair j = GCNS::world(world).jumpPortalPosition;
            target = {float(j.x), float(j.y), 0};
        }
        movePlanet(c, target);
        c.menuPhase = 1;
        int state = xtra ? 8 : 2;
        // A low target takes precedence over state 10, even for a cheat world.
        if (target.y <= -5) state = 3;
        else if (KvUtils::IsCheat(world) || world == "51") state = 10;
        follow(c, instant, offset, state);
        if (state == 10)
            if (scrCamera* cam = c.camy.get()) {
                // State 10 puts the camera at the crown exit at once, whatever `instant` says, and
                // keeps its depth.
                const Vec3 cp = cam->transform().position();
                cam->transform().setPosition({kCrownExit.x + offset.x, kCrownExit.y + offset.y, cp.z});
            }
        return;
    }
    // Home, by where the planet stands.
    const IntPair home{int(at.x), int(at.y)};
    // At stage 6, repeated home jumps go from (0, 0) to (0, -6), then (0, 9), then back to (0, 0).
    // At stages 1 to 4 they alternate between the first two.
    if (home == IntPair{0, 0} && stage >= 1) {
        movePlanet(c, {0, -6, 0});
        c.menuPhase = 1;
        follow(c, false, offset, 7);
    } else if (home == IntPair{0, -6} && stage >= 5 && stage <= 7) {
        movePlanet(c, {0, 9, 0});
        c.menuPhase = 1;
        follow(c, false, offset, 8);
    } else if (home == IntPair{0, -6} && stage > 7) {
        JumpToWorldPortal(c, "XO", false, true);
    } else if (home == IntPair{0, 23}) {
        // A key press from here has y above 20, so WorldForKey asks for a wipe and this instant
        // move happens behind it.
        movePlanet(c, {0, 9, 0});
        c.menuPhase = 1;
        follow(c, true, {}, 8);
    } else {
        movePlanet(c, {0, 0, 0});
        c.menuPhase = 0;
        follow(c, true, {}, 1);
    }
}

}  // namespace zt
