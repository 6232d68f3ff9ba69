/*
 * Checks the ready-made tweens: shakes, punches, paths, rotations, transform shortcuts, the path
 * component and tweens built from a description. A tween reads and writes its target through a
 * getter and a setter, here mostly lambdas over local variables, and moves only when time is
 * advanced. Most tests do that through run(), while the component test steps the engine. Tween and
 * engine state is global, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

using namespace zt::platform;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        Tweens::reset();
    }
    // Some tests end with tweens still running whose lambdas refer to locals of the finished test.
    // They have to be dropped before anything advances time again.
    void TearDown() override {
        Tweens::reset();
        Engine::reset();
    }
    static void run(float seconds, float dt = 0.125f) {
        // The small margin keeps rounding in t from adding an extra frame. The steps used in these
        // tests are powers of two, which add up exactly: run(0.5f) makes four updates of 0.125. A
        // length that is not a whole number of steps runs on to the next one.
        for (float t = 0; t < seconds - 1e-6f; t += dt) Tweens::update(dt, dt);
    }
    // Every value a shake of `v` takes, frame by frame.
    std::vector<Vec3> shakeTrace(uint64_t seed, Vec3 strength, bool fadeOut = true) {
        // Seeding comes before the shake is created, so that the same seed gives the same random
        // sequence whatever ran earlier.
        Tweens::setRandomSeed(seed);
        Vec3 v{1, 2, 3};
        std::vector<Vec3> out;
        tween::shake([&] { return v; }, [&](Vec3 n) { v = n; }, 1.0f, strength, 20, 90, fadeOut)
            .onUpdate([&] { out.push_back(v); });
        // 64 steps of 1/64 cover the full second, so the shake finishes while v and out, which its
        // lambdas refer to, still exist.
        for (int i = 0; i < 64; ++i) Tweens::update(1.0f / 64, 1.0f / 64);
        return out;
    }
};

TEST_F(EffectsTest, ShakeIsSeededBoundedAndSettlesWhereItStarted) {
    std::vector<Vec3> a = shakeTrace(7, {0.5f, 0.5f, 0});
    std::vector<Vec3> b = shakeTrace(7, {0.5f, 0.5f, 0});
    std::vector<Vec3> c = shakeTrace(8, {0.5f, 0.5f, 0});
    ASSERT_EQ(a.size(), 64u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The last frame must restore the start exactly, not just come near it.
    EXPECT_EQ(a.back(), (Vec3{1, 2, 3}));
    float early = 0, late = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        Vec3 d = a[i] - Vec3{1, 2, 3};
        EXPECT_FLOAT_EQ(d.z, 0);  // no strength on z: z stays still
        // The bound is the length of the strength vector, 0.5 times the square root of 2, or about
        // 0.707.
        EXPECT_LE(d.length(), 0.5f * std::sqrt(2.0f) + 1e-5f);
        (i < 16 ? early : late) = std::max(i < 16 ? early : late, d.length());
    }
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(late, early);  // fading out
}

TEST_F(EffectsTest, ShakeOnOneAxisAndInThreeDimensions) {
    for (Vec3 strength : {Vec3{0, 0, 45}, Vec3{1, 1, 1}}) {
        // Without fading the swings stay large until the end, yet the last frame must still land
        // on the start.
        std::vector<Vec3> t = shakeTrace(3, strength, false);
        bool moved = false;
        for (const Vec3& v : t) {
            Vec3 d = v - Vec3{1, 2, 3};
            if (strength.x == 0) {
                EXPECT_EQ(d.x, 0);
            }
            EXPECT_LE(std::fabs(d.z), std::fabs(strength.z) + 1e-4f);
            // At least one frame must go beyond 30% of the strength, which is 13.5 for the shake
            // of 45 on z; a shake that never moved would pass the limits above.
            moved = moved || d.length() > 0.3f * strength.length();
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(t.back(), (Vec3{1, 2, 3}));
    }
}

TEST_F(EffectsTest, PunchSwingsOutAndComesBack) {
    Vec3 v{1, 1, 1};
    float peak = 0, lowest = 0;
    tween::punch([&] { return v; }, [&](Vec3 n) { v = n; }, Vec3{0.5f, 0, 0}, 1.0f, 0, 0)
        .onUpdate([&] {
            peak = std::max(peak, v.x - 1);
            lowest = std::min(lowest, v.x - 1);
        });
    run(0.5f, 1.0f / 64);
    EXPECT_NEAR(v.x, 1.5f, 1e-5);  // one swing: full strength at half time
    run(0.5f, 1.0f / 64);
    EXPECT_EQ(v, (Vec3{1, 1, 1}));
    EXPECT_NEAR(peak, 0.5f, 1e-5);
    EXPECT_EQ(lowest, 0);  // no elasticity: never past the start

    Vec3 w{};
    float below = 0;
    tween::punch([&] { return w; }, [&](Vec3 n) { w = n; }, Vec3{0, 1, 0}, 1.0f, 4, 1)
        .onUpdate([&] { below = std::min(below, w.y); });
    run(1, 1.0f / 64);
    // With vibration and full elasticity the value swings past its start to the other side before
    // it settles there.
    EXPECT_LT(below, -0.2f);
    EXPECT_EQ(w, Vec3{});
}

TEST_F(EffectsTest, PathsRunAtEvenSpeedThroughTheirWaypoints) {
    Vec3 p{};
    auto get = [&] { return p; };
    auto set = [&](Vec3 n) { p = n; };
    // 0 -> (1,0) -> (1,3): four units long, so a quarter of the time ends the first leg.
    tween::path(get, set, {{1, 0, 0}, {1, 3, 0}}, 1.0f).setEase(Ease::Linear);
    run(0.25f);
    EXPECT_NEAR((p - Vec3{1, 0, 0}).length(), 0, 1e-5);
    run(0.25f);
    // Half the time covers two of the four units: one along the first leg and one up the second,
    // which ends at (1, 1).
    EXPECT_NEAR((p - Vec3{1, 1, 0}).length(), 0, 1e-5);
    run(0.5f);
    EXPECT_EQ(p, (Vec3{1, 3, 0}));

    // A closed curve comes back to the start and passes near its waypoints.
    p = {};
    float nearest = 1e9f;
    tween::path(get, set, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 1.0f, PathType::CatmullRom, true)
        .setEase(Ease::Linear)
        .onUpdate([&] { nearest = std::min(nearest, (p - Vec3{2, 2, 0}).length()); });
    // Finer steps than before, because the closest approach is only measured at frames.
    run(1, 1.0f / 128);
    EXPECT_LT((p - Vec3{}).length(), 1e-4f);
    EXPECT_LT(nearest, 0.05f);
}

TEST_F(EffectsTest, RotationModes) {
    Quat q{};
    auto get = [&] { return q; };
    auto set = [&](Quat n) { q = n; };
    tween::rotate(get, set, {0, 0, 360}, 1.0f, RotateMode::FastBeyond360).setEase(Ease::Linear);
    run(0.5f);
    // 0 and 360 degrees are the same orientation, so interpolating between the two orientations
    // would stand still. This mode goes through the angles and is at 180 halfway.
    EXPECT_NEAR(q.eulerAngles().z, 180, 1e-3);
    // The tween has run only half its time and would go on writing q during the next case.
    Tweens::reset();

    q = Quat::euler(0, 0, 10);
    tween::rotate(get, set, {0, 0, 350}, 1.0f, RotateMode::Fast).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(q.eulerAngles().z, 0, 1e-3);  // the short way round, through 0
    Tweens::reset();

    q = Quat::euler(0, 0, 30);
    tween::rotate(get, set, {0, 0, 90}, 1.0f, RotateMode::LocalAxisAdd).setEase(Ease::Linear);
    run(1);
    // The 90 degrees are added to the starting 30 instead of being the target.
    EXPECT_NEAR(q.eulerAngles().z, 120, 1e-3);
}

TEST_F(EffectsTest, TransformTweensAreKeyedByTheTransformAndDieWithTheObject) {
    GameObject* go = GameObject::create("mover");
    Transform& tr = go->transform();
    tween::moveLocal(tr, {4, 0, 0}, 1.0f).setEase(Ease::Linear);
    tween::scale(tr, 2.0f, 1.0f).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_EQ(tr.localPosition(), (Vec3{2, 0, 0}));
    EXPECT_EQ(tr.localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(Tweens::isTweening(&tr));
    // pause() returns how many tweens it affected: the move and the scale, both found by the
    // transform's address.
    EXPECT_EQ(Tweens::pause(&tr), 2);
    Tweens::play(&tr);
    tween::punchScale(tr, {0.5f, 0.5f, 0}, 0.25f);
    GameObject::destroyImmediate(go);
    // The object is gone, so tr serves only as an address to look up. The punch added above has to
    // go along with the two older tweens.
    EXPECT_FALSE(Tweens::isTweening(&tr));
    EXPECT_EQ(Tweens::activeCount(), 0);
    run(1);  // would write into the destroyed transform
}

TEST_F(EffectsTest, PathAnimationPlaysAndPausesOnItsObject) {
    // Connects the tweens to Engine::step, which drives this test in place of run().
    installTweenUpdates();
    GameObject* go = GameObject::create("gem");
    go->transform().setLocalPosition({1, 1, 0});
    auto* anim = go->addComponent<PathAnimation>();
    anim->waypoints = {{0, 2, 0}};
    // The waypoint is an offset from the starting position (1, 1, 0), so y goes from 1 to 3 in one
    // second.
    anim->relative = true;
    anim->duration = 1;
    anim->autoPlay = false;
    Engine::step(0.25f);
    Engine::step(0.25f);
    // With autoPlay off, two engine steps leave the object where it was.
    EXPECT_EQ(go->transform().localPosition(), (Vec3{1, 1, 0}));
    anim->play();
    Engine::step(0.25f);
    Engine::step(0.25f);
    EXPECT_NEAR(go->transform().localPosition().y, 2, 1e-5);
    anim->pause();
    Engine::step(0.25f);
    // A quarter second spent paused does not count: after play() two more steps are enough to
    // reach the end.
    EXPECT_NEAR(go->transform().localPosition().y, 2, 1e-5);
    anim->play();
    Engine::step(0.25f);
    Engine::step(0.25f);
    EXPECT_NEAR(go->transform().localPosition().y, 3, 1e-5);
    EXPECT_FALSE(anim->isPlaying());
    anim->play();  // from the start again once finished
    Engine::step(0.25f);
    // The replay starts from the original y of 1, giving 1.5 after a quarter; an offset taken from
    // the finished position would give 3.5.
    EXPECT_NEAR(go->transform().localPosition().y, 1.5f, 1e-5);
}

TEST_F(EffectsTest, DescriptionMakesTheDescribedTween) {
    TweenDescription desc;
    desc.duration = 2;
    desc.curve = Curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    desc.endValue = {4, 0, 0};
    desc.loops = 2;
    desc.loopType = LoopType::Yoyo;
    Vec3 v{};
    Tween t = desc.make([&] { return v; }, [&](Vec3 n) { v = n; });
    // The duration covers both loops: two seconds out and two back.
    EXPECT_FLOAT_EQ(t.duration(), 4);
    run(1);
    EXPECT_NEAR(v.x, 2, 1e-5);  // the smoothstep curve is halfway at half time
    // This brings the time to 2.5 seconds, where the way back stands at 0.75 of the curve: 0.84375
    // times 4 is 3.375.
    run(1.5f);
    // Half a second into the way back: the curve at 0.75 (smoothstep 3t^2 - 2t^3).
    EXPECT_NEAR(v.x, 4 * (3 * 0.5625f - 2 * 0.421875f), 1e-4);

    GameObject* go = GameObject::create("gear");
    TweenDescription turn;
    turn.duration = 1;
    turn.ease = Ease::Linear;
    turn.endValue = {0, 0, 90};
    turn.makeRotation(go->transform());
    run(0.5f);
    EXPECT_NEAR(go->transform().localEulerAngles().z, 45, 1e-3);
}

}  // namespace
