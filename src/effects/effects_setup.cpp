#include "effects/effects_setup.h"

#include <algorithm>
#include <vector>

#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "effects/camera_filters.h"
#include "effects/camera_flip.h"
#include "effects/ffx_filter.h"
#include "effects/set_pieces.h"

namespace zt {

void installEffects() {
    // The floor effects' controllers register themselves when they wake; the
    // controller's filter table needs the filter kinds, which live here.
    scrController::makeFilterTable = [](platform::GameObject* camera) { return filterSlotsOf(camera); };
    scrController::setCameraFlip = [](bool horizontal, bool vertical) {
        platform::GameObject* cam = levelCameraObject();
        if (!cam) return;
        auto* flip = cam->getOrAddComponent<CameraFlip>();
        flip->flipHorizontal = horizontal;
        flip->flipVertical = vertical;
        flip->setEnabled(true);
    };
    scrController::levelFilters = [] {
        std::vector<Filter> used;
        auto add = [&](const ffxSetFilterPlus* e) {
            if (e && e->enableFilter && std::find(used.begin(), used.end(), e->filter) == used.end())
                used.push_back(e->filter);
        };
        if (scrLevelMaker* lm = scrLevelMaker::instance())
            for (auto& h : lm->listFloors)
                if (scrFloor* f = h.get()) {
                    for (const ffxSetFilterPlus* e : f->gameObject()->getComponents<ffxSetFilterPlus>()) add(e);
                    for (auto& p : f->plusEffects) add(dynamic_cast<const ffxSetFilterPlus*>(p.get()));
                }
        return used;
    };
    setpiece::RegisterTemplates();
}

}  // namespace zt
