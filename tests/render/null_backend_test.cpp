// The null display: every component runs through whole frames without GL.
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/pipeline.h"
#include "platform/render/sprite_renderer.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

namespace {

// A working image pass for the tests. Returning true claims that `dst` has been filled, so the
// blit has to come first or the picture would be lost. `lastSrc` is a borrowed pointer that the
// test reads after the last frame, before the fixture's tear-down empties the texture pool.
struct CountingPass : Component {
    int calls = 0;
    RenderTexture* lastSrc = nullptr;
    bool onRenderImage(RenderTexture* src, RenderTexture* dst) override {
        ++calls;
        lastSrc = src;
        Graphics::blit(src, dst);
        return true;
    }
};

// A component with the default hook: must not cost the camera an image.
struct NotAPass : Component {
    int calls = 0;
    bool onRenderImage(RenderTexture*, RenderTexture*) override {
        ++calls;
        return false;
    }
};

}  // namespace

using NullBackend = NullFixture;

TEST_F(NullBackend, FrameWithEveryComponent) {
    EXPECT_EQ(Display::kind(), DisplayKind::Null);
    auto sprite = solidSprite(Color::white(), 8, 8, 8);

    auto* a = GameObject::create("simple")->addComponent<SpriteRenderer>();
    a->setSprite(sprite);
    auto* sliced = GameObject::create("sliced")->addComponent<SpriteRenderer>();
    // The border of 2 pixels on each side leaves a 4x4 centre, so the 3x2 size below needs
    // corners, edges and centre of different sizes.
    sliced->setSprite(Sprite::create(sprite->texture(), Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 8, Vec4{2, 2, 2, 2}));
    sliced->setDrawMode(SpriteDrawMode::Sliced);
    sliced->setSize({3, 2});
    auto* tiled = GameObject::create("tiled")->addComponent<SpriteRenderer>();
    tiled->setSprite(sprite);
    tiled->setDrawMode(SpriteDrawMode::Tiled);
    // The sprite is 1 unit wide, so a width of 2.5 needs two whole copies and a half one.
    tiled->setSize({2.5f, 1});

    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    GameObject::create("mesh")->addComponent<MeshRenderer>()->setMesh(mesh);

    auto* line = GameObject::create("line")->addComponent<LineRenderer>();
    line->setPositions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    line->setLoop(true);

    auto* trailGo = GameObject::create("trail");
    auto* trail = trailGo->addComponent<TrailRenderer>();
    // The object moves 0.1 per frame, well over this distance, so the trail has reason to add a
    // point as it moves.
    trail->setMinVertexDistance(0.01f);

    auto* ps = GameObject::create("particles")->addComponent<ParticleSystem>();
    ps->rateOverTime = 30;
    // Ten steps of 1/60 s at 30 per second emit about 5 particles, and the burst adds 5 more. The
    // later check for more than 5 therefore fails if either source is missing.
    ps->bursts = {{0.0f, 5}};

    auto* far = GameObject::create("far away")->addComponent<SpriteRenderer>();
    far->setSprite(sprite);
    far->transform().setPosition({500, 0, 0});

    auto* camGo = GameObject::create("cam");
    camGo->transform().setPosition({0, 0, -10});
    auto* cam = camGo->addComponent<Camera>();
    auto* notPass = camGo->addComponent<NotAPass>();
    auto* pass = camGo->addComponent<CountingPass>();

    for (int i = 0; i < 10; ++i) {
        trailGo->transform().setPosition({0.1f * float(i), 0, 0});
        Engine::step(1 / 60.0f);
    }
    EXPECT_EQ(pass->calls, 10) << "image passes run without GL too";
    // `NotAPass` returned false in the first frame, and the camera must remember that instead of
    // asking again in the other nine.
    EXPECT_EQ(notPass->calls, 1) << "a component that is no image pass is asked once";
    ASSERT_NE(pass->lastSrc, nullptr);
    EXPECT_EQ(pass->lastSrc->width(), 160);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(far->isVisible()) << "outside the view";
    EXPECT_GT(ps->particleCount(), 5);
    EXPECT_GT(trail->positionCount(), 5);
    // Ten frames with an image pass must have given back each temporary texture they took,
    // otherwise the count would not return to zero.
    EXPECT_EQ(RenderTexture::temporariesInUse(), 0u);
    EXPECT_EQ(RenderPipeline::lastFrameStats().cameras, 1);
    (void)cam;
}

// Four steps give only three calls, since a listener hears changes and not states. The first frame
// reports true, the move to x = 100 reports false, the third step changes nothing and stays
// silent, and the move back reports true.
TEST_F(NullBackend, VisibilityListenersHearChanges) {
    auto* sr = GameObject::create("s")->addComponent<SpriteRenderer>();
    sr->setSprite(solidSprite(Color::white(), 8, 8, 8));
    GameObject::create("cam")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
    std::vector<bool> heard;
    sr->addVisibilityListener([&](bool v) { heard.push_back(v); });
    Engine::step(0.016f);
    sr->transform().setPosition({100, 0, 0});
    Engine::step(0.016f);
    Engine::step(0.016f);
    sr->transform().setPosition({0, 0, 0});
    Engine::step(0.016f);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

TEST_F(NullBackend, ScreenAndCapturesWithoutGL) {
    EXPECT_EQ(Screen::width(), 160);
    EXPECT_TRUE(Screen::setResolution(640, 360, false));
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_FALSE(Screen::setResolution(0, 360, false));
    EXPECT_FALSE(Screen::resolutions().empty());
    bool failed = false;
    // The request is carried out during the next step, so the result is checked only after it.
    // `failed` starts as false and can become true only if the callback ran and reported an error.
    ScreenCapture::captureScreenshot("/nonexistent/x.png", [&](bool ok, const std::string&) { failed = !ok; });
    Engine::step(0.016f);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ScreenCapture::captureScreenshotAsTexture(), nullptr);
}

TEST(Particles, SameSeedSameRunAndBurstsCount) {
    Engine::reset();
    auto run = [](uint32_t seed) {
        auto* ps = GameObject::create("p")->addComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->setSeed(seed);
        ps->rateOverTime = 0;
        // The speed range and the full circle of directions make the positions depend on random
        // draws. With a fixed speed and direction, different seeds could give equal results.
        ps->startSpeed = {1, 3};
        ps->shapeAngle = 360;
        // Four particles are released at 0.1 s, for 2 cycles 0.2 s apart, so the second lot comes
        // at 0.3 s. The three calls to `simulate` stop at 0.05, 0.15 and 0.35 s, giving 0, 4 and 8
        // particles.
        ps->bursts = {{0.1f, 4, 2, 0.2f}};
        ps->play();
        ps->simulate(0.05f);
        int before = ps->particleCount();
        ps->simulate(0.1f);   // t = 0.15: first cycle
        int afterFirst = ps->particleCount();
        ps->simulate(0.2f);   // t = 0.35: second cycle
        std::vector<Vec3> pos;
        for (auto& p : ps->particles()) pos.push_back(p.position);
        EXPECT_EQ(before, 0);
        EXPECT_EQ(afterFirst, 4);
        EXPECT_EQ(ps->particleCount(), 8);
        return pos;
    };
    // The second run follows the first in the same engine, so equal positions also show that the
    // systems do not draw from one shared random sequence.
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    Engine::reset();
}

TEST(Particles, LifetimeStopAndClear) {
    Engine::reset();
    auto* ps = GameObject::create("p")->addComponent<ParticleSystem>();
    ps->rateOverTime = 80;
    ps->startLifetime = 0.5f;
    // 80 per second for 0.125 s gives exactly 10.
    ps->simulate(0.125f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->stop();
    // The oldest particle is now at most 0.425 s old, below the lifetime of 0.5, so all 10 remain.
    // After the next 0.3 s even the youngest is at least 0.6 s old, and none is left.
    ps->simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 10) << "stopping ends emission, not the particles";
    ps->simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->play();
    ps->simulate(0.1f);
    // Passing true also removes the living particles at once, where the plain `stop()` above let
    // them run out.
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
    Engine::reset();
}
