// Frame time, as the frame loop sets it.
#pragma once
#include <cstdint>

namespace zt::platform {

// All state is static, so the whole program shares one clock, and the deltas keep their values
// from one advance to the next.
struct Time {
    static float deltaTime() { return delta_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float timeScale() { return scale_; }
    // A negative scale would run scaled time backwards, so it becomes a pause.
    static void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static double time() { return time_; }                     // scaled, since start-up
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    // Measured on the scaled clock, so it stands still while the scale is 0.
    static double timeSinceLevelLoad() { return time_ - levelLoadTime_; }
    static int64_t frameCount() { return frames_; }
    static int targetFrameRate() { return targetFps_; }
    static void setTargetFrameRate(int fps) { targetFps_ = fps; }
    static int vSyncCount() { return vsync_; }
    static void setVSyncCount(int n) { vsync_ = n; }
    static float maximumDeltaTime() { return maxDelta_; }
    static void setMaximumDeltaTime(float s) { maxDelta_ = s; }

    // Engine side.
    static void advance(float unscaledSeconds);
    static void markLevelLoad() { levelLoadTime_ = time_; }
    static void reset();

private:
    static inline float delta_ = 0, unscaledDelta_ = 0, scale_ = 1, maxDelta_ = 1.0f / 3.0f;
    // Totals are double because a float loses small steps: past 524288 s its steps are 1/16 s, and
    // adding a 1/60 s frame would change nothing.
    static inline double time_ = 0, unscaledTime_ = 0, levelLoadTime_ = 0;
    static inline int64_t frames_ = 0;
    static inline int targetFps_ = -1, vsync_ = 1;
};

}  // namespace zt::platform
