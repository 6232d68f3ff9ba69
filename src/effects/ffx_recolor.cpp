/*
 * Restyles and recolours ranges of floors through ColorFloor. A scrub gathers every untriggered
 * recolouring that is due, from the whole timeline, and runs the normal start of each, earliest
 * first. Because it marks them as triggered, later scrub calls for the same time do not run them
 * again.
 */
#include "effects/ffx_recolor.h"

#include <algorithm>

#include "core/scr_level_maker.h"
#include "effects/track_tweens.h"
#include "platform/render/sprite_renderer.h"

namespace zt {

using namespace platform;

void ffxRecolorFloorPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    levelMaker = scrLevelMaker::instance();
}

void ffxRecolorFloorPlus::StartEffect() {
    AdjustDurationForHardbake();
    if (end < start) std::swap(start, end);
    scrLevelMaker* lm = levelMaker.get();
    if (!lm) return;
    // A higher pitch shortens the animation: 2 seconds at pitch 2 become 1.
    const float animDuration = colorAnimDuration / track::CurrentPitch();
    for (int i = start; i <= end; ++i) {
        scrFloor* f = lm->floorAt(i);
        if (!f) continue;
        if (auto* own = f->gameObject()->getComponent<SpriteRenderer>()) own->setColor(Color::white());
        f->styleNum = int(style);
        f->SetSpriteFromChar(false);
        // The last argument is the lower bound after the swap, the same for every floor of the
        // range.
        f->ColorFloor(colorType, color1, color2, animDuration, pulseType, float(pulseLength), start);
    }
}

void ffxRecolorFloorPlus::ScrubToTime(double t) {
    if (startTime > t) return;
    std::vector<ffxRecolorFloorPlus*> due;
    if (scrVfxPlus* v = vfx.get() ? vfx.get() : scrVfxPlus::instance())
        for (auto& h : v->effects)
            if (auto* e = dynamic_cast<ffxRecolorFloorPlus*>(h.get()); e && !e->triggered && e->startTime <= t)
                due.push_back(e);
    if (!triggered && std::find(due.begin(), due.end(), this) == due.end()) due.push_back(this);
    // The builder may scrub before it sorts the timeline.
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->startTime < b->startTime; });
    // Effects at 3 and 1 run as 1, then 3; those with equal times keep their order in the list.
    for (ffxRecolorFloorPlus* e : due) {
        e->triggered = true;
        e->StartEffect();
    }
}

}  // namespace zt
