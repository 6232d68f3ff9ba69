#include "effects/effects_setup.h"

#include <algorithm>
#include <functional>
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
        scrLevelMaker* lm = scrLevelMaker::instance();
        if (!lm) return used;
        auto add = [&](const ffxSetFilterPlus* e) {
            if (e && e->enableFilter && std::find(used.begin(), used.end(), e->filter) == used.end())
                used.push_back(e->filter);
        };
        auto visit = [&](scrFloor* f) {
            for (const ffxSetFilterPlus* e : f->gameObject()->getComponents<ffxSetFilterPlus>()) add(e);
            for (auto& p : f->plusEffects) add(dynamic_cast<const ffxSetFilterPlus*>(p.get()));
        };
        // Only the floors that carry a filter effect can name a filter: a long
        // level has few of them, and walking every floor's components showed
        // at play start. They are visited in path order, as a walk would.
        const auto& floors = lm->listFloors;
        std::vector<scrFloor*> carriers;
        for (ffxSetFilterPlus* e : ffxSetFilterPlus::living()) {
            if (platform::GameObject* go = e->gameObject())
                if (scrFloor* f = go->getComponent<scrFloor>()) carriers.push_back(f);
            if (scrFloor* f = e->floor.get()) carriers.push_back(f);
        }
        std::sort(carriers.begin(), carriers.end(), [](scrFloor* a, scrFloor* b) {
            return a->seqID != b->seqID ? a->seqID < b->seqID : std::less<scrFloor*>()(a, b);
        });
        carriers.erase(std::unique(carriers.begin(), carriers.end()), carriers.end());
        const bool inPath = std::all_of(carriers.begin(), carriers.end(), [&](scrFloor* f) {
            return f->seqID >= 0 && size_t(f->seqID) < floors.size() && floors[size_t(f->seqID)].get() == f;
        });
        if (inPath) {
            for (scrFloor* f : carriers) visit(f);
        } else {
            // A carrier off the path's numbering (a floor out of the list):
            // the plain walk decides.
            for (auto& h : floors)
                if (scrFloor* f = h.get()) visit(f);
        }
        return used;
    };
    setpiece::RegisterTemplates();
}

}  // namespace zt
