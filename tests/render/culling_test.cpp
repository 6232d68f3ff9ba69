// Culling through the spatial index: what a camera sees follows every way a
// renderer can move or change, and the null display culls without drawing.
#include <functional>
#include <random>

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_index.h"
#include "platform/render/sprite_renderer.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

namespace {

// Counts what the pipeline asks it to draw.
struct CountingSprite : SpriteRenderer {
    int emits = 0;
    void emit(DrawList& out, const RenderView& view) override {
        // Counts first, then draws as the base does, so counting doesn't change the output.
        ++emits;
        SpriteRenderer::emit(out, view);
    }
};

struct Culling : NullFixture {
    Camera* cam = nullptr;
    void SetUp() override {
        NullFixture::SetUp();
        auto* go = GameObject::create("cam");
        go->transform().setPosition({0, 0, -10});
        cam = go->addComponent<Camera>();  // sees about 8.9 x 5 units around the origin
    }
};

// Each case starts from a sprite seen in one frame, makes a single change and looks again after
// the next frame, so a stale index entry shows up as a wrong answer.
TEST_F(Culling, VisibilityFollowsEveryChange) {
    auto sprite = solidSprite(Color::white(), 8, 8, 8);  // one unit square
    struct Case {
        const char* what;
        std::function<void(SpriteRenderer&, GameObject& parent)> change;
        bool visible;
    };
    const std::vector<Case> cases = {
        {"as made", [](SpriteRenderer&, GameObject&) {}, true},
        {"parent moves it away", [](SpriteRenderer&, GameObject& p) { p.transform().setPosition({40, 0, 0}); }, false},
        {"grandparent turn brings it back",
         [](SpriteRenderer&, GameObject& p) {
             // The parent keeps its world position when attached, so it sits 20 units right of g.
             // Turning g by 180 degrees swings it to 20 - 20 = 0, back in view, though neither the
             // parent nor the sprite was moved directly.
             p.transform().setPosition({40, 0, 0});
             GameObject* g = GameObject::create("g");
             g->transform().setPosition({20, 0, 0});
             p.transform().setParent(&g->transform(), true);
             g->transform().setEulerAngles({0, 0, 180});
         },
         true},
        {"no sprite", [](SpriteRenderer& r, GameObject&) { r.setSprite(nullptr); }, false},
        {"fully clear", [](SpriteRenderer& r, GameObject&) { r.setColor({1, 1, 1, 0}); }, false},
        {"disabled", [](SpriteRenderer& r, GameObject&) { r.setEnabled(false); }, false},
        {"inactive parent", [](SpriteRenderer&, GameObject& p) { p.setActive(false); }, false},
        {"layer the camera skips", [](SpriteRenderer& r, GameObject&) { r.gameObject()->setLayer(5); }, false},
        {"a size that reaches into view",
         [](SpriteRenderer& r, GameObject& p) {
             // At x = 12 a unit square is beyond the view's right edge near 8.9. Widened to 20
             // units around that point, it reaches from 2 to 22 and overlaps the view.
             p.transform().setPosition({12, 0, 0});
             r.setDrawMode(SpriteDrawMode::Sliced);
             r.setSize({20, 1});
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject* parent = GameObject::create("parent");
        auto* r = GameObject::create("r", &parent->transform())->addComponent<SpriteRenderer>();
        r->setSprite(sprite);
        // Clears only bit 5, so the layer case hides the sprite while the others are unaffected.
        cam->setCullingMask(~(1u << 5));
        Engine::step(0.016f);
        // Proves the sprite was visible before the change; otherwise the cases expecting false
        // could pass for the wrong reason.
        ASSERT_TRUE(r->isVisible());
        k.change(*r, *parent);
        Engine::step(0.016f);
        EXPECT_EQ(r->isVisible(), k.visible);
        // Destroys from the root, because in the grandparent case the parent hangs below g, which
        // would otherwise be left behind. The step after it lets the removal finish before the
        // next case.
        GameObject::destroy(parent->transform().root()->gameObject());
        Engine::step(0.016f);
    }
}

TEST_F(Culling, SpriteSetLaterJoinsTheIndex) {
    auto* r = GameObject::create("r")->addComponent<SpriteRenderer>();
    Engine::step(0.016f);
    EXPECT_FALSE(r->isVisible()) << "nothing to draw";
    // A renderer with nothing to draw isn't filed at all, so setting the sprite must add it to the
    // index, not just refresh an entry.
    EXPECT_EQ(RenderIndex::filedCount(), 0u);
    r->setSprite(solidSprite(Color::white(), 8, 8, 8));
    Engine::step(0.016f);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(RenderIndex::filedCount(), 1u);
}

// A level can scale or offset a decoration by two billion: the index must
// file it without overflowing and still cull it by its real bounds.
TEST_F(Culling, HugeAndFarBoundsAreFiledSafely) {
    struct Case {
        const char* what;
        Vec3 position, scale;
        bool visible;
    } cases[] = {
        {"scaled by 2^31 over the view", {0, 0, 0}, {2147483647.f, 2147483647.f, 1}, true},
        {"at 2^31 units", {2147483647.f, 2147483647.f, 0}, {1, 1, 1}, false},
        {"at -1e30 units", {-1e30f, 1e30f, 0}, {1, 1, 1}, false},
    };
    // As a float, 2147483647 rounds to 2^31, one more than a 32-bit int can hold, so a plain
    // conversion of these bounds to integer cells would overflow.
    for (const auto& c : cases) {
        auto* go = GameObject::create("r");
        go->transform().setPosition(c.position);
        go->transform().setLocalScale(c.scale);
        auto* r = go->addComponent<SpriteRenderer>();
        r->setSprite(solidSprite(Color::white(), 8, 8, 8));
        Engine::step(0.016f);
        EXPECT_EQ(r->isVisible(), c.visible) << c.what;
        // Removed at once, so that the object covering the whole view isn't there for the next
        // case.
        GameObject::destroyImmediate(go);
    }
}

TEST_F(Culling, NullDisplayCullsButBuildsNoDrawList) {
    auto* r = GameObject::create("r")->addComponent<CountingSprite>();
    r->setSprite(solidSprite(Color::white(), 8, 8, 8));
    // Several frames, so that a draw list built only after the first one would be noticed too.
    for (int i = 0; i < 3; ++i) Engine::step(0.016f);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->emits, 0);
    // The count comes from culling: it is 1 although emit was never called.
    EXPECT_EQ(RenderPipeline::lastFrameStats().renderersDrawn, 1);
}

TEST_F(Culling, UntrackedRenderersAreStillTestedEachFrame) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    auto* m = GameObject::create("m")->addComponent<MeshRenderer>();
    m->setMesh(mesh);
    Engine::step(0.016f);
    EXPECT_TRUE(m->isVisible());
    // The triangle now spans x from 50 to 51, well outside the view. Only a fresh look at the
    // mesh's bounds each frame can tell.
    for (auto& v : mesh->vertices) v.x += 50;  // changed in place: no setter hears it
    Engine::step(0.016f);
    EXPECT_FALSE(m->isVisible());
    // The vertices go back into view as the triangles go, so only the lack of triangles can hide
    // the mesh now.
    mesh->triangles.clear();
    for (auto& v : mesh->vertices) v.x -= 50;
    Engine::step(0.016f);
    EXPECT_FALSE(m->isVisible()) << "an empty mesh draws nothing";
}

// The index against a test of every renderer, over random moves and changes.
TEST_F(Culling, IndexAgreesWithTestingEveryRenderer) {
    auto sprite = solidSprite(Color::white(), 8, 8, 8);
    // The fixed seed repeats the same sequence of changes, so a failing round can be run again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-60, 60), size(0.2f, 30);
    std::vector<GameObject*> parents;
    std::vector<SpriteRenderer*> all;
    for (int i = 0; i < 40; ++i) parents.push_back(GameObject::create("p"));
    for (int i = 0; i < 600; ++i) {
        // Spreads 600 sprites over 40 parents, 15 each, so one parent's move or turn shifts 15
        // filed entries at once.
        auto* r = GameObject::create("r", &parents[size_t(i) % parents.size()]->transform())
                      ->addComponent<SpriteRenderer>();
        r->setSprite(sprite);
        r->transform().setLocalPosition({pos(rng), pos(rng), 0});
        all.push_back(r);
    }
    std::vector<Renderer*> found;
    for (int round = 0; round < 30; ++round) {
        // Twenty changes pile up before each query and no engine step runs between, so the query
        // itself must take account of pending changes.
        for (int k = 0; k < 20; ++k) {
            switch (rng() % 4) {
                case 0: parents[rng() % parents.size()]->transform().setPosition({pos(rng), pos(rng), 0}); break;
                case 1: all[rng() % all.size()]->transform().setLocalPosition({pos(rng), pos(rng), 0}); break;
                case 2: {
                    auto* r = all[rng() % all.size()];
                    r->setDrawMode(SpriteDrawMode::Sliced);
                    r->setSize({size(rng), size(rng)});
                    break;
                }
                // Reuses the position range as an angle, from -60 to 60 degrees; the turn moves
                // the children as well as rotating them.
                default: parents[rng() % parents.size()]->transform().setEulerAngles({0, 0, pos(rng)});
            }
        }
        Bounds view;
        view.encapsulate(Vec3{pos(rng), pos(rng), 0});
        view.encapsulate(Vec3{pos(rng), pos(rng), 0});
        // found is reused between rounds, so the query must replace its contents, not add to them.
        RenderIndex::query(view, found);
        std::vector<Renderer*> want;
        for (SpriteRenderer* r : all)
            if (r->bounds().intersects2D(view)) want.push_back(r);
        // The index promises no order, so both lists are sorted by address. Comparing whole lists
        // also catches a renderer reported twice.
        std::sort(found.begin(), found.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want) << "round " << round;
    }
}

}  // namespace
