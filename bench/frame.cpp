// Cost of one frame of the loop with many updating components.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"

using namespace zt::platform;

namespace {

struct Spinner : Component {
    float angle = 0;
    void update() override {
        angle += 0.5f;
        if (angle > 360) angle -= 360;
    }
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    Engine::reset();
    const int n = int(state.range(0));
    SceneManager::registerScene("bench", [n](Scene&) {
        for (int i = 0; i < n; ++i) GameObject::create("o")->addComponent<Spinner>();
    });
    SceneManager::loadSceneNow("bench");
    Engine::step(1 / 60.0f);  // first frame runs start()
    for (auto _ : state) Engine::step(1 / 60.0f);
    state.counters["objects"] = n;
    Engine::reset();
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
