// Mixing cost: one second of output with 64 sources playing, at pitch 1 (the
// straight copy) and 1.5 (interpolated), in buffers of the device's default
// size. The time per iteration is the cost per second of audio; "x_realtime" is
// how many seconds of audio one second of CPU mixes, and "goal_ratio" the share
// of a core used over the goal of 1 % (at most 1 meets it).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/mixer.h"

using namespace zt::platform;

namespace {

std::shared_ptr<AudioClip> stereoClip(int frames, int rate, double freq) {
    std::vector<float> d(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        float v = 0.02f * float(std::sin(2 * std::numbers::pi * freq * i / rate));
        d[size_t(2 * i)] = v;
        d[size_t(2 * i + 1)] = -v;
    }
    return AudioClip::fromPcm("bench", std::move(d), 2, rate);
}

void BM_Mix64Sources(benchmark::State& state) {
    const int rate = 48000, buffer = AudioConfig{}.bufferFrames, voices = 64;
    const float pitch = float(state.range(0)) / 100.0f;
    Mixer mixer(rate, 2);
    std::vector<std::shared_ptr<Voice>> keep;
    for (int i = 0; i < voices; ++i) {
        auto v = mixer.createVoice();
        v->setClip(stereoClip(rate * 2, 44100, 110.0 * (1 + i % 12)));  // clip rate differs from the output's
        v->setLoop(true);
        v->setPitch(pitch);
        v->setVolume(0.5f);
        v->playAt(Voice::kAsap);
        keep.push_back(v);
    }
    std::vector<float> out(size_t(buffer) * 2);
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double cpu0 = cpuNow();
    for (auto _ : state) {
        for (int done = 0; done < rate; done += buffer) {
            mixer.mix(out.data(), std::min(buffer, rate - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    const double cpuPerSecondOfAudio = (cpuNow() - cpu0) / double(state.iterations());
    state.counters["goal_ratio"] = cpuPerSecondOfAudio / 0.01;
    state.counters["x_realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("64 sources, pitch " + std::to_string(pitch).substr(0, 4));
}

}  // namespace

BENCHMARK(BM_Mix64Sources)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
