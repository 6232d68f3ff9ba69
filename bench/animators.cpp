// Cost of a frame of scene dressing: floating pictures that are seen, the same
// pictures unseen (they skip their transform writes), and idle jitters (off
// the frame list until asked).
#include <benchmark/benchmark.h>

#include "effects/ambient_animators.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "scenes/install_game.h"

using namespace zt;
using namespace zt::platform;

namespace {

enum Kind { FloatsSeen = 0, FloatsUnseen = 1, IdleJitters = 2 };

void BM_FrameWithAnimators(benchmark::State& state) {
    static bool installed = false;
    if (!installed) {
        installGame();
        installed = true;
    }
    Engine::reset();
    Tweens::reset();
    const int n = int(state.range(0));
    const Kind kind = Kind(state.range(1));
    SceneManager::registerScene("bench", [n, kind](Scene&) {
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::create("o");
            go->transform().setPosition({float(i % 100), float(i / 100), 0});
            // An object that draws nothing counts as seen; a sprite never drawn does not.
            if (kind == FloatsUnseen) go->addComponent<SpriteRenderer>();
            if (kind == IdleJitters)
                go->addComponent<scrThingShake>();
            else
                go->addComponent<scrGfxFloat>();
        }
    });
    SceneManager::loadSceneNow("bench");
    Engine::step(1 / 60.0f);
    for (auto _ : state) Engine::step(1 / 60.0f);
    state.counters["objects"] = n;
    Tweens::reset();
    Engine::reset();
}
BENCHMARK(BM_FrameWithAnimators)
    ->Args({5000, FloatsSeen})
    ->Args({5000, FloatsUnseen})
    ->Args({5000, IdleJitters})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
