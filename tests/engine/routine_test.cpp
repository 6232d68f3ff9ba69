// Routines on scaled and unscaled time, nesting, and stopping with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

using namespace zt::platform;

namespace {

// Starts coroutines on a component, advances the engine by hand with Engine::step, and checks how
// far each one got after every frame. The parent and child routines record their progress in
// trace, while timed reports through a counter that the test owns and that must outlive the
// routine. The fixture resets the engine before and after each test and empties trace first, so
// neither a routine still waiting nor an old entry can reach the next test.
std::vector<std::string> trace;

Routine child() {
    trace.push_back("child-start");
    co_await nextFrame();
    trace.push_back("child-end");
}

Routine parent() {
    trace.push_back("parent-start");
    co_await child();
    trace.push_back("parent-after-child");
    co_await waitFrames(2);
    trace.push_back("parent-end");
}

Routine timed(bool real, int* done) {
    if (real) co_await waitRealSeconds(0.5f);
    else co_await waitSeconds(0.5f);
    ++*done;
}

struct Host : Component {};

struct Routines_ : ::testing::Test {
    void SetUp() override { Engine::reset(); trace.clear(); }
    void TearDown() override { Engine::reset(); }
};

TEST_F(Routines_, NestedRoutineRunsChildToTheEndFirst) {
    Host* h = GameObject::create("h")->addComponent<Host>();
    h->startRoutine(parent());
    EXPECT_EQ(trace, (std::vector<std::string>{"parent-start", "child-start"})) << "runs at once to its first wait";
    Engine::step(0.016f);
    EXPECT_EQ(trace.back(), "parent-after-child") << "parent continues the frame its child ends";
    // The first step ended the child and moved the parent on to waitFrames(2), so this second step
    // uses up one of the two frames and the third one finishes the parent.
    Engine::step(0.016f);
    EXPECT_EQ(trace.back(), "parent-after-child");
    Engine::step(0.016f);
    EXPECT_EQ(trace.back(), "parent-end");
    EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(Routines_, PauseAtTimeScaleZeroStopsScaledWaitsOnly) {
    Host* h = GameObject::create("h")->addComponent<Host>();
    int scaled = 0, real = 0;
    h->startRoutine(timed(false, &scaled));
    h->startRoutine(timed(true, &real));
    Time::setTimeScale(0);
    // 40 steps of 0.02 s make 0.8 s, well past the 0.5 s wait, so the scaled routine can only be
    // held back by the time scale of 0.
    for (int i = 0; i < 40; ++i) Engine::step(0.02f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::setTimeScale(1);
    for (int i = 0; i < 40; ++i) Engine::step(0.02f);
    EXPECT_EQ(scaled, 1);
}

TEST_F(Routines_, StoppedWithOwnerDestroyOrDeactivationAndById) {
    int done = 0;
    Host* a = GameObject::create("a")->addComponent<Host>();
    Host* b = GameObject::create("b")->addComponent<Host>();
    Host* c = GameObject::create("c")->addComponent<Host>();
    a->startRoutine(timed(false, &done));
    b->startRoutine(timed(false, &done));
    RoutineId id = c->startRoutine(timed(false, &done));
    EXPECT_TRUE(Routines::running(id));
    GameObject::destroy(a->gameObject());
    b->gameObject()->setActive(false);
    c->stopRoutine(id);
    // 60 steps give 1.2 s, more than twice the wait, so a routine that had survived its owner's
    // destruction, the deactivation or the stop by id would have raised done by now.
    for (int i = 0; i < 60; ++i) Engine::step(0.02f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(Routines_, WaitUntilAndExceptionsAreContained) {
    Host* h = GameObject::create("h")->addComponent<Host>();
    bool flag = false;
    int after = 0;
    // The pointers are passed as parameters because a coroutine copies those into its frame. The
    // lambda object itself is a temporary that is gone after this statement, so captures would
    // dangle at the first resume.
    h->startRoutine([](bool* f, int* a) -> Routine {
        co_await waitUntil([f] { return *f; });
        ++*a;
        throw std::runtime_error("boom");
    }(&flag, &after));
    Engine::step(0.016f);
    EXPECT_EQ(after, 0);
    flag = true;
    Engine::step(0.016f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Routines::count(), 0u) << "a failing routine ends without taking the loop down";
}

}  // namespace
