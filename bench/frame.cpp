// Cost of one frame of the loop with many updating components.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"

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

// The same frame with live tweens moving the objects (endless yoyo loops, so
// the count stays constant while measuring).
void BM_FrameWithObjectsAndTweens(benchmark::State& state) {
    Engine::reset();
    Tweens::reset();
    installTweenUpdates();
    constexpr int n = 10000;
    const int tweens = int(state.range(0));
    SceneManager::registerScene("bench", [](Scene&) {
        for (int i = 0; i < n; ++i) GameObject::create("o")->addComponent<Spinner>();
    });
    SceneManager::loadSceneNow("bench");
    auto roots = SceneManager::activeScene()->rootObjects();
    for (int i = 0; i < tweens; ++i) {
        Transform* t = &roots[size_t(i) % roots.size()]->transform();
        tween::to([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, Vec3{5, 5, 0}, 1.0f)
            .setEase(Ease::InOutSine)
            .setLoops(-1, LoopType::Yoyo)
            .setTarget(t);
    }
    Engine::step(1 / 60.0f);
    for (auto _ : state) Engine::step(1 / 60.0f);
    state.counters["objects"] = n;
    state.counters["tweens"] = double(Tweens::activeCount());
    Tweens::reset();
    Engine::reset();
}
BENCHMARK(BM_FrameWithObjectsAndTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Destroying one parent of many children (a level's floor container) must stay linear.
void BM_DestroyLargeSubtree(benchmark::State& state) {
    Engine::reset();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* root = GameObject::create("floors");
        for (int i = 0; i < n; ++i) GameObject::create("floor", &root->transform())->addComponent<Spinner>();
        state.ResumeTiming();
        GameObject::destroyImmediate(root);
    }
    Engine::reset();
}
BENCHMARK(BM_DestroyLargeSubtree)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A level's worth of objects that mostly sit still: only `kBusy` components
// update, the rest have no per-frame work. The frame should cost the same
// whatever the total.
void BM_FrameWithMostlyIdleComponents(benchmark::State& state) {
    struct Still : Component {};
    Engine::reset();
    const int n = int(state.range(0)), kBusy = 200;
    SceneManager::registerScene("bench", [n](Scene&) {
        GameObject* root = GameObject::create("floors");
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::create("floor", &root->transform());
            for (int k = 0; k < 4; ++k) go->addComponent<Still>();
            if (i < kBusy) go->addComponent<Spinner>();
            else go->addComponent<Spinner>()->setUpdating(false);
        }
    });
    SceneManager::loadSceneNow("bench");
    Engine::step(1 / 60.0f);
    for (auto _ : state) Engine::step(1 / 60.0f);
    state.counters["components"] = double(n) * 5;
    state.counters["updating"] = double(Engine::passSizes().update);
    Engine::reset();
}
BENCHMARK(BM_FrameWithMostlyIdleComponents)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Reading the world position of a leaf eight levels down while nothing moves.
void BM_WorldPositionOfDeepLeaf(benchmark::State& state) {
    Engine::reset();
    Transform* t = nullptr;
    for (int i = 0; i < 8; ++i) {
        GameObject* go = GameObject::create("level", t);
        go->transform().setLocalPosition({1, 0.5f, 0});
        go->transform().setLocalEulerAngles({0, 0, 10});
        t = &go->transform();
    }
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
    Engine::reset();
}
BENCHMARK(BM_WorldPositionOfDeepLeaf);

}  // namespace

namespace {

// The first frame after a large scene is built: every component starts, and
// the passes learn which ones have per-frame work.
void BM_FirstFrameAfterLoad(benchmark::State& state) {
    struct Still : Component {};
    const int n = int(state.range(0));
    SceneManager::registerScene("bench", [n](Scene&) {
        GameObject* root = GameObject::create("floors");
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::create("floor", &root->transform());
            for (int k = 0; k < 4; ++k) go->addComponent<Still>();
            go->addComponent<Spinner>()->setUpdating(false);
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        Engine::reset();
        SceneManager::loadSceneNow("bench");
        state.ResumeTiming();
        Engine::step(1 / 60.0f);
    }
    state.counters["components"] = double(n) * 5;
    Engine::reset();
}
BENCHMARK(BM_FirstFrameAfterLoad)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
