#include "effects/effects_setup.h"

#include "core/scr_controller.h"
#include "effects/camera_filters.h"
#include "effects/set_pieces.h"

namespace zt {

void installEffects() {
    // The floor effects' controllers register themselves when they wake; the
    // controller's filter table needs the filter kinds, which live here.
    scrController::makeFilterTable = [](platform::GameObject* camera) { return filterSlotsOf(camera); };
    setpiece::RegisterTemplates();
}

}  // namespace zt
