/*
 * Registers the scene's look and, in the low-fidelity build, swaps in the current world's colour
 * scheme at start and hands its background to the camera.
 */
#include "core/scr_vfx.h"

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "foundation/gcs.h"
#include "platform/core/time.h"

namespace zt {

using namespace platform;

int scrVfx::SchemeWorldIndex() {
    scrController* c = scrController::instance();
    if (c && c->gameworld) return scrController::currentWorld;
    printes("uncomment the following line of code:");
    return 0;
}

void scrVfx::awake() {
    Registered<scrVfx>::set(this);
    startFrame = Time::frameCount();
}

void scrVfx::start() {
    if (!GCS::lofiVersion) return;
    const int world = SchemeWorldIndex();
    const auto& schemes = KvConstants::data().worldColourScheme;
    // A world outside the table keeps the scheme already set, and the camera still receives that
    // one.
    if (world >= 0 && world < int(schemes.size())) currentColourScheme = schemes[size_t(world)];
    if (scrCamera* cam = scrCamera::instance()) {
        cam->schemeBg = currentColourScheme.colourBg;
        cam->SetBgColour();
    }
}

}  // namespace zt
