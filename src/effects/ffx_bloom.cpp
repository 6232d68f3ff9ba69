/*
 * Applies bloom settings to the one bloom pass on the level camera, which is looked up on demand
 * and shared through a static handle. Playing an event and scrubbing the timeline both end in
 * SetBloom, which does nothing when no pass can be found.
 */
#include "effects/ffx_bloom.h"

#include <typeinfo>

#include "effects/camera_filters.h"
#include "platform/core/gameobject.h"

namespace zt {

using namespace platform;

Handle<VideoBloom> ffxBloomPlus::videoBloom;

namespace {
VideoBloom* sharedBloom() {
    if (!ffxBloomPlus::videoBloom) {
        filterToComp();  // gives the camera its pass pack
        if (GameObject* cam = levelCameraObject()) ffxBloomPlus::videoBloom = cam->getComponent<VideoBloom>();
    }
    return ffxBloomPlus::videoBloom.get();
}
}  // namespace

void ffxBloomPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    sharedBloom();
}

void ffxBloomPlus::SetBloom(bool bEnable, float thresh, float inten, Color col) {
    VideoBloom* b = sharedBloom();
    if (!b) return;
    b->setEnabled(bEnable);
    if (!bEnable) return;
    b->Threshold = thresh;
    b->MasterAmount = inten;
    b->Tint = col;
}

void ffxBloomPlus::StartEffect() { SetBloom(enableBloom, threshold, intensity, color); }

// Relies on the effects list being sorted by start time, since the walk stops at the first later
// bloom. With blooms at 1, 4 and 9 and t = 5, the first two are marked triggered and the second is
// applied.
void ffxBloomPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance();
    const ffxBloomPlus* last = nullptr;
    if (v) {
        for (auto& h : v->effects) {
            ffxPlusBase* e = h.get();
            if (!e || typeid(*e) != typeid(ffxBloomPlus)) continue;
            if (e->startTime > t) break;
            e->triggered = true;
            last = static_cast<const ffxBloomPlus*>(e);
        }
    } else {
        triggered = true;
        last = this;
    }
    if (last) SetBloom(last->enableBloom, last->threshold, last->intensity, last->color);
}

}  // namespace zt
