// Frame time of 5,000 sprites offscreen at 1280x720, with and without one
// full-screen image pass; the "ratio" counter is with / without.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/sprite_renderer.h"

using namespace zt::platform;

namespace {

// A nine-tap box blur: a typical full-screen pass.
struct BlurPass : Component {
    std::shared_ptr<Material> mat;
    BlurPass() {
        // A function-local static, so the shader is created once however many passes exist; each
        // pass still gets a material of its own.
        static auto sh = Shader::create(
            "Bench/Blur9",
            {ShaderPass{"uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\n"
                        "void main() {\n"
                        "    vec4 s = vec4(0.0);\n"
                        "    for (int y = -1; y <= 1; ++y)\n"
                        "        for (int x = -1; x <= 1; ++x)\n"
                        "            s += texture(_MainTex, v_uv + vec2(x, y) * _MainTex_TexelSize.xy);\n"
                        "    fragColor = s / 9.0;\n"
                        "}\n",
                        {}, BlendMode::Opaque}});
        mat = Material::create(sh);
    }
    bool onRenderImage(RenderTexture* src, RenderTexture* dst) override {
        Graphics::blit(src, dst, mat.get());
        return true;
    }
};

struct Scene {
    BlurPass* pass = nullptr;
    bool ok = false;
    // When no display opens, this returns early with ok false and pass null, so callers must test
    // ok before they call frameSeconds.
    Scene() {
        // SDL reads this variable when its video starts, so it must be set before Display::open.
        // The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::reset();
        DisplayOptions o;
        o.width = 1280;
        o.height = 720;
        if (!Display::open(DisplayKind::Offscreen, o)) return;
        auto tex = std::make_shared<Texture2D>(16, 16, Color::white());
        auto sprite = Sprite::create(tex, 32);
        uint32_t r = 12345;
        auto rnd = [&] {
            // The sum wraps modulo 2^32. The top 24 bits fit a float exactly, so the result is at
            // least 0 and below 1: the first call gives r = 87628868, r >> 8 = 342300, about
            // 0.0204. The fixed seed repeats the same scene on each run.
            r = r * 1664525u + 1013904223u;
            return float(r >> 8) / float(1u << 24);
        };
        for (int i = 0; i < 5000; ++i) {
            auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
            sr->setSprite(sprite);
            sr->setColor(Color{rnd(), rnd(), rnd(), 0.8f});
            sr->setSortingOrder(int(rnd() * 10));
            // Centres the random values on the origin: x runs from -8.5 to 8.5 and y from -4.75 to
            // 4.75.
            sr->transform().setPosition({(rnd() - 0.5f) * 17, (rnd() - 0.5f) * 9.5f, 0});
            sr->transform().setEulerAngles({0, 0, rnd() * 360});
        }
        auto* cam = GameObject::create("cam");
        cam->transform().setPosition({0, 0, -10});
        cam->addComponent<Camera>();
        pass = cam->addComponent<BlurPass>();
        ok = true;
    }
    ~Scene() {
        Engine::reset();
        Display::close();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// scene() is called before t0 is taken, so building the scene on first use stays out of the
// measured time. The engine is told 1/60 s whatever the frame really took.
double frameSeconds(bool passOn) {
    scene().pass->setEnabled(passOn);
    auto t0 = std::chrono::steady_clock::now();
    Engine::step(1 / 60.0f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Frame5000Sprites(benchmark::State& state) {
    if (!scene().ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    bool on = state.range(0) != 0;
    frameSeconds(on);  // warm: shaders, pool
    for (auto _ : state) frameSeconds(on);
    state.SetLabel(on ? "with image pass" : "without image pass");
}
// Wall time is reported because a frame can wait on the graphics driver, which CPU time would not
// show.
BENCHMARK(BM_Frame5000Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Alternates the two so both see the same machine load; reports the ratio.
void BM_ImagePassRatio(benchmark::State& state) {
    if (!scene().ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    frameSeconds(true);
    frameSeconds(false);
    double with = 0, without = 0;
    for (auto _ : state) {
        with += frameSeconds(true);
        without += frameSeconds(false);
    }
    double n = double(state.iterations());
    // With sums of 0.09 s and 0.06 s over 30 iterations the counters are 3 ms, 2 ms and a ratio of
    // 1.5. The iteration count cancels out of the ratio, and a zero sum yields 0 instead of a
    // division by zero.
    state.counters["ms_with_pass"] = with / n * 1000;
    state.counters["ms_without_pass"] = without / n * 1000;
    state.counters["ratio"] = without > 0 ? with / without : 0;
}
BENCHMARK(BM_ImagePassRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

namespace {

// A long track on the null display, as a headless level has it: per floor a
// tile, an outline and an icon sprite and two renderers with nothing to draw;
// the camera walks along it. The frame should not grow with the track.
// (Runs last: it replaces the offscreen display of the cases above.)
GameObject* buildTrack(int n) {
    auto tex = std::make_shared<Texture2D>(16, 16, Color::white());
    auto sprite = Sprite::create(tex, 16);
    GameObject* track = GameObject::create("track");
    for (int i = 0; i < n; ++i) {
        GameObject* floor = GameObject::create("floor", &track->transform());
        floor->transform().setLocalPosition({float(i), float(i % 7) * 0.5f, 0});
        for (int k = 0; k < 5; ++k) {
            // The floor object carries the first renderer itself and four children carry the
            // others; k = 3 and k = 4 get no sprite. For n = 1000 that makes 5,000 renderers,
            // 3,000 of them with a sprite.
            GameObject* part = k == 0 ? floor : GameObject::create("part", &floor->transform());
            auto* sr = part->addComponent<SpriteRenderer>();
            if (k < 3) sr->setSprite(sprite);
        }
    }
    GameObject* camGo = GameObject::create("cam");
    camGo->addComponent<Camera>();
    return camGo;
}

void BM_NullDisplayLongTrack(benchmark::State& state) {
    Engine::reset();
    Display::open(DisplayKind::Null, {1280, 720, false, false, "bench"});
    const int n = int(state.range(0));
    GameObject* camGo = buildTrack(n);
    float x = 0;
    // One step before the loop keeps the first frame's filing of all renderers out of the timing.
    Engine::step(1 / 60.0f);
    for (auto _ : state) {
        x += 0.05f;
        // At 0.05 a frame the camera needs about 20 frames per floor. Going back to 0 past the end
        // keeps it over the track however many iterations run.
        if (x > float(n)) x = 0;
        camGo->transform().setPosition({x, 0, -10});
        Engine::step(1 / 60.0f);
    }
    // Both counters describe the live scene, so they are read before Engine::reset.
    state.counters["renderers"] = double(Renderer::all().size());
    state.counters["drawn"] = RenderPipeline::lastFrameStats().renderersDrawn;
    Engine::reset();
    Display::close();
}
BENCHMARK(BM_NullDisplayLongTrack)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The first frame after the track is built: every renderer is filed then.
void BM_NullDisplayFirstFrame(benchmark::State& state) {
    Display::open(DisplayKind::Null, {1280, 720, false, false, "bench"});
    for (auto _ : state) {
        // Dropping the previous track and building a new one happen with the clock stopped; only
        // the single step below is timed.
        state.PauseTiming();
        Engine::reset();
        buildTrack(int(state.range(0)));
        state.ResumeTiming();
        Engine::step(1 / 60.0f);
    }
    Engine::reset();
    Display::close();
}
// The count is fixed because paused time does not count towards the library's minimum run time,
// and each iteration has to build 250,000 renderers.
BENCHMARK(BM_NullDisplayFirstFrame)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
