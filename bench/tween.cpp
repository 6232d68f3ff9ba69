// Per-frame cost of the tween manager with many live tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/tween.h"

using namespace zt::platform;

namespace {

// Times Tweens::update on long-lived float tweens and sequences, and the whole life of short
// tweens. The manager is global, so each benchmark resets it before and after. Tweens write
// through raw pointers into vectors that are sized beforehand and must not reallocate while tweens
// live.
constexpr float kFrame = 1.0f / 60.0f;

void BM_FrameFloatTweens(benchmark::State& state) {
    Tweens::reset();
    const int n = int(state.range(0));
    std::vector<float> values(size_t(n), 0.0f);
    // Durations spread from 0.5 s to 2.499 s for n = 2000, and the ease number cycles through 1 to
    // 35. Endless loops keep the load constant.
    for (int i = 0; i < n; ++i)
        tween::to(&values[size_t(i)], 1.0f, 0.5f + 0.001f * float(i))
            .setEase(Ease(1 + i % 35))
            .setLoops(-1, LoopType::Yoyo);
    for (auto _ : state) {
        Tweens::update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = double(Tweens::playingCount());
    Tweens::reset();
}
BENCHMARK(BM_FrameFloatTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Vec3 tweens in sequences of four (two moves, an overlapping one, a callback).
void BM_FrameVec3Sequences(benchmark::State& state) {
    Tweens::reset();
    const int n = int(state.range(0));
    std::vector<Vec3> values(size_t(n), Vec3{});
    int calls = 0;
    for (int i = 0; i < n; i += 4) {
        Sequence s = tween::sequence();
        for (int k = 0; k < 4 && i + k < n; ++k) {
            Tween t = tween::to(&values[size_t(i + k)], Vec3{1, 2, 3}, 0.4f).setEase(Ease::InOutSine);
            // The third tween starts at 0.2 s, while the first, 0.4 s long, is still running.
            if (k == 2) s.insert(0.2f, t);
            else s.append(t);
        }
        s.appendCallback([&calls] { ++calls; }).setLoops(-1, LoopType::Restart);
    }
    for (auto _ : state) {
        Tweens::update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    benchmark::DoNotOptimize(calls);
    state.counters["sequences"] = double(Tweens::playingCount());
    // The callbacks refer to the local calls, so the sequences must be gone before this function
    // returns.
    Tweens::reset();
}
BENCHMARK(BM_FrameVec3Sequences)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Creating a frame's worth of short tweens and running them to their end.
void BM_CreateAndFinish(benchmark::State& state) {
    Tweens::reset();
    Tweens::setCapacity(500, 50);
    std::vector<float> values(200, 0.0f);
    for (auto _ : state) {
        for (float& v : values) tween::to(&v, 1.0f, 0.05f);
        // 0.05 s is three frames; the fourth takes every tween past its end even if rounding
        // leaves the third just short.
        for (int f = 0; f < 4; ++f) Tweens::update(kFrame, kFrame);
    }
    Tweens::reset();
}
BENCHMARK(BM_CreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
