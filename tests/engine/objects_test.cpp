// Scene objects, components and their lifecycle across scene loads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace zt::platform;

namespace {

// Checks when objects wake, start, update and die, how handles and lookups follow them, and how
// transforms and time are derived. Recorder components append their calls to this shared log,
// which the fixture empties before each of its tests, and the tests compare it with the expected
// order. Scenes A and B each hold one Recorder and serve as the loads to switch between. Queued
// loads and destroys need an Engine::step to take effect, while the Now and Immediate forms act
// within the call.
std::vector<std::string> events;

struct Recorder : Component {
    std::string id;
    int updates = 0;
    void awake() override { events.push_back(id + ".awake"); }
    void onEnable() override { events.push_back(id + ".enable"); }
    void start() override { events.push_back(id + ".start"); }
    // Logs the first update alone, so a test may step further without lengthening its expected
    // log; updates keeps the full count.
    void update() override { ++updates; if (updates == 1) events.push_back(id + ".update"); }
    void onDisable() override { events.push_back(id + ".disable"); }
    void onDestroy() override { events.push_back(id + ".destroy"); }
};

struct Fixture : ::testing::Test {
    void SetUp() override {
        Engine::reset();
        // Cleared after the reset, so calls logged while leftover objects are torn down do not
        // reach the test.
        events.clear();
        SceneManager::registerScene("A", [](Scene&) {
            auto* r = GameObject::create("a")->addComponent<Recorder>();
            r->id = "A";  // set before awake: the builder runs inside a build scope
        });
        SceneManager::registerScene("B", [](Scene&) {
            GameObject::create("b")->addComponent<Recorder>()->id = "B";
        });
    }
    void TearDown() override { Engine::reset(); }
};

TEST_F(Fixture, LifecycleOrderAcrossSingleLoad) {
    ASSERT_TRUE(SceneManager::loadScene("A"));
    EXPECT_TRUE(events.empty()) << "a load applies at the start of the next frame";
    Engine::step(0.016f);
    // The old scene goes first at the next step: A is disabled and destroyed before B wakes. B
    // then gets its start and first update within that same step.
    SceneManager::loadScene("B");
    Engine::step(0.016f);
    std::vector<std::string> want = {"A.awake", "A.enable", "A.start", "A.update", "A.disable",
                                     "A.destroy", "B.awake", "B.enable", "B.start", "B.update"};
    EXPECT_EQ(events, want);
    ASSERT_EQ(SceneManager::loadedScenes().size(), 1u);
    EXPECT_EQ(SceneManager::activeScene()->name(), "B");
    EXPECT_EQ(GameObject::find("a"), nullptr);
}

TEST_F(Fixture, AdditiveLoadKeepsOrderAndPersistentObjectsSurvive) {
    SceneManager::loadSceneNow("A");
    GameObject* keep = GameObject::create("keeper");
    // Created outside a builder, the keeper would belong to the active scene A and go with it;
    // this call takes it out of A.
    keep->dontDestroyOnLoad();
    Handle<GameObject> h(keep);
    SceneManager::loadScene("B", LoadMode::Additive);
    Engine::step(0.016f);
    auto scenes = SceneManager::loadedScenes();
    // The surviving object's home is not counted as a loaded scene.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "A");
    EXPECT_EQ(scenes[1]->name(), "B");
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::activeScene()->name(), "A");
    // A single load replaces everything loaded, here A and also the B that is already there, so a
    // fresh B is built.
    SceneManager::loadScene("B");
    Engine::step(0.016f);
    EXPECT_TRUE(h);
    EXPECT_EQ(GameObject::find("keeper"), keep);
    SceneManager::reloadActiveScene();
    Engine::step(0.016f);
    EXPECT_TRUE(h);
    EXPECT_EQ(SceneManager::loadedScenes().size(), 1u);
}

TEST_F(Fixture, HandlesReadEmptyAfterDestroy) {
    SceneManager::loadSceneNow("A");
    GameObject* parent = GameObject::create("p");
    GameObject* child = GameObject::create("c", &parent->transform());
    auto* comp = child->addComponent<Recorder>();
    Handle<GameObject> hp(parent), hc(child);
    Handle<Recorder> hr(comp);
    // A handle to a derived type converts to one of its base, and both have to read empty once the
    // component is gone.
    Handle<Component> hbase(hr);
    GameObject::destroy(parent);
    EXPECT_TRUE(hp) << "destroy takes effect at the end of the frame";
    EXPECT_EQ(GameObject::find("p"), nullptr) << "but lookups already skip it";
    Engine::step(0.016f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc) << "children go with their parent";
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hbase);

    GameObject* g = GameObject::create("now");
    auto* r = g->addComponent<Recorder>();
    Handle<Recorder> hn(r);
    // Given a component, the destroy takes that component alone, so g can still be asked for it
    // afterwards.
    GameObject::destroyImmediate(r);
    EXPECT_FALSE(hn);
    EXPECT_EQ(g->getComponent<Recorder>(), nullptr);
}

TEST_F(Fixture, InactiveObjectsWaitToWakeAndDisableTheirSubtree) {
    SceneManager::loadSceneNow("A");
    // Drops the wake calls of scene A's own Recorder, leaving the log to C.
    events.clear();
    GameObject* p = GameObject::create("p");
    GameObject* c = GameObject::create("c", &p->transform());
    p->setActive(false);
    // The object itself is active but its parent is not, which is enough to hold back awake. The
    // id is therefore set in time for the first logged call.
    c->addComponent<Recorder>()->id = "C";
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GameObject::find("c"), nullptr);
    EXPECT_NE(p->transform().find("c"), nullptr) << "child lookup finds inactive children";
    p->setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"C.awake", "C.enable"}));
    p->setActive(false);
    EXPECT_EQ(events.back(), "C.disable");
    Engine::step(0.016f);
    // C was awake only between frames and its parent is off again at the step, so no update
    // reaches it.
    EXPECT_EQ(c->getComponent<Recorder>()->updates, 0);
}

TEST_F(Fixture, FindByTypeTagAndTemplates) {
    SceneManager::loadSceneNow("A");
    Templates::registerTemplate("thing", [](Transform* parent) {
        GameObject* g = GameObject::create("thing", parent);
        g->setTag("Beat");
        g->addComponent<Recorder>()->id = "T";
        return g;
    });
    GameObject* holder = GameObject::create("holder");
    GameObject* t = Templates::instantiate("thing", &holder->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform().parent(), &holder->transform());
    EXPECT_EQ(GameObject::findWithTag("Beat"), t);
    auto all = GameObject::findObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    // Results come in creation order: A was built with the scene, T by the template afterwards.
    EXPECT_EQ(all[0]->id, "A");
    all[0]->setEnabled(false);
    EXPECT_EQ(GameObject::findObjectOfType<Recorder>()->id, "T") << "disabled components are not found";
    EXPECT_EQ(Templates::instantiate("missing"), nullptr);
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocal) {
    Engine::reset();
    GameObject* a = GameObject::create("a");
    a->transform().setPosition({10, 0, 0});
    a->transform().setLocalEulerAngles({0, 0, 90});
    a->transform().setLocalScale({2, 2, 1});
    GameObject* b = GameObject::create("b");
    b->transform().setPosition({12, 0, 0});
    b->transform().setParent(&a->transform(), true);
    Vec3 wp = b->transform().position();
    EXPECT_NEAR(wp.x, 12, 1e-4);
    EXPECT_NEAR(wp.y, 0, 1e-4);
    Vec3 lp = b->transform().localPosition();
    EXPECT_NEAR(lp.x, 0, 1e-4);
    // The world offset from a is (2, 0). Turning it back by 90 degrees gives (0, -2), and dividing
    // by the scale of 2 gives (0, -1).
    EXPECT_NEAR(lp.y, -1, 1e-4);  // 2 units right of a, seen in a's rotated, scaled frame
    GameObject* c = GameObject::create("c");
    c->transform().setLocalPosition({1, 0, 0});
    // With false the local position (1, 0) is kept and the world position changes: scaled to (2,
    // 0), turned to (0, 2), then moved by a's (10, 0), it lands on (10, 2).
    c->transform().setParent(&a->transform(), false);
    Vec3 cw = c->transform().position();
    EXPECT_NEAR(cw.x, 10, 1e-4);
    EXPECT_NEAR(cw.y, 2, 1e-4);
    EXPECT_NEAR(c->transform().eulerAngles().z, 90, 1e-3);
    // c is already a child of a, so accepting this would make a its own ancestor; the call leaves
    // a as a root.
    a->transform().setParent(&c->transform());  // a cycle is refused
    EXPECT_EQ(a->transform().parent(), nullptr);
    Engine::reset();
}

TEST(Time, ScaleAffectsOnlyScaledTime) {
    Engine::reset();
    Time::setTimeScale(0.5f);
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::setTimeScale(0);
    Engine::step(0.1f);
    // The first step added 0.1 * 0.5 = 0.05 and the second 0.1 * 0 = 0, while unscaled time took
    // the full 0.1 twice. The frame count goes up even when scaled time stands still.
    EXPECT_NEAR(Time::time(), 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);
    EXPECT_EQ(Time::frameCount(), 2);
    Engine::reset();
}

}  // namespace

namespace {
struct CountingWatcher : TransformWatcher {
    int heard = 0;
    void worldPoseChanged() override { ++heard; }
};
// World pose computed from scratch, as the cache must give it.
Vec3 worldFromScratch(const Transform& t) {
    Mat4 m = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // Each parent's matrix is multiplied on the left, so a point passes through the object's own
    // transform first and the root's last.
    for (const Transform* p = t.parent(); p; p = p->parent())
        m = Mat4::trs(p->localPosition(), p->localRotation(), p->localScale()) * m;
    // The local origin carried through the whole chain is the world position; rotation and scale
    // are not compared.
    return m.transformPoint({0, 0, 0});
}
}  // namespace

TEST(Transform, CachedWorldPoseFollowsEveryChangeAbove) {
    Engine::reset();
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b", &a->transform());
    GameObject* c = GameObject::create("c", &b->transform());
    GameObject* other = GameObject::create("other");
    other->transform().setPosition({-3, 4, 0});
    c->transform().setLocalPosition({1, 0, 0});
    CountingWatcher w;
    c->transform().addWatcher(&w);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another. c starts at (1, 0) and goes to (3, 3), (2, 4), (2, 5), (0,
    // 3), (-3, 5) and (-2, 6), so an order change alters every later position.
    const std::vector<Step> steps = {
        {"move the root", [&] { a->transform().setPosition({2, 3, 0}); }},
        {"turn the middle", [&] { b->transform().setLocalEulerAngles({0, 0, 90}); }},
        {"scale the root", [&] { a->transform().setLocalScale({2, 2, 1}); }},
        {"move itself", [&] { c->transform().setLocalPosition({0, 1, 0}); }},
        {"new parent", [&] { c->transform().setParent(&other->transform(), false); }},
        {"move the new parent", [&] { other->transform().translate({1, 1, 0}); }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        // Reading the position before the change fills the cache, so a change that failed to
        // invalidate it would show up as a stale value below.
        Vec3 before = c->transform().position();
        steps[i].change();
        Vec3 now = c->transform().position(), want = worldFromScratch(c->transform());
        EXPECT_NEAR(now.x, want.x, 1e-4f);
        EXPECT_NEAR(now.y, want.y, 1e-4f);
        EXPECT_EQ(w.heard, int(i) + 1) << "heard once per change";
        // Guards the test itself: a step that left c in place would match even with a stale cache.
        EXPECT_TRUE(std::fabs(now.x - before.x) + std::fabs(now.y - before.y) > 1e-4f);
    }
    b->transform().setLocalPosition({5, 5, 0});
    EXPECT_EQ(w.heard, int(steps.size())) << "its old parent no longer moves it";
    // The watcher is a local of this test, so it is taken off while both it and c still exist.
    c->transform().removeWatcher(&w);
    Engine::reset();
}

// Destroys leave gaps that the scene's list later closes: what remains keeps
// its order for lookups, root lists and sibling indices, and moving an object
// between scenes still works after many destroys.
TEST_F(Fixture, ManyDestroysKeepTheOrderOfWhatRemains) {
    SceneManager::loadSceneNow("A");
    std::vector<GameObject*> made;
    for (int i = 0; i < 300; ++i) made.push_back(GameObject::create("o" + std::to_string(i)));
    GameObject::create("dup");
    GameObject* laterDup = GameObject::create("dup");
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) GameObject::destroyImmediate(made[i]);  // 200 gaps: the list closes up
    // Takes the multiples of three, whose pointers are still valid because the loop above spared
    // them. These 100 go through the queue and leave at the end of the step, so both ways of
    // destroying are covered.
    for (int i = 0; i < 300; i += 3) GameObject::destroy(made[i]);
    Engine::step(0.016f);
    GameObject* keep = GameObject::create("last");

    std::vector<std::string> roots;
    for (GameObject* g : SceneManager::activeScene()->rootObjects()) roots.push_back(g->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"a", "dup", "dup", "last"}));
    EXPECT_NE(GameObject::find("dup"), laterDup) << "the first of two names is found";
    // The index counts the remaining roots a, dup and dup, not the 300 places that were emptied
    // before it.
    EXPECT_EQ(keep->transform().siblingIndex(), 3);
    // Moves the object out of a scene whose list has just been closed up; loading B then removes
    // both dups and leaves this one.
    keep->dontDestroyOnLoad();
    SceneManager::loadSceneNow("B");
    EXPECT_EQ(GameObject::find("last"), keep);
    EXPECT_EQ(GameObject::find("dup"), nullptr);
}
