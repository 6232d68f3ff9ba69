// Whole plays with scripted presses at chosen offsets from each floor's exact
// time, and with auto-play: every grade, the planet each floor ends on, the
// accuracy and the final state.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/hit_feedback.h"
#include "core/play_result.h"
#include "core/press_script.h"
#include "core/scr_floor.h"
#include "play_fixture.h"

using namespace zt;
using namespace zt::test;

namespace {

// The phone's windows at an effective tempo, in seconds: 0.05 / 0.07 / 0.09 s,
// never under 30 / 45 / 60 degrees of the swing (half a turn per beat).
HitMargin expectedGrade(double offset, double bpmEff) {
    // Half a turn takes one beat of 60 / bpmEff seconds, so one degree takes 1 / (3 * bpmEff). At
    // 120 bpm that is 1/360 s, and 30, 45 and 60 degrees come to 83.3, 125 and 166.7 ms.
    const double degToSec = 1.0 / (3.0 * bpmEff);
    // The larger bound wins, so the fixed seconds matter only at fast tempos: 30 degrees drop
    // under 0.05 s above 200 bpm. At 240 bpm the three limits are 50, 70 and 90 ms.
    const double pure = std::max(0.05, 30 * degToSec), perfect = std::max(0.07, 45 * degToSec),
                 counted = std::max(0.09, 60 * degToSec);
    // The tests run from earliest to latest, so each needs one bound only and their order matters.
    // An offset exactly on a limit gets the better grade.
    if (offset < -counted) return HitMargin::TooEarly;
    if (offset < -perfect) return HitMargin::VeryEarly;
    if (offset < -pure) return HitMargin::EarlyPerfect;
    if (offset <= pure) return HitMargin::Perfect;
    if (offset <= perfect) return HitMargin::LatePerfect;
    if (offset <= counted) return HitMargin::VeryLate;
    return HitMargin::TooLate;
}

// One change of floor, recorded as it happens because the planets move on afterwards. With no
// chosen planet, blueIsPivot is false and pivotPos is zero.
struct Landing {
    int floor;
    bool blueIsPivot;
    platform::Vec3 pivotPos;
};

// The landings pile up over plays, so a test that plays more than once has to clear them before
// each play.
struct ScriptedPlay : PlayTest {
    std::vector<Landing> landings;

    // Plays to the end (Won or the screen after a fall) under the script.
    PlayResult play(PressScript::Config cfg) {
        build();
        PressScript script(cfg);
        // Starting at 0 keeps the start floor out of the landings, so a won play records
        // floorCount() - 1 of them.
        int seen = 0;
        const bool ended = runUntil(
            [&] {
                // The floor is polled, so two floors passed between polls would leave one landing;
                // the first test's size check would show that.
                if (ctl->currentSeqID != seen) {
                    seen = ctl->currentSeqID;
                    scrPlanet* p = ctl->chosenplanet.get();
                    landings.push_back({seen, p == rig.blue, p ? p->transform().position() : platform::Vec3{}});
                }
                return script.ended();
            },
            120.0);
        // An ASSERT cannot stand here, because it returns without a value and this method returns
        // a PlayResult.
        EXPECT_TRUE(ended) << "the play did not end";
        return PlayResult::current();
    }

    // Red holds floor 0 and each landing swaps the planets, so blue must hold the odd floors.
    // Depth is left out of the distance.
    void expectAlternatingPivots() {
        for (const Landing& l : landings) {
            EXPECT_EQ(l.blueIsPivot, l.floor % 2 == 1) << "floor " << l.floor;
            scrFloor* f = lm->floorAt(l.floor);
            // A failed ASSERT leaves this helper only; the calling test runs on.
            ASSERT_TRUE(f);
            const platform::Vec3 d = l.pivotPos - f->transform().position();
            EXPECT_LT(std::abs(d.x) + std::abs(d.y), 1e-3) << "the pivot stands off floor " << l.floor;
        }
    }
};

}  // namespace

TEST_F(ScriptedPlay, OffsetsInsideEachWindowLandEveryFloorWithThatGrade) {
    // At 120 bpm the limits are 83.3, 125 and 166.7 ms, so -110 falls between the first two and
    // -150 between the last two. The outer grades still win the level but add nothing to the
    // accuracy.
    struct Case {
        double offsetMs;
        HitMargin grade;
        float accuracy;
    } cases[] = {
        {0, HitMargin::Perfect, 1.0008f},       {-110, HitMargin::EarlyPerfect, 1.0f},
        {100, HitMargin::LatePerfect, 1.0f},   {-150, HitMargin::VeryEarly, 0.0f},
        {140, HitMargin::VeryLate, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offsetMs) + " ms");
        // The framework has already called SetUp once, so each round first tears down the previous
        // fixture; the last one is left to the framework.
        TearDown();
        SetUp();
        landings.clear();
        PressScript::Config cfg;
        cfg.offsetMs = c.offsetMs;
        PlayResult r = play(cfg);
        EXPECT_EQ(r.state, States::Won);
        // Floor 0 is the start and takes no press, so the last index is also the number of grades.
        EXPECT_EQ(r.floorReached, lm->floorCount() - 1);
        EXPECT_EQ(r.grades[size_t(c.grade)], lm->floorCount() - 1);
        EXPECT_NEAR(r.accuracy, c.accuracy, 1e-5);
        EXPECT_EQ(int(landings.size()), lm->floorCount() - 1);
        expectAlternatingPivots();
    }
}

// Both offsets lie beyond the 166.7 ms limit at 120 bpm, so the very first press misses and no
// floor is reached.
TEST_F(ScriptedPlay, OffsetsOutsideTheWindowMissAndTheAttemptFalls) {
    struct Case {
        double offsetMs;
        HitMargin first;
    } cases[] = {{-210, HitMargin::TooEarly}, {190, HitMargin::TooLate}};
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offsetMs) + " ms");
        TearDown();
        SetUp();
        landings.clear();
        PressScript::Config cfg;
        cfg.offsetMs = c.offsetMs;
        PlayResult r = play(cfg);
        EXPECT_EQ(r.state, States::Fail2);
        EXPECT_EQ(r.floorReached, 0);
        // Calling front() on an empty vector is undefined, so the test stops here if nothing was
        // graded.
        ASSERT_FALSE(ctl->mistakesManager->hitMargins.empty());
        EXPECT_EQ(ctl->mistakesManager->hitMargins.front(), c.first);
        // A miss is never a hit in the accuracy.
        EXPECT_FLOAT_EQ(r.accuracy, 0.0f);
        EXPECT_TRUE(landings.empty());
        EXPECT_EQ(ctl->chosenplanet.get(), rig.red);
        // The counter is static and both rounds expect 1, so it must be back at zero when each
        // play starts.
        EXPECT_EQ(scrController::deaths, 1);
    }
}

// The test scene's path: bends, a twirl, speed changes and a midspin.
TEST_F(ScriptedPlay, MixedPathGradesEachFloorByItsTempo) {
    for (double offsetMs : {0.0, 30.0, -80.0, 75.0}) {
        SCOPED_TRACE("offset " + std::to_string(offsetMs) + " ms");
        TearDown();
        SetUp();
        landings.clear();
        path = "RRRRUUEERRDDCCLLL>LLUUR/RRRDDR<RRUUQQ!RRRRRR";
        PressScript::Config cfg;
        cfg.offsetMs = offsetMs;
        PlayResult r = play(cfg);
        ASSERT_EQ(r.state, States::Won);
        const auto& got = ctl->mistakesManager->hitMargins;
        ASSERT_EQ(int(got.size()), lm->floorCount() - 1);
        // Entry k - 1 grades the landing on floor k, and the speed of the floor being left sets
        // its windows. An offset of 75 ms enters as 77.5 ms: Perfect at an effective 120 bpm,
        // VeryLate at 240.
        for (int k = 1; k < lm->floorCount(); ++k) {
            scrFloor* prev = lm->floorAt(k - 1);
            // Leaving a midspin floor is expected to be Perfect whatever the offset.
            const HitMargin want = prev->midSpin ? HitMargin::Perfect
                                                 : expectedGrade(offsetMs / 1000.0 + 0.0025, bpm * prev->speed);
            EXPECT_EQ(got[size_t(k - 1)], want) << "floor " << k << " (speed " << prev->speed << ")";
        }
        expectAlternatingPivots();
    }
}

TEST_F(ScriptedPlay, AutoPlayWinsWithEveryGradePerfect) {
    path = "RRRRUUEERRDDCCLLL>LLUUR/RRRDDR<RRUUQQ!RRRRRR";
    PressScript::Config cfg;
    cfg.autoplay = true;
    PlayResult r = play(cfg);
    EXPECT_EQ(r.state, States::Won);
    EXPECT_EQ(r.grades[size_t(HitMargin::Perfect)], lm->floorCount() - 1);
    EXPECT_EQ(ctl->mistakesManager->GetTotalHits(), float(lm->floorCount() - 1));
    EXPECT_NE(r.line().find("state Won"), std::string::npos);
    expectAlternatingPivots();
}

TEST_F(ScriptedPlay, PressTimesFromAFileAreReadOrRefusedWithTheLine) {
    std::vector<double> t;
    std::string err;
    // Comment lines, blank lines and spaces around a number are skipped, and whole numbers are
    // accepted.
    EXPECT_TRUE(PressScript::parseTimes("# presses\n2.0\n\n 2.5 \n3\n", t, err));
    EXPECT_EQ(t, (std::vector<double>{2.0, 2.5, 3.0}));
    struct Bad {
        const char* text;
        // A part of the expected message. Lines count from 1, times may not go backwards, and a
        // number too large for a double is refused like nan.
        const char* reason;
    } bad[] = {{"1.0\nsoon\n", "line 2"}, {"2\n1\n", "comes before"}, {"nan\n", "not a time"}, {"1e999\n", "not a time"}};
    for (const Bad& b : bad) {
        EXPECT_FALSE(PressScript::parseTimes(b.text, t, err)) << b.text;
        EXPECT_NE(err.find(b.reason), std::string::npos) << err;
    }
    EXPECT_FALSE(PressScript::loadTimes((dir / "missing.txt").string(), t, err));
}

// Presses at the floors' own times (from the song's zero) play the level as the
// offset script does.
TEST_F(ScriptedPlay, PressTimesOnTheFloorsLandThemAll) {
    PressScript::Config cfg;
    // 120 bpm: floor 1 comes four beats after the song's zero, the rest one beat apart.
    for (int k = 1; k <= 8; ++k) cfg.times.push_back(2.0 + 0.5 * (k - 1));
    PlayResult r = play(cfg);
    EXPECT_EQ(r.state, States::Won);
    // This count and the loop above both depend on the fixture's default path having eight floors
    // after the start.
    EXPECT_EQ(r.grades[size_t(HitMargin::Perfect)], 8);
}
