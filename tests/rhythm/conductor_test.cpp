// The song position on a stepped audio clock, beats and the per-beat hook.
#include "platform/prefs/prefs.h"
#include "rhythm_fixture.h"

using namespace zt;
using namespace zt::test;

namespace {

// Counts the per-beat hook, frame by frame.
struct BeatCounter : QorBase {
    int beats = 0;
    void OnBeat() override { ++beats; }
};

struct SongClock : RhythmTest {
    BeatCounter* counter = nullptr;
    void SetUp() override {
        RhythmTest::SetUp();
        build();
        auto* go = platform::GameObject::create("Beat receiver");
        go->setTag("Beat");
        counter = go->addComponent<BeatCounter>();
        frame();
    }
    // Starts the music; it is on the audio clock once the 0.1 s wait is over.
    void scheduleNow() {
        cond->StartMusic();
        frames(7);
        ASSERT_TRUE(cond->songScheduled());
    }
    // The beats counted in each of the next n frames.
    std::vector<int> beatsPerFrame(int n, double dt = 1.0 / 60.0) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            int before = counter->beats;
            frame(dt);
            out.push_back(counter->beats - before);
        }
        return out;
    }
};

}  // namespace

TEST_F(SongClock, PositionCarriesForwardBetweenAudioStepsAndSnapsToThem) {
    cond->dspTimeSong = 0;
    frame(0.01, 0.0);  // the audio clock stands still: the reading moves by frame time
    const double a0 = platform::AudioEngine::dspTime();
    EXPECT_NEAR(cond->songposition_minusi(), a0 + 0.01, 1e-6);
    frame(0.01, 0.0);
    EXPECT_NEAR(cond->songposition_minusi(), a0 + 0.02, 1e-6);
    // A stall longer than 0.1 s does not move the reading...
    frame(0.25, 0.0);
    EXPECT_NEAR(cond->songposition_minusi(), a0 + 0.02, 1e-6);
    EXPECT_EQ(cond->deltaSongPos, 0.0);
    // ...until the audio clock steps, and then the reading is exactly on it.
    frame(0.01, 0.3);
    const double a1 = platform::AudioEngine::dspTime();
    EXPECT_GT(a1, a0 + 0.29);
    EXPECT_NEAR(cond->songposition_minusi(), double(float(a1)), 1e-9);
    EXPECT_NEAR(cond->deltaSongPos, a1 - (a0 + 0.02), 1e-6);
    // A snap back (the reading ran ahead of the clock) never gives a negative delta.
    frame(0.05, 0.0);
    frame(0.01, 0.02);
    EXPECT_LT(cond->songposition_minusi(), a1 + 0.06);
    EXPECT_EQ(cond->deltaSongPos, 0.0);
}

TEST_F(SongClock, PitchAndInputOffsetScaleThePosition) {
    CalibrationPresets::currentPreset.inputOffset = 30;
    cond->dspTimeSong = 0;
    frame(0.0, 0.0);
    const double a = platform::AudioEngine::dspTime();
    EXPECT_NEAR(cond->songposition_minusi(), a - 0.03, 1e-6);
    ASSERT_TRUE(cond->SetPitch(2.0f));
    cond->addoffset = 0.1;
    frame(0.0, 0.0);
    EXPECT_NEAR(cond->songposition_minusi(), 2 * (a - 0.03) - 0.1, 1e-6);
    EXPECT_NEAR(cond->songposition_minusv(), cond->songposition_minusi() + 0.03, 1e-6);
    CalibrationPresets::currentPreset.inputOffset = 0;
}

TEST_F(SongClock, NoBeatIsCountedBeforeTheMusicIsScheduled) {
    // The position follows the audio clock from its start: many beats behind.
    frames(30);
    EXPECT_EQ(counter->beats, 0);
    EXPECT_EQ(cond->beatNumber, 0);
}

TEST_F(SongClock, CatchingUpFiresOneHookPerFrame) {
    scheduleNow();
    // Put the song 2.2 s past the next beat time: five beat times are behind it.
    const double nb = cond->nextBeatTime;
    cond->dspTimeSong = cond->dspTime() - (nb + 2.2);
    counter->beats = 0;
    auto per = beatsPerFrame(8);
    EXPECT_EQ(per, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
    const int caughtUp = cond->beatNumber;
    // One frame that crosses two beat times still fires once; the next fires the other.
    auto two = beatsPerFrame(2, 0.9);
    EXPECT_EQ(two, (std::vector<int>{1, 1}));
    EXPECT_EQ(cond->beatNumber, caughtUp + 2);
}

TEST_F(SongClock, ScrubbingBackWalksBeatsBackWithoutTheHook) {
    scheduleNow();
    cond->dspTimeSong = cond->dspTime() - 3.1;
    frames(10);
    const int reached = cond->beatNumber;
    counter->beats = 0;
    cond->dspTimeSong = cond->dspTime() - 0.6;  // back by five beats
    frames(8);
    EXPECT_EQ(counter->beats, 0);
    EXPECT_LT(cond->beatNumber, reached);
    EXPECT_LE(cond->nextBeatTime - cond->crotchet, cond->songposition_minusi());
    EXPECT_GT(cond->nextBeatTime, cond->songposition_minusi() - 1e-9);
}

TEST_F(SongClock, CountdownBeatsAreCountedFromBelowZero) {
    // The music starts a second ahead: the clock walks down first, then counts up.
    cond->StartMusic();
    frames(7);
    ASSERT_TRUE(cond->songScheduled());
    counter->beats = 0;
    frames(80);  // 1.33 s: the beats at -0.5 and 0
    EXPECT_EQ(counter->beats, 2);
    EXPECT_EQ(cond->beatNumber, 1);  // after the beat at position 0
    EXPECT_TRUE(cond->hasSongStarted);
}

TEST_F(SongClock, RewindForgetsTheSchedule) {
    scheduleNow();
    cond->Rewind();
    cond->SetupSong();
    EXPECT_FALSE(cond->songScheduled());
    EXPECT_FALSE(cond->hasSongStarted);
    EXPECT_EQ(cond->dspTimeSong, 0.0);
    counter->beats = 0;
    frames(10);
    EXPECT_EQ(counter->beats, 0);
}

TEST_F(SongClock, VisualOffsetStepsAreSaved) {
    scrConductor::visualOffset = 0;
    EXPECT_EQ(scrConductor::GetOffsetChange(true), 1);
    EXPECT_EQ(scrConductor::GetOffsetChange(false), 10);
    cond->IncreaseVisualOffset(false);
    EXPECT_EQ(scrConductor::visualOffset, 10);
    EXPECT_FLOAT_EQ(platform::Prefs::getFloat("offset_v", -1), 0.01f);
    cond->ReduceVisualOffset(true);
    EXPECT_EQ(scrConductor::visualOffset, 9);
    scrConductor::visualOffset = 0;
}
