/*
 * Checks how a sequence places tweens, callbacks and other sequences on one timeline and plays
 * them as a unit. A test builds the timeline, advances it by hand through the fixture's run(), and
 * compares the animated locals and the stamped callback log with values worked out from the
 * timeline. Tweens live in a registry shared by all tests, so the fixture resets it around each
 * one. Building has to be finished before the first update, because a sequence that has started
 * takes no more children.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tween/tween.h"

using namespace zt::platform;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::reset(); }
    void TearDown() override { Tweens::reset(); }

    // Runs frames of `dt`, keeping the clock that callbacks stamp their calls with.
    void run(float seconds, float dt = 0.125f) {
        // Stopping 1e-6 short keeps rounding in t from adding an extra frame; run(1) makes 8
        // frames of 0.125, and a length that is no multiple of dt is rounded up to whole frames.
        for (float t = 0; t < seconds - 1e-6f; t += dt) {
            // Moves first, so a callback fired inside update() is stamped with the time at the end
            // of its frame.
            now += dt;
            Tweens::update(dt, dt);
        }
    }
    Tween lin(float* v, float end, float d) { return tween::to(v, end, d).setEase(Ease::Linear); }
    std::function<void()> stamp(std::string s) {
        return [this, s] { calls.push_back(s + "@" + std::to_string(now).substr(0, 5)); };
    }
    float now = 0;
    std::vector<std::string> calls;
};

TEST_F(SequenceTest, AppendInsertJoinPrependAndIntervalsPlaceTweens) {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    Sequence s = tween::sequence();
    s.append(lin(&a, 1, 1))                      // [0, 1]
        .appendInterval(0.5f)                    // 1.5
        .append(lin(&b, 1, 1).setDelay(0.25f))   // [1.75, 2.75]: its delay counts as lead-in
        .insert(0.5f, lin(&c, 1, 0.5f))          // [0.5, 1]
        .join(lin(&d, 1, 0.25f))                 // with the last one added: [0.5, 0.75]
        .prepend(lin(&e, 1, 0.5f))               // everything else moves on by 0.5
        .appendCallback(stamp("end"))            // at 3.25
        .insertCallback(1.0f, stamp("one"));
    // The chain reached 2.75 before prepend added 0.5. The callback at 1.0 was inserted after the
    // prepend, so it was not shifted and fires at 1.0.
    EXPECT_FLOAT_EQ(s.duration(), 3.25f);

    run(0.25f);
    EXPECT_FLOAT_EQ(e, 0.5f);
    EXPECT_FLOAT_EQ(a, 0);
    run(0.75f);  // 1.0
    EXPECT_FLOAT_EQ(e, 1);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(c, 0);
    EXPECT_FLOAT_EQ(d, 0);
    run(0.25f);  // 1.25
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_FLOAT_EQ(d, 1);
    run(1.25f);  // 2.5
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.25f);
    run(1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"one@1.000", "end@3.250"}));
    EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, TweensOnOneValueHandOverAcrossRestartAndYoyoLoops) {
    struct Case {
        LoopType type;
        float at[4];  // after 1.5, 2.25, 2.5, 3.5 s; the sequence lasts 2 s per loop
    } cases[] = {
        {LoopType::Restart, {2, 0.25f, 0.5f, 2}},
        {LoopType::Yoyo, {2, 2.5f, 2, 0.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        Tweens::reset();
        float x = 0;
        int callbacks = 0;
        Sequence s = tween::sequence();
        // x runs 0 -> 1 over the first second and 1 -> 3 over the next. At 2.25 s the restarted
        // loop is at 0.25, giving 0.25, while the yoyo is back at 1.75, giving 1 + 2 * 0.75 = 2.5.
        // Both tweens write x, so the one at the current position must have the last word.
        s.append(lin(&x, 1, 1)).append(lin(&x, 3, 1)).insertCallback(0.5f, [&] { ++callbacks; });
        s.setLoops(2, k.type);
        float marks[] = {1.5f, 0.75f, 0.25f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            run(marks[i]);
            EXPECT_NEAR(x, k.at[i], 1e-5) << i;
        }
        run(1);
        EXPECT_NEAR(x, k.type == LoopType::Yoyo ? 0.0f : 3.0f, 1e-5);
        EXPECT_EQ(callbacks, 2);  // once per loop, also when the yoyo passes it backwards
    }
}

TEST_F(SequenceTest, CallbackAtZeroFiresAtEveryLoopStart) {
    int atStart = 0;
    float x = 0;
    Sequence s = tween::sequence();
    s.appendCallback([&] { ++atStart; }).append(lin(&x, 1, 0.5f));
    s.setLoops(3);
    // Loops start at 0, 0.5 and 1.0 s; the first frame already fires the callback, and the end at
    // 1.5 s adds no fourth call.
    run(0.125f);
    EXPECT_EQ(atStart, 1);
    run(1.5f);
    EXPECT_EQ(atStart, 3);
}

TEST_F(SequenceTest, NestedSequencesAndChildCallbacks) {
    float x = 0, y = 0;
    Sequence inner = tween::sequence();
    inner.append(lin(&x, 1, 1).onComplete(stamp("x done"))).appendCallback(stamp("inner end"));
    Sequence outer = tween::sequence();
    outer.appendInterval(0.5f).append(inner).append(lin(&y, 2, 0.5f)).onComplete(stamp("outer done"));
    EXPECT_FLOAT_EQ(outer.duration(), 2);
    EXPECT_TRUE(inner.isNested());
    inner.pause();  // nested: only the outer sequence drives it
    run(1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    run(1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    // The first two both fall on 0.5 + 1 = 1.5 s; the tween's completion comes before the callback
    // appended after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"x done@1.500", "inner end@1.500", "outer done@2.000"}));
}

TEST_F(SequenceTest, GoToPositionsChildrenWithoutCallbacks) {
    float x = 0, y = 0;
    Sequence s = tween::sequence();
    s.append(lin(&x, 1, 1)).appendCallback(stamp("mid")).append(lin(&y, 1, 1));
    s.setAutoKill(false);
    s.goTo(1.5f);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0.5f);
    // Going back must also undo y, which starts at 1.0 and so returns to 0. The true leaves the
    // sequence playing, which the run below relies on.
    s.goTo(0.25f, true);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_TRUE(calls.empty());
    run(1);  // playing from 0.25 crosses the callback at 1.0, 0.75 s from now
    EXPECT_EQ(calls, std::vector<std::string>{"mid@0.750"});
    EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(SequenceTest, CompleteRunsPendingCallbacksOnlyWhenAsked) {
    for (bool withCallbacks : {true, false}) {
        Tweens::reset();
        calls.clear();
        float x = 0, y = 0;
        Sequence s = tween::sequence();
        s.append(lin(&x, 1, 1).onComplete(stamp("x"))).appendCallback(stamp("cb")).append(lin(&y, 1, 1));
        s.onComplete(stamp("seq"));
        run(0.5f);
        s.complete(withCallbacks);
        EXPECT_FLOAT_EQ(x, 1);
        EXPECT_FLOAT_EQ(y, 1);
        // The three are x, cb and seq; at 0.5 s none had fired. Without callbacks the values still
        // land on their ends, y included although it had not begun.
        EXPECT_EQ(calls.size(), withCallbacks ? 3u : 0u);
        EXPECT_FALSE(s.isActive());
    }
}

TEST_F(SequenceTest, KillFromItsOwnCallbackStopsEverything) {
    float x = 0, y = 0;
    Sequence s = tween::sequence();
    // The kill comes at 0.5 s, with x already written for that frame; y begins at the same moment
    // but must not move.
    s.append(lin(&x, 1, 1)).insertCallback(0.5f, [&] { s.kill(); }).insert(0.5f, lin(&y, 1, 1));
    run(2);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

struct Prop : Object {
    float value = 0;
};

TEST_F(SequenceTest, NestedTweenDiesWithItsObjectAndTheRestPlaysOn) {
    auto obj = std::make_unique<Prop>();
    Prop* raw = obj.get();
    int writesAfterDeath = 0;
    bool dead = false;
    float y = 0;
    Sequence s = tween::sequence();
    s.append(tween::to([raw] { return raw->value; },
                       [raw, &dead, &writesAfterDeath](float v) {
                           // Once the object is gone, a late call is counted instead of writing
                           // through the dangling pointer, so it shows up as a failed check.
                           if (dead) ++writesAfterDeath;
                           else raw->value = v;
                       },
                       1.0f, 1.0f)
                 .setTarget(raw))
        .join(lin(&y, 1, 1));
    run(0.25f);
    obj.reset();
    dead = true;
    run(1);
    EXPECT_EQ(writesAfterDeath, 0);
    EXPECT_FLOAT_EQ(y, 1);
}

TEST_F(SequenceTest, BuildingRulesAndTargets) {
    float x = 0, y = 0;
    Tween loose = lin(&x, 1, 1);
    run(0.25f);  // it has started: it cannot go into a sequence any more
    Sequence s = tween::sequence();
    s.append(loose).append(lin(&y, 1, 1)).append(s);
    EXPECT_FLOAT_EQ(s.duration(), 1);
    EXPECT_FALSE(loose.isNested());
    run(0.25f);
    s.append(lin(&y, 5, 1));  // too late: the sequence has started; the tween plays alone
    EXPECT_FLOAT_EQ(s.duration(), 1);
    EXPECT_EQ(Tweens::activeCount(), 3);  // loose, s and the refused one; nested ones do not count

    int key = 0;
    s.setTarget(&key);
    // Completing s writes its end value 1 to y. No frame has run since the refused tween was made,
    // so that tween has not written y yet.
    EXPECT_EQ(Tweens::kill(&key, true), 1);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(Tweens::activeCount(), 2);
}

}  // namespace
