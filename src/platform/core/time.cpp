/*
 * Moves the scaled and unscaled clocks on by one frame, and resets them.
 */
#include "platform/core/time.h"

#include <algorithm>

namespace zt::platform {

void Time::advance(float unscaled) {
    if (unscaled < 0) unscaled = 0;
    unscaledDelta_ = unscaled;
    // The cap comes before the scale: at scale 2 with the default cap, a 1 s frame gives 2/3 s.
    delta_ = std::min(unscaled, maxDelta_) * scale_;
    time_ += delta_;
    unscaledTime_ += unscaled;
    ++frames_;
}

void Time::reset() {
    delta_ = unscaledDelta_ = 0;
    scale_ = 1;
    time_ = unscaledTime_ = levelLoadTime_ = 0;
    frames_ = 0;
}

}  // namespace zt::platform
