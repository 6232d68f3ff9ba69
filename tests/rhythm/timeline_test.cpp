// The effect timeline: start order, the visual-settings gates, scrubbing, and
// a scrub during play that must not skip effects.
#include "core/ffx_base.h"
#include "foundation/persistence.h"
#include "rhythm_fixture.h"
#include "support/still_controller.h"

using namespace zt;
using namespace zt::test;

namespace {

std::vector<std::string> started;

// Records its start; scrubbing past it counts as having run.
struct Probe : ffxPlusBase {
    std::string id;
    int scrubs = 0;
    void StartEffect() override { started.push_back(id); }
    void ScrubToTime(double t) override {
        ++scrubs;
        if (startTime <= t) triggered = true;
    }
};

struct Timeline : RhythmTest {
    scrVfxPlus* vfx = nullptr;
    void SetUp() override {
        RhythmTest::SetUp();
        started.clear();
        Persistence::SetVisualQuality(VisualQuality::High);
        Persistence::SetVisualEffects(VisualEffects::Full);
        path = "RRRRRRRR";
        build();
        vfx = platform::GameObject::create("Vfx")->addComponent<scrVfxPlus>();
        frame();
        makePath();
    }
    Probe* add(const std::string& id, int floorIndex, float degrees = 0) {
        auto* p = lm->listFloors[size_t(floorIndex)]->gameObject()->addComponent<Probe>();
        p->id = id;
        p->SetStartTime(cond->bpm, degrees);
        vfx->AddInOrder(p);
        return p;
    }
    // Runs frames with the song at song time t (the clock as after a scrub).
    void playAt(double t, int n = 1) {
        cond->hasSongStarted = true;
        for (int i = 0; i < n; ++i) {
            cond->dspTimeSong = cond->dspTime() - t;
            frame();
        }
    }
};

}  // namespace

TEST_F(Timeline, StartTimesFollowTheFloorAndItsDegreeOffset) {
    Probe* a = add("a", 1, 90);
    Probe* b = add("b", 1, -180);
    EXPECT_NEAR(a->startTime, 2.0 + 0.25, 1e-6);  // a quarter turn is half a beat
    EXPECT_NEAR(b->startTime, 2.0 - 0.5, 1e-6);
    lm->listFloors[2]->speed = 2;
    Probe* c = add("c", 2, 180);
    EXPECT_NEAR(c->startTime, 2.5 + 0.25, 1e-6);
    // The list stays in start-time order whatever the order of adding.
    EXPECT_EQ(vfx->effects[0].get(), b);
    EXPECT_EQ(vfx->effects[1].get(), a);
}

TEST_F(Timeline, EffectsStartInOrderOnceTheSongReachesThem) {
    add("a", 1);
    add("b", 1);
    add("c", 3);
    playAt(1.9);
    EXPECT_TRUE(started.empty());
    playAt(2.01);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));  // same time: list order, same frame
    playAt(3.2, 3);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Timeline, NothingStartsBeforeTheSongHasStartedOrWhilePaused) {
    add("a", 1);
    cond->dspTimeSong = cond->dspTime() - 2.5;
    frame();
    EXPECT_TRUE(started.empty());
    scrController* still = test::stillController();
    still->paused = true;
    playAt(2.5);
    EXPECT_TRUE(started.empty());
    still->paused = false;
    playAt(2.5);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(Timeline, VisualSettingsGateEffectsForGood) {
    struct Case {
        VisualQuality q;
        VisualEffects e;
        std::vector<std::string> starts;
    };
    const Case cases[] = {
        {VisualQuality::High, VisualEffects::Full, {"plain", "hifi", "notMin"}},
        {VisualQuality::Low, VisualEffects::Full, {"plain", "notMin"}},
        {VisualQuality::High, VisualEffects::Minimum, {"plain", "hifi", "notMax"}},
    };
    for (const auto& c : cases) {
        started.clear();
        vfx->Reset();
        Persistence::SetVisualQuality(c.q);
        Persistence::SetVisualEffects(c.e);
        add("plain", 1);
        add("hifi", 1)->hifiEffect = true;
        add("notMin", 1)->disableIfMinFx = true;
        add("notMax", 1)->disableIfMaxFx = true;
        playAt(2.1);
        EXPECT_EQ(started, c.starts);
        for (auto& h : vfx->effects) EXPECT_TRUE(h->triggered);  // filtered ones count as handled
        // Changing the settings later does not bring a filtered effect back.
        Persistence::SetVisualQuality(VisualQuality::High);
        Persistence::SetVisualEffects(VisualEffects::Full);
        playAt(2.2);
        EXPECT_EQ(started, c.starts);
    }
}

TEST_F(Timeline, ScrubbingRemovesWhatItPassesAndKeepsTheRest) {
    Probe* a = add("a", 1);
    Probe* b = add("b", 3);
    vfx->ScrubToTime(0.5);
    EXPECT_EQ(vfx->effects.size(), 2u);
    EXPECT_FALSE(a->triggered);
    vfx->ScrubToTime(2.5);
    ASSERT_EQ(vfx->effects.size(), 1u);
    EXPECT_EQ(vfx->effects[0].get(), b);
    EXPECT_TRUE(a->triggered);
    EXPECT_TRUE(started.empty());  // scrubbed, not started
}

TEST_F(Timeline, AScrubDuringPlaySkipsNoEffect) {
    // Three effects; play passes the first, then a scrub to a later floor takes
    // the first out of the list. The walk must still find the second one.
    add("a", 1);
    add("b", 2);
    add("c", 4);
    playAt(2.1);
    ASSERT_EQ(started, (std::vector<std::string>{"a"}));
    ASSERT_EQ(vfx->currentVfxIndex, 1);
    vfx->ScrubToTime(2.2);  // removes "a": "b" is now first
    playAt(2.6);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
    // A jump of the song back and forward again also finds what is due.
    playAt(0.5, 2);
    playAt(3.6, 2);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Timeline, HardbakedDurationsFollowThePitch) {
    ASSERT_TRUE(cond->SetPitch(1.5f));
    Probe* p = add("a", 1);
    p->duration = 2;
    p->hardbakedInScene = true;
    p->AdjustDurationForHardbake();
    EXPECT_FLOAT_EQ(p->duration, 2 / 1.5f);
}
