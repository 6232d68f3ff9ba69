// Angle lengths and entry times against hand-computed values, at two pitches.
#include <limits>

#include "rhythm_fixture.h"
#include "support/case_name.h"

using namespace zt;
using namespace zt::test;

namespace {

struct TimesCase {
    const char* path;
    std::vector<double> entry;  // song seconds of floors 1.. at 120 bpm, 4 ticks
    float highestBPM;
};

// Floor 1 is entered after floor 0's half turn and three countdown beats: 2.0 s.
const TimesCase kTimes[] = {
    {"RRR", {2.0, 2.5, 3.0}, 120},
    {"RU", {2.0, 2.25}, 120},        // a clockwise right angle is half a beat
    {"R/U", {2.0, 2.75}, 120},       // the same corner counter-clockwise is one and a half
    {"RL", {2.0, 3.0}, 120},         // turning back the way it came takes two beats
    {"RR!R", {2.0, 2.5, 2.5, 3.5}, 120},  // the midspin takes no time
    {"R>RR", {2.0, 2.25, 2.5}, 240}, // double speed halves each beat
    {"R<RR", {2.0, 3.0, 4.0}, 60},   // half speed doubles each beat
};

struct EntryTimes : RhythmTest, ::testing::WithParamInterface<float> {};

}  // namespace

TEST_P(EntryTimes, MatchHandComputedTimesAtThisPitch) {
    build();
    frame();  // the clock sets up its song
    const float pitch = GetParam();
    ASSERT_TRUE(cond->SetPitch(pitch));
    for (const auto& c : kTimes) {
        SCOPED_TRACE(c.path);
        lm->leveldata = c.path;
        makePath();
        ASSERT_EQ(lm->listFloors.size(), c.entry.size() + 1);
        EXPECT_EQ(lm->listFloors[0]->entryTime, 0.0);
        for (size_t k = 0; k < c.entry.size(); ++k) {
            const scrFloor& f = *lm->listFloors[k + 1];
            EXPECT_NEAR(f.entryTime, c.entry[k], 1e-6) << "floor " << k + 1;
            EXPECT_NEAR(f.entryTimePitchAdj, c.entry[k] / pitch, 1e-6) << "floor " << k + 1;
        }
        EXPECT_FLOAT_EQ(lm->highestBPM, c.highestBPM);
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, EntryTimes, ::testing::Values(1.0f, 1.5f), [](const auto& info) {
    return caseName("pitch " + std::to_string(info.param).substr(0, 3));
});

TEST_F(RhythmTest, AngleLengthsOfFloorZeroIncludeTheCountdown) {
    path = "RU/UL!L";
    build();
    frame();
    makePath();
    auto& f = lm->listFloors;
    EXPECT_DOUBLE_EQ(f[0]->entryangle, 4.71238898038469);
    EXPECT_NEAR(f[0]->angleLength, 4 * 3.141592653589793, 1e-6);  // its half turn and three more
    EXPECT_NEAR(f[1]->angleLength, kHalfPi, 1e-6);                // clockwise corner
    EXPECT_NEAR(f[2]->angleLength, kPi, 1e-6);                    // U then U: straight on
    EXPECT_NEAR(f[3]->angleLength, 3 * kHalfPi, 1e-6);            // a left turn, counter-clockwise
    EXPECT_EQ(f[4]->angleLength, 0.0);                            // the midspin
    EXPECT_DOUBLE_EQ(f[5]->angleLength, k2Pi);                    // a floor turning back gets a full turn

    cond->countdownTicks = 1;
    makePath();
    EXPECT_NEAR(f[0]->angleLength, 3.141592653589793, 1e-6);
    EXPECT_NEAR(f[1]->entryTime, 0.5, 1e-6);

    // The most negative tick count does not wrap round to a huge countdown.
    cond->countdownTicks = std::numeric_limits<int>::min();
    makePath();
    EXPECT_LT(f[0]->angleLength, 0.0);
    EXPECT_LT(f[1]->entryTime, 0.0);
}

TEST_F(RhythmTest, HoldsAddTwoBeatsPerUnit) {
    path = "RRR";
    build();
    frame();
    lm->MakeLevel();
    lm->listFloors[1]->holdLength = 1;
    lm->CalculateFloorAngleLengths();
    lm->CalculateFloorEntryTimes();
    EXPECT_NEAR(lm->listFloors[1]->angleLength, 3 * kPi, 1e-6);
    EXPECT_NEAR(lm->listFloors[2]->entryTime, 3.5, 1e-6);
}

TEST_F(RhythmTest, ASingleFloorKeepsItsTimes) {
    build();
    frame();
    makePath();
    EXPECT_EQ(lm->listFloors.size(), 1u);
    EXPECT_EQ(lm->highestBPM, 0.0f);
}

TEST_F(RhythmTest, TempoPitchAndSpeedThatWouldDivideByZeroAreRefused) {
    path = "RR";
    build();
    frame();
    for (float bad : {0.0f, -120.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        errors.clear();
        EXPECT_FALSE(cond->SetBpm(bad));
        EXPECT_FALSE(cond->SetPitch(bad));
        EXPECT_EQ(errors.size(), 2u);
    }
    EXPECT_EQ(cond->bpm, 120.0f);
    EXPECT_EQ(cond->pitch(), 1.0f);
    makePath();
    EXPECT_FALSE(lm->listFloors[1]->SetSpeed(0));
    EXPECT_EQ(lm->listFloors[1]->speed, 1.0f);
    EXPECT_TRUE(cond->SetBpm(60));
    frame();
    EXPECT_DOUBLE_EQ(cond->crotchet, 1.0);
}
