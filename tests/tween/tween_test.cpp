/*
 * Checks single tweens: how a value gets its start and end, how loops, delays and jumps move
 * through time, and which callbacks fire. A test makes a tween, calls run() to push frames into
 * Tweens::update() with a scaled and an unscaled step, then compares the value and the callback
 * counts with hand-worked numbers. A Tween is a handle into a registry shared by all tests and
 * goes inactive when its tween ends. Callbacks and targets refer to test locals, so the registry
 * is emptied before a later test can run a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

using namespace zt::platform;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::reset(); }
    void TearDown() override { Tweens::reset(); }

    // Frames of `dt` seconds on both clocks (or on the unscaled one only).
    static void run(float seconds, float dt = 0.125f, bool pausedGame = false) {
        // The scaled clock gets 0 in a paused game while the real one still gets dt. Stopping 1e-6
        // short keeps rounding in t from adding a frame.
        for (float t = 0; t < seconds - 1e-6f; t += dt) Tweens::update(pausedGame ? 0 : dt, dt);
    }
    Tween linearTo(float end, float duration) {
        // Linear replaces the default ease, so a test can read the expected value straight off the
        // elapsed fraction.
        return tween::to(&x, end, duration).setEase(Ease::Linear);
    }
    float x = 0;
    std::vector<std::string> log;
    std::function<void()> note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

TEST_F(TweenTest, ReadsStartAtFirstUpdateAndReachesEndExactly) {
    x = 2;
    Tween t = tween::to(&x, 10.0f, 1.0f).setEase(Ease::Linear);
    x = 4;  // changed before the tween starts: the start is read at the first update
    // Half way from 4 to 10 is 7. The next 0.625 s overshoots the 1 s length, and x must stop at
    // exactly 10.
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_TRUE(t.isPlaying());
    run(0.625f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(t.isActive());
    // A dead handle ignores everything.
    t.restart();
    t.goTo(0.2f);
    t.setEase(Ease::InQuad).setLoops(3).onComplete([] { FAIL(); });
    run(1);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(Tween().duration(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanChange) {
    tween::to(&x, 1.0f, 1.0f);
    run(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and InQuad below is 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(x, 0.75f);
    Tweens::setDefaultEase(Ease::InQuad);
    float y = 0;
    tween::to(&y, 1.0f, 1.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensButNotIndependentOnes) {
    float scaled = 0, independent = 0;
    tween::to(&scaled, 1.0f, 1.0f).setEase(Ease::Linear);
    tween::to(&independent, 1.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);
    run(0.5f, 0.125f, /*pausedGame=*/true);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(independent, 0.5f);
    run(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(independent, 1);
}

TEST_F(TweenTest, FrameHookReadsEngineTime) {
    Engine::reset();
    installTweenUpdates();
    // Installing again must not add a second hook: after three calls, four steps of 0.125 still
    // give 0.5 below, where a doubled hook would give 1.
    EXPECT_EQ(installTweenUpdates(), installTweenUpdates());
    float scaled = 0, independent = 0;
    tween::to(&scaled, 1.0f, 1.0f).setEase(Ease::Linear);
    tween::to(&independent, 1.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);
    Time::setTimeScale(0);
    for (int i = 0; i < 4; ++i) Engine::step(0.125f);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(independent, 0.5f);
    Time::setTimeScale(1);
    for (int i = 0; i < 2; ++i) Engine::step(0.125f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    Engine::reset();
}

TEST_F(TweenTest, DelayWaitsAndCarriesTheRemainder) {
    Tween t = linearTo(1, 1).setDelay(0.3f).onStart(note("start"));
    run(0.25f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(t.elapsedDelay(), 0.25f);
    run(0.125f);  // 0.375: 0.075 past the delay
    // The part of the frame beyond the delay is played, not lost; a tween that began on the next
    // frame would still show 0 here.
    EXPECT_NEAR(x, 0.075f, 1e-6);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
}

struct LoopCase {
    LoopType type;
    float at[6];  // value after 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0 s (loops of 1 s, 0 -> 1)
};

TEST_F(TweenTest, LoopTypes) {
    const LoopCase cases[] = {
        {LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {LoopType::Incremental, {0.5f, 1, 1.5f, 2, 2.5f, 3}},
    };
    // Incremental starts a loop where the last one ended, so 1.5 s gives 1 + 0.5, while Yoyo is on
    // its way back at 0.5.
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        Tweens::reset();
        x = 0;
        int steps = 0, done = 0;
        Tween t = linearTo(1, 1).setLoops(3, c.type).onStepComplete([&] { ++steps; }).onComplete([&] { ++done; });
        for (int i = 0; i < 6; ++i) {
            run(0.5f, 0.25f);
            // Restart shows the next loop's start at a boundary except at the very end.
            EXPECT_NEAR(x, c.at[i], 1e-5) << "after " << 0.5f * float(i + 1) << " s";
        }
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(TweenTest, EndlessLoopsCountStepsAndCompleteAtTheLoopEnd) {
    int steps = 0;
    Tween t = linearTo(1, 0.5f).setLoops(-1, LoopType::Yoyo).onStepComplete([&] { ++steps; });
    // Loops of 0.5 s: 1.75 s is three whole loops and half of the fourth. An endless tween reports
    // -1 as its duration.
    run(1.75f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(t.completedLoops(), 3);
    EXPECT_EQ(t.duration(), -1);
    EXPECT_NEAR(x, 0.5f, 1e-6);  // loop 3 runs backwards
    bool completed = false;
    t.onComplete([&] { completed = true; });
    // There is no last loop to jump to, so completion goes to the end of the running one.
    t.complete();
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(x, 0);  // the end of the backward loop
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, OneHugeFrameOverTinyEndlessLoopsDoesNotHang) {
    int steps = 0;
    linearTo(1, 1e-6f).setLoops(-1).onStepComplete([&] { ++steps; });
    // This frame spans about a billion loops of 1e-6 s. The loop steps reported in one update must
    // be capped, here at no more than 100, so that the frame ends in reasonable time.
    Tweens::update(1000.0f, 1000.0f);
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, 100);
}

TEST_F(TweenTest, FromRelativeFromToAndSnapping) {
    x = 5;
    // from() swaps the roles: the given value becomes the start and the current 5 the end. The
    // start is written at once, without waiting for the first update.
    linearTo(2, 1).from();  // 2 -> 5, and jumps to 2 now
    EXPECT_FLOAT_EQ(x, 2);
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 3.5f);

    float y = 10;
    // Relative adds the given end to the start: 10 -> 14, so a quarter of the way gives 11.
    tween::to(&y, 4.0f, 1.0f).setEase(Ease::Linear).setRelative();
    float z = 1;
    tween::to(&z, 2.0f, 1.0f).setEase(Ease::Linear).from(true);  // 3 -> 1
    EXPECT_FLOAT_EQ(z, 3);
    float w = 0;
    tween::fromTo([&] { return w; }, [&](float v) { w = v; }, 10.0f, 20.0f, 1.0f).setEase(Ease::Linear);
    int n = 0;
    tween::to(&n, 10, 1.0f).setEase(Ease::Linear);
    float snapped = 0;
    tween::to(&snapped, 1.0f, 1.0f).setEase(Ease::Linear).setSnapping();
    run(0.25f);
    EXPECT_FLOAT_EQ(y, 11);
    EXPECT_FLOAT_EQ(z, 2.5f);
    EXPECT_FLOAT_EQ(w, 12.5f);
    EXPECT_EQ(n, 3);  // 2.5 rounds away from zero
    EXPECT_FLOAT_EQ(snapped, 0);
    run(0.75f);
    EXPECT_FLOAT_EQ(y, 14);
    EXPECT_FLOAT_EQ(z, 1);
    EXPECT_EQ(n, 10);
    EXPECT_FLOAT_EQ(snapped, 1);
}

TEST_F(TweenTest, VectorAndColourValuesAndFade) {
    Vec3 p{1, 2, 3};
    tween::to(&p, Vec3{3, 2, 1}, 1.0f).setEase(Ease::Linear);
    Color c{1, 0, 0, 1};
    tween::to(&c, Color{0, 0, 1, 0}, 1.0f).setEase(Ease::Linear);
    Color f{0.2f, 0.4f, 0.6f, 1};
    tween::fade([&] { return f; }, [&](Color v) { f = v; }, 0.0f, 1.0f).setEase(Ease::Linear);
    Vec2 q{0, 0};
    tween::to(&q, Vec2{4, -4}, 2.0f).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_EQ(p, (Vec3{2, 2, 2}));
    EXPECT_EQ(c, (Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(f, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(q, (Vec2{1, -1}));
}

TEST_F(TweenTest, BlendableTweensAddUp) {
    Vec3 v{};
    auto get = [&] { return v; };
    auto set = [&](Vec3 n) { v = n; };
    // A blendable tween adds its change since the previous frame to whatever it reads. Plain
    // tweens would each write a whole Vec3 and wipe out the other's axis and the 10 added below;
    // here x ends at 0.5 + 10 + 0.5 = 11.
    tween::blendableTo(get, set, Vec3{1, 0, 0}, 1.0f).setEase(Ease::Linear).setRelative();
    tween::blendableTo(get, set, Vec3{0, 2, 0}, 1.0f).setEase(Ease::Linear).setRelative();
    run(0.5f);
    EXPECT_EQ(v, (Vec3{0.5f, 1, 0}));
    v.x += 10;  // someone else moves it meanwhile: the tweens keep adding
    run(0.5f);
    EXPECT_EQ(v, (Vec3{11, 2, 0}));
}

TEST_F(TweenTest, SpeedBasedDurationComesFromDistance) {
    x = 0;
    // With speed-based timing the duration argument 5 is a speed: distance 10 / 5 = 2 s. The
    // duration is checked after frames have run, since the distance needs the start value read at
    // the first update.
    Tween t = linearTo(10, 5).setSpeedBased();  // 5 units per second
    run(1);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(t.duration(), 2);
}

TEST_F(TweenTest, CallbacksInOrder) {
    linearTo(1, 0.5f)
        .setLoops(2)
        .onStart(note("start"))
        .onPlay(note("play"))
        .onStepComplete(note("step"))
        .onComplete(note("complete"))
        .onKill(note("kill"));
    int updates = 0;
    tween::to(&x, 1.0f, 0.5f).onUpdate([&] { ++updates; });
    // Two loops of 0.5 s end at 1.0 s; the extra half second shows that nothing fires after the
    // kill. The second tween lasts two 0.25 s frames, hence two updates.
    run(1.5f, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "play", "step", "step", "complete", "kill"}));
    EXPECT_EQ(updates, 2);
}

TEST_F(TweenTest, PausePlayRestartRewindAndAutoKillOff) {
    Tween t = linearTo(1, 1).setAutoKill(false).onPause(note("pause")).onRewind(note("rewind"));
    run(0.25f);
    t.pause();
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_TRUE(t.isActive());
    t.togglePause();
    run(1);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_TRUE(t.isComplete());
    EXPECT_TRUE(t.isActive());  // kept: auto-kill is off
    EXPECT_EQ(Tweens::playingCount(), 0);
    t.rewind();
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FALSE(t.isPlaying());
    t.restart();
    run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // Reaching the end, toggling back to play and restart() add no entry, though they change the
    // play state or the position.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "rewind"}));
}

TEST_F(TweenTest, GoToJumpsWithoutCallbacksAndCompletesAtTheEnd) {
    int updates = 0, steps = 0, completes = 0;
    Tween t = linearTo(1, 1).setLoops(2, LoopType::Yoyo).setDelay(5).onUpdate([&] { ++updates; })
                  .onStepComplete([&] { ++steps; }).onComplete([&] { ++completes; });
    // Loop 2 has run 0.25 s backwards from 1, so x is 0.75. Without the second argument goTo()
    // leaves the tween paused.
    t.goTo(1.25f);  // skips the delay; second loop, going back
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_FALSE(t.isPlaying());
    run(1);
    EXPECT_FLOAT_EQ(x, 0.75f);
    t.goTo(0.5f, true);
    EXPECT_FLOAT_EQ(x, 0.5f);
    run(0.25f);
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(updates, 2);  // only the two frames played
    // A time beyond the 2 s total clamps to the end, which for two yoyo loops is the start value
    // 0. Here completion does fire, unlike the step callbacks skipped by the earlier jumps.
    t.goTo(5);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, CompleteWithAndWithoutCallbacks) {
    int a = 0, b = 0, killsB = 0;
    float y = 0;
    Tween ta = linearTo(1, 1).onComplete([&] { ++a; });
    Tween tb = tween::to(&y, 2.0f, 1.0f).onComplete([&] { ++b; }).onKill([&] { ++killsB; });
    ta.complete();
    // Passing false silences onKill as well as onComplete, but still writes the end value and ends
    // the tween.
    tb.complete(false);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(killsB, 0);
    EXPECT_FALSE(ta.isActive());
    EXPECT_FALSE(tb.isActive());
    // Completing a tween that has not left its delay still lands on the end value.
    float z = 3;
    tween::to(&z, 9.0f, 1.0f).setDelay(10).complete();
    EXPECT_FLOAT_EQ(z, 9);
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
    int keyA = 0, keyB = 0;
    float a1 = 0, a2 = 0, b1 = 0;
    int completes = 0;
    tween::to(&a1, 1.0f, 1.0f).setTarget(&keyA).onComplete([&] { ++completes; });
    tween::to(&a2, 1.0f, 1.0f).setTarget(&keyA).onComplete([&] { ++completes; });
    tween::to(&b1, 1.0f, 1.0f).setTarget(&keyB);
    EXPECT_TRUE(Tweens::isTweening(&keyA));
    EXPECT_EQ(Tweens::tweensOf(&keyA).size(), 2u);
    EXPECT_EQ(Tweens::pause(&keyB), 1);
    EXPECT_TRUE(Tweens::isTweening(&keyB));
    EXPECT_FALSE(Tweens::isTweening(&keyB, /*playingOnly=*/true));
    EXPECT_EQ(Tweens::playingCount(), 2);
    EXPECT_EQ(Tweens::activeCount(), 3);

    EXPECT_EQ(Tweens::kill(&keyA), 2);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(Tweens::isTweening(&keyA));
    run(1);
    // No frame ran before the kill, so a1 keeps 0; b1 is paused, so the run leaves it at 0.
    EXPECT_FLOAT_EQ(a1, 0);
    EXPECT_FLOAT_EQ(b1, 0);

    EXPECT_EQ(Tweens::play(&keyB), 1);
    EXPECT_EQ(Tweens::complete(&keyB), 1);
    EXPECT_FLOAT_EQ(b1, 1);
    EXPECT_EQ(Tweens::activeCount(), 0);

    tween::to(&a1, 5.0f, 1.0f).setTarget(&keyA).onComplete([&] { ++completes; });
    EXPECT_EQ(Tweens::kill(&keyA, /*complete=*/true), 1);
    EXPECT_FLOAT_EQ(a1, 5);
    EXPECT_EQ(completes, 1);
}

// Calls by target find tweens through an index: it follows a change of
// target, leaves out tweens gone into a sequence, and keeps creation order.
TEST_F(TweenTest, CallsByTargetFollowRetargetingAndKeepCreationOrder) {
    int keyA = 0, keyB = 0;
    float v[4] = {};
    std::vector<int> order;
    Tween first = tween::to(&v[0], 1.0f, 1.0f).setTarget(&keyB).onKill([&] { order.push_back(0); });
    tween::to(&v[1], 1.0f, 1.0f).setTarget(&keyA).onKill([&] { order.push_back(1); });
    // Creation order and the order of arriving on keyA now differ: the tween that arrives second
    // was made first. The kill order {0, 1} tells the two apart.
    first.setTarget(&keyA);  // now the older of two on keyA
    Tween nested = tween::to(&v[2], 1.0f, 1.0f).setTarget(&keyA);
    tween::sequence().append(nested);
    Tween killed = tween::to(&v[3], 1.0f, 1.0f).setTarget(&keyB);
    killed.kill();
    EXPECT_FALSE(Tweens::isTweening(&keyB));
    // nested is the third tween aimed at keyA, but a tween inside a sequence is not found by its
    // target.
    EXPECT_EQ(Tweens::tweensOf(&keyA).size(), 2u);
    EXPECT_EQ(Tweens::kill(&keyA), 2);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    run(1);
    EXPECT_EQ(Tweens::kill(&keyA) + Tweens::kill(&keyB), 0);
    EXPECT_FLOAT_EQ(v[2], 1);  // played by its sequence
}

struct Prop : Object {
    float value = 0;
    int writes = 0;
};

TEST_F(TweenTest, TweenDiesSilentlyWithItsObject) {
    auto obj = std::make_unique<Prop>();
    Prop* raw = obj.get();
    int calls = 0;
    // The lambdas hold a bare pointer, so the tween's life has to follow the object's. An Object
    // given to setTarget() ties them together: destroying it drops the tween at once, without
    // onComplete or onKill.
    Tween t = tween::to([raw] { return raw->value; },
                        [raw](float v) { raw->value = v; ++raw->writes; }, 1.0f, 1.0f)
                  .setTarget(raw)
                  .onComplete([&] { ++calls; })
                  .onKill([&] { ++calls; })
                  .onUpdate([&] { ++calls; });
    run(0.25f);
    EXPECT_EQ(raw->writes, 2);
    calls = 0;
    obj.reset();  // the setter would now write into freed memory
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
    run(1);
    t.complete();
    Tweens::completeAll();
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, KillingInsideCallbacksIsSafe) {
    // The tween itself, from its own update.
    Tween self;
    int updates = 0;
    self = linearTo(1, 1).onUpdate([&] { if (++updates == 2) self.kill(); });
    // Another tween later in the list, and one created in a callback.
    float y = 0, z = 0;
    Tween later, spawned;
    // Falls due in the second frame, between self and later in the list. By then later has had one
    // frame, 0.125; the new tween gets frames three and four, 0.25.
    tween::delayedCall(0.25f, [&] {
        later.kill();
        spawned = tween::to(&z, 1.0f, 1.0f).setEase(Ease::Linear);
    });
    later = tween::to(&y, 1.0f, 1.0f).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.125f);  // killed in the second frame before its own update
    EXPECT_FLOAT_EQ(z, 0.25f);  // created then, first updated in the third frame
    EXPECT_FALSE(self.isActive());

    // Kill-all from one tween's completion, with others still pending in the frame.
    int completes = 0;
    // Both tweens end in the same frame; the first one's killAll() must keep the second from
    // completing, and it also removes the tween still running on z.
    tween::to(&y, 5.0f, 0.125f).onComplete([&] { ++completes; Tweens::killAll(); });
    tween::to(&x, 5.0f, 0.125f).onComplete([&] { ++completes; });
    run(0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::activeCount(), 0);

    // Completing itself from its update runs the completion once, after the step.
    int done = 0;
    Tween c;
    c = linearTo(3, 1).onUpdate([&] { c.complete(); }).onComplete([&] { ++done; });
    run(0.125f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(x, 3);
    // And kill-with-complete from inside its own callback.
    Tween k;
    // With auto-kill off, completing alone would keep the tween active, so the inactive handle
    // shows that the kill went through. done goes from 1 to 2, a single completion.
    k = linearTo(7, 1).setAutoKill(false).onUpdate([&] { k.kill(true); }).onComplete([&] { ++done; });
    run(0.125f);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(x, 7);
    EXPECT_FALSE(k.isActive());
}

TEST_F(TweenTest, KillByTargetWithCompletionFromItsOwnCallback) {
    int key = 0, done = 0;
    tween::to(&x, 4.0f, 1.0f).setTarget(&key).setAutoKill(false)
        .onUpdate([&] { Tweens::kill(&key, true); })
        .onComplete([&] { ++done; });
    // Completion starts while the tween is inside its own update; done == 1 shows that it is not
    // completed twice, even with the kill arriving by target.
    run(0.125f);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tweens::isTweening(&key));
}

TEST_F(TweenTest, BadNumbersNeitherHangNorPoisonValues) {
    float a = 0, b = 0, c = 0;
    tween::to(&a, 1.0f, NAN);
    tween::to(&b, 2.0f, -3.0f).setDelay(NAN).setTimeScale(NAN).setLoops(-7, LoopType::Incremental);
    Tween t = tween::to(&c, 3.0f, 1.0f).setLoops(-1);
    // A NaN that got into a position or value would spread through later arithmetic, so the bad
    // steps are followed by a normal frame and the results must be finite.
    Tweens::update(NAN, NAN);
    Tweens::update(INFINITY, INFINITY);
    Tweens::update(-1, -1);
    Tweens::update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_TRUE(std::isfinite(c));
    EXPECT_TRUE(std::isfinite(t.elapsed()));
}

TEST_F(TweenTest, DelayedCallsOnScaledOrRealTime) {
    int scaled = 0, real = 0;
    tween::delayedCall(0.5f, [&] { ++scaled; });
    tween::delayedCall(0.5f, [&] { ++real; }, true);
    run(1, 0.125f, /*pausedGame=*/true);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    run(0.5f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, CapacityAndResetInsideUpdate) {
    Tweens::setCapacity(500, 50);
    EXPECT_EQ(Tweens::capacity(), 550);
    float y = 0;
    // Reset empties the registry while update() is walking it. y has been written by then, and the
    // tween on x, next in line, must not be played in that frame or later.
    tween::to(&y, 1.0f, 1.0f).onUpdate([] { Tweens::reset(); });
    tween::to(&x, 1.0f, 1.0f);
    run(0.5f);
    EXPECT_GT(y, 0);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

}  // namespace
