// What the frame loop's start, update and late-update passes promise when
// components change under them: who runs this frame, who waits for the next,
// and in which order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"

using namespace zt::platform;

namespace {

std::vector<std::string> log_;

// Records its calls; a test gives it work to do from inside a pass.
struct Probe : Component {
    std::string id;
    std::function<void()> onStart, onUpdate, onLate;
    void awake() override { log_.push_back(id + ".awake"); }
    void onEnable() override { log_.push_back(id + ".enable"); }
    void onDisable() override { log_.push_back(id + ".disable"); }
    void onDestroy() override { log_.push_back(id + ".destroy"); }
    void start() override {
        log_.push_back(id + ".start");
        if (onStart) onStart();
    }
    void update() override {
        log_.push_back(id + ".update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override {
        log_.push_back(id + ".late");
        if (onLate) onLate();
    }
};

// Does no per-frame work at all.
struct Idle : Component {};

// Updates every frame but has nothing to do at its start.
struct UpdateOnly : Component {
    std::string id;
    std::function<void()> onUpdate;
    void update() override {
        log_.push_back(id + ".update");
        if (onUpdate) onUpdate();
    }
};

struct FramePasses : ::testing::Test {
    void SetUp() override {
        Engine::reset();
        log_.clear();
    }
    void TearDown() override { Engine::reset(); }
    static Probe* probe(const std::string& id, Transform* parent = nullptr) {
        auto* p = GameObject::create(id, parent)->addComponent<Probe>();
        p->id = id;
        return p;
    }
    // One frame's log, without the wake calls made while setting up.
    static std::vector<std::string> frame() {
        log_.clear();
        Engine::step(0.016f);
        return log_;
    }
    using Log = std::vector<std::string>;
};

TEST_F(FramePasses, EveryStartRunsBeforeAnyUpdateAndOnlyOnce) {
    probe("a");
    probe("b");
    EXPECT_EQ(frame(), (Log{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
    EXPECT_EQ(frame(), (Log{"a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(FramePasses, ComponentAddedDuringAPassWaitsForTheNextFrame) {
    for (const char* pass : {"start", "update", "late"}) {
        SCOPED_TRACE(pass);
        Engine::reset();
        Probe* a = probe("a");
        probe("b");
        std::function<void()> add = [a] {
            auto* n = a->gameObject()->addComponent<Probe>();
            n->id = "n";
        };
        if (std::string(pass) == "start") a->onStart = add;
        if (std::string(pass) == "update") a->onUpdate = add;
        if (std::string(pass) == "late") a->onLate = add;
        Log first = frame();
        a->onStart = a->onUpdate = a->onLate = nullptr;
        for (const std::string& e : first)
            EXPECT_TRUE(e == "n.awake" || e == "n.enable" || e.rfind("n.", 0) != 0) << e;
        EXPECT_EQ(frame(), (Log{"n.start", "a.update", "n.update", "b.update", "a.late", "n.late", "b.late"}))
            << "the new component runs in its object's place";
    }
}

TEST_F(FramePasses, DestroyDuringUpdateSkipsTheRestOfTheFrameAndLandsAtItsEnd) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    frame();
    Handle<Probe> hb(b);
    a->onUpdate = [b] { GameObject::destroy(b->gameObject()); };
    a->onLate = [&hb] { EXPECT_TRUE(hb) << "still there until the frame ends"; };
    EXPECT_EQ(frame(), (Log{"a.update", "a.late", "b.disable", "b.destroy"}));
    EXPECT_FALSE(hb);
    a->onUpdate = a->onLate = nullptr;
    EXPECT_EQ(frame(), (Log{"a.update", "a.late"}));
}

TEST_F(FramePasses, DestroyImmediateDuringUpdateIsGoneAtOnce) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    frame();
    Handle<Probe> hb(b);
    a->onUpdate = [&] {
        GameObject::destroyImmediate(b);
        EXPECT_FALSE(hb);
        GameObject::destroyImmediate(c->gameObject());
    };
    EXPECT_EQ(frame(), (Log{"a.update", "b.disable", "b.destroy", "c.disable", "c.destroy", "a.late"}));
    EXPECT_EQ(GameObject::find("c"), nullptr);
    EXPECT_NE(GameObject::find("b"), nullptr) << "only the component went";
}

// A queued destroy whose target went at once in between (outside a frame, so
// its memory is already freed) is dropped, and nothing hears of it twice.
TEST_F(FramePasses, QueuedDestroyOfSomethingAlreadyGoneIsDropped) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    log_.clear();
    GameObject::destroy(a);
    GameObject::destroy(b->gameObject());
    GameObject::destroyImmediate(a->gameObject());
    GameObject::destroyImmediate(b->gameObject());
    EXPECT_EQ(log_, (Log{"a.disable", "a.destroy", "b.disable", "b.destroy"}));
    EXPECT_EQ(frame(), (Log{}));
}

TEST_F(FramePasses, ComponentDestroyedInItsOwnUpdateStillLeavesTheOthers) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    frame();
    a->onUpdate = [a] { GameObject::destroy(a); };
    EXPECT_EQ(frame(), (Log{"a.update", "b.update", "b.late", "a.disable", "a.destroy"}));
    (void)b;
}

// Switching a later component (or its parent) on or off from an earlier one's
// update acts in the same pass; switching an earlier one waits for the next frame.
TEST_F(FramePasses, ActivationAndEnablingDuringUpdate) {
    struct Case {
        const char* name;
        bool targetFirst;  // target created before the switcher
        bool viaParent;    // toggle the parent object instead of the component
        bool on;           // switch on (target starts off) or off
        Log want;
    };
    const std::vector<Case> cases = {
        {"enable later", false, false, true, {"s.update", "t.enable", "t.update", "s.late", "t.late"}},
        {"disable later", false, false, false, {"s.update", "t.disable", "s.late"}},
        {"activate later parent", false, true, true, {"s.update", "t.enable", "t.update", "s.late", "t.late"}},
        {"deactivate later parent", false, true, false, {"s.update", "t.disable", "s.late"}},
        {"enable earlier", true, false, true, {"s.update", "t.enable", "t.late", "s.late"}},
        {"activate earlier parent", true, true, true, {"s.update", "t.enable", "t.late", "s.late"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Engine::reset();
        GameObject* parent = nullptr;
        Probe* t = nullptr;
        auto makeTarget = [&] {
            parent = GameObject::create("p");
            t = probe("t", &parent->transform());
        };
        if (k.targetFirst) makeTarget();
        Probe* s = probe("s");
        if (!k.targetFirst) makeTarget();
        frame();  // both started
        if (k.on) {
            if (k.viaParent) parent->setActive(false);
            else t->setEnabled(false);
        }
        s->onUpdate = [&] {
            if (k.viaParent) parent->setActive(k.on);
            else t->setEnabled(k.on);
        };
        EXPECT_EQ(frame(), k.want);
        s->onUpdate = nullptr;
        Log next = k.on ? (k.targetFirst ? Log{"t.update", "s.update", "t.late", "s.late"}
                                         : Log{"s.update", "t.update", "s.late", "t.late"})
                        : Log{"s.update", "s.late"};
        EXPECT_EQ(frame(), next);
    }
}

TEST_F(FramePasses, ActivatedDuringUpdateNeverStartedWaitsToStart) {
    Probe* s = probe("s");
    GameObject* parent = GameObject::create("p");
    parent->setActive(false);
    probe("t", &parent->transform());
    frame();
    s->onUpdate = [&] { parent->setActive(true); };
    EXPECT_EQ(frame(), (Log{"s.update", "t.awake", "t.enable", "s.late"}));
    s->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Log{"t.start", "s.update", "t.update", "s.late", "t.late"}));
}

TEST_F(FramePasses, ActivatedDuringStartIsStartedInTheSamePassWhenLater) {
    GameObject* parent = GameObject::create("p");
    parent->setActive(false);
    Probe* s = probe("s");
    s->onStart = [&] { parent->setActive(true); };
    probe("t", &parent->transform());  // created after s, so later in the passes
    EXPECT_EQ(frame(), (Log{"s.start", "t.awake", "t.enable", "t.start", "s.update", "t.update", "s.late", "t.late"}));
}

// Several joining one pass out of order: those ahead of the running one run
// in the frame order, one switched off again before its turn is skipped, and
// one behind waits for the next frame.
TEST_F(FramePasses, SeveralActivatedDuringStartRunInOrderOrWait) {
    auto hidden = [](const std::string& id) {
        GameObject* parent = GameObject::create("p" + id);
        parent->setActive(false);
        return std::pair{parent, probe(id, &parent->transform())};
    };
    auto [pa, a] = hidden("a");
    Probe* s = probe("s");
    auto [pb, b] = hidden("b");
    auto [pc, c] = hidden("c");
    auto [pd, d] = hidden("d");
    s->onStart = [&] {
        for (GameObject* p : {pd, pc, pb, pa}) p->setActive(true);
    };
    b->onStart = [&] { pc->setActive(false); };
    EXPECT_EQ(frame(), (Log{"s.start", "d.awake", "d.enable", "c.awake", "c.enable", "b.awake", "b.enable", "a.awake",
                            "a.enable", "b.start", "c.disable", "d.start", "s.update", "b.update", "d.update",
                            "s.late", "b.late", "d.late"}));
    EXPECT_EQ(frame(), (Log{"a.start", "a.update", "s.update", "b.update", "d.update", "a.late", "s.late", "b.late",
                            "d.late"}));
}

TEST_F(FramePasses, NotUpdatingSkipsUpdateAndLateUpdateUntilSwitchedBack) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    frame();
    b->setUpdating(false);
    EXPECT_EQ(frame(), (Log{"a.update", "a.late"}));
    a->onUpdate = [b] { b->setUpdating(true); };
    EXPECT_EQ(frame(), (Log{"a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(FramePasses, DisabledBeforeStartStartsWhenEnabled) {
    Probe* a = probe("a");
    a->setEnabled(false);
    EXPECT_EQ(frame(), (Log{}));
    a->setEnabled(true);
    EXPECT_EQ(frame(), (Log{"a.start", "a.update", "a.late"}));
}

// Order is scene load order, then the order objects joined their scene, then
// the order components were added to their object; survivors come last.
TEST_F(FramePasses, OrderFollowsScenesThenObjectsThenComponents) {
    SceneManager::registerScene("one", [](Scene&) {
        probe("x");
        probe("y");
    });
    SceneManager::registerScene("two", [](Scene&) { probe("z"); });
    SceneManager::loadSceneNow("one");
    Probe* keep = probe("k");
    keep->gameObject()->dontDestroyOnLoad();
    SceneManager::loadSceneNow("two", LoadMode::Additive);
    auto* late = GameObject::find("x")->addComponent<Probe>();
    late->id = "x2";
    frame();
    EXPECT_EQ(frame(), (Log{"x.update", "x2.update", "y.update", "z.update", "k.update", "x.late", "x2.late",
                            "y.late", "z.late", "k.late"}));
}

TEST_F(FramePasses, ComponentsWithoutPerFrameWorkStayOutOfThePasses) {
    for (int i = 0; i < 3; ++i) GameObject::create("idle")->addComponent<Idle>();
    Probe* a = probe("a");
    frame();
    EXPECT_EQ(Engine::passSizes().update, 1u);
    EXPECT_EQ(Engine::passSizes().lateUpdate, 1u);
    EXPECT_EQ(Engine::passSizes().start, 0u);
    a->setUpdating(false);
    EXPECT_EQ(Engine::passSizes().update, 0u);
}

// Without a start of its own a component updates from the same frame as one
// with a start: from its first frame when made before it, from the next when
// made during an update.
TEST_F(FramePasses, AComponentWithoutAStartUpdatesWhenOneWithAStartWould) {
    auto* u = GameObject::create("u")->addComponent<UpdateOnly>();
    u->id = "u";
    Probe* a = probe("a");
    a->onUpdate = [] {
        auto* v = GameObject::create("v")->addComponent<UpdateOnly>();
        v->id = "v";
    };
#if defined(__GNUC__) && !defined(__clang__)
    EXPECT_EQ(Engine::passSizes().start, 1u);  // only the probe has a start to call
#endif
    EXPECT_EQ(frame(), (Log{"a.start", "u.update", "a.update", "a.late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Log{"u.update", "a.update", "v.update", "a.late"}));
}

// A builder can run the starts of what it made at once: each runs once, and
// the start pass passes it by; what is disabled or already started is left.
TEST_F(FramePasses, StartNowRunsAWaitingStartOnceAndThePassSkipsIt) {
    Probe* a = probe("a");
    Probe* off = probe("off");
    off->setEnabled(false);
    log_.clear();
    EXPECT_TRUE(Engine::startNow(a));
    EXPECT_FALSE(Engine::startNow(a));
    EXPECT_FALSE(Engine::startNow(off));
    EXPECT_EQ(log_, (Log{"a.start"}));
    EXPECT_EQ(frame(), (Log{"a.update", "a.late"}));
    off->setEnabled(true);
    EXPECT_EQ(frame(), (Log{"off.start", "a.update", "off.update", "a.late", "off.late"}));
}

}  // namespace
