// Shared steps of the headless scene tests: the null audio clock and the
// frame loop move together, and timed effects go straight into the timeline.
#pragma once
#include "core/ffx_base.h"
#include "core/scr_level_maker.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"

namespace zt::test {

inline void stepFrame(double dt) {
    platform::AudioEngine::advance(dt);
    platform::Engine::step(float(dt));
}

inline void stepFor(double seconds, double dt) {
    for (double t = 0; t < seconds - 1e-9; t += dt) stepFrame(dt);
}

// An effect on floor k starting at `start` song seconds, in the timeline.
template <class T>
T* addTimedEffect(scrLevelMaker& lm, scrVfxPlus& vfx, int k, double start, float duration) {
    auto* e = lm.listFloors.at(size_t(k))->gameObject()->template addComponent<T>();
    e->startTime = start;
    e->duration = duration;
    vfx.AddInOrder(e);
    return e;
}

}  // namespace zt::test
