// The music start as the null audio device records it: countdown ticks, hit
// sounds and the ending cymbal land on their samples, from the start and from
// a checkpoint.
#include <cmath>

#include "core/ffx_base.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/resources.h"
#include "rhythm_fixture.h"

using namespace zt;
using namespace zt::test;
using platform::AudioClip;
using platform::AudioEngine;

namespace {

// Each built-in sound is replaced by a short block of its own level, so every
// onset in the mix says which sounds began there.
constexpr float kUnit = 0.01f;
enum Bit { Hat = 1, Kick = 2, Cymbal = 4, Shaker = 8 };

struct Onset {
    int64_t frame;
    int sounds;  // Bit mask
    bool operator==(const Onset&) const = default;
};

struct MusicSchedule : RhythmTest {
    void SetUp() override {
        RhythmTest::SetUp();
        auto add = [](const char* name, int bit) {
            platform::Resources::add<AudioClip>(
                std::string("Audio/") + name, AudioClip::fromPcm(name, std::vector<float>(24, kUnit * bit), 1, kRate));
        };
        add("sndHat", Hat);
        add("sndKick", Kick);
        add("sndCymbalCrash", Cymbal);
        add("sndShaker", Shaker);
    }
    void TearDown() override {
        for (const char* n : {"sndHat", "sndKick", "sndCymbalCrash", "sndShaker"})
            platform::Resources::remove<AudioClip>(std::string("Audio/") + n);
        RhythmTest::TearDown();
    }

    // Onsets in what the device mixed: rises of the left channel, decoded by
    // the gain the first one (always a countdown tick or a hit) shows.
    std::vector<Onset> onsets() {
        const auto& c = AudioEngine::nullDevice()->captured();
        std::vector<Onset> out;
        float prev = 0, gain = 0;
        for (size_t i = 0; i + 1 < c.size(); i += 2) {
            const float v = c[i];
            if (v > prev + 1e-6f) {
                if (gain == 0) gain = (v - prev) / kUnit;  // a single sound, whichever it is
                out.push_back({int64_t(i / 2), int(std::lround((v - prev) / gain / kUnit))});
            }
            prev = v;
        }
        return out;
    }
    static int64_t at(double t) { return int64_t(std::llround(t * kRate)); }

    void expectOnsets(const std::vector<Onset>& got, const std::vector<std::pair<double, int>>& want, int firstBit) {
        ASSERT_EQ(got.size(), want.size());
        // The first onset gave the gain; scale its mask from the known first sound.
        int scale = got.empty() ? 1 : firstBit / std::max(got[0].sounds, 1);
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(double(got[k].frame), double(at(want[k].first)), 1.0) << "onset " << k;
            EXPECT_EQ(got[k].sounds * scale, want[k].second) << "onset " << k;
        }
    }
};

}  // namespace

TEST_F(MusicSchedule, TicksHitSoundsAndCymbalFromTheStart) {
    path = "RRRR";
    build();
    frame();
    makePath();
    cond->StartMusic();
    frames(330);
    const double D = cond->dspTimeSong;
    EXPECT_NEAR(D, 1.0 / 60 * 8 + 1.0, 0.02);  // a second of lead after the 0.1 s wait
    expectOnsets(onsets(),
                 {{D, Hat}, {D + 0.5, Hat}, {D + 1.0, Hat}, {D + 1.5, Hat}, {D + 2.0, Kick}, {D + 2.5, Kick},
                  {D + 3.0, Kick}, {D + 3.5, Kick | Cymbal}},
                 Hat);
}

TEST_F(MusicSchedule, RestartFromACheckpointLeadsUpToTheFloorAfterIt) {
    path = "RRRRRRRRRRRR";
    build();
    frame();
    makePath();
    GCS::setCheckpointNum(8);
    double scrubbedAt = 0;
    // What the play controller does once the song is scheduled: start at the
    // floor four beats before the checkpoint.
    cond->StartMusic({}, [&] {
        cond->hasSongStarted = true;
        cond->ScrubMusicToTile(4);
        scrubbedAt = cond->dspTime();
    });
    frames(360);
    const double DS = cond->dspTimeSong;
    // The scrub holds the listener paused for two frames; the clock waits
    // with the music it froze.
    EXPECT_NEAR(DS, scrubbedAt - 3.5 + platform::AudioEngine::listenerPausedTime(), 1e-6);
    EXPECT_GT(platform::AudioEngine::listenerPausedTime(), 0.0);
    // Hats end a beat before floor 9; hit sounds start at floor 9 (6.0 s in).
    expectOnsets(onsets(),
                 {{DS + 4.0, Hat}, {DS + 4.5, Hat}, {DS + 5.0, Hat}, {DS + 5.5, Hat}, {DS + 6.0, Kick},
                  {DS + 6.5, Kick}, {DS + 7.0, Kick}, {DS + 7.5, Kick | Cymbal}},
                 Hat);
}

namespace {

struct QueueCase {
    const char* name;
    std::function<void(scrConductor&)> setup;
    std::vector<std::pair<std::string, double>> hits;  // clip, seconds after the song start
    int hats;
};

}  // namespace

TEST_F(MusicSchedule, HitSoundOptionsShapeTheQueue) {
    const QueueCase cases[] = {
        {"kick", [](scrConductor&) {}, {{"sndKick", 2.0}, {"sndKick", 2.5}, {"sndKick", 3.0}}, 4},
        {"shaker leads", [](scrConductor& c) { c.hitSound = HitSound::Shaker; },
         {{"sndShaker", 1.985}, {"sndShaker", 2.485}, {"sndShaker", 2.985}}, 4},
        {"none", [](scrConductor& c) { c.hitSound = HitSound::None; }, {}, 4},
        {"no hats", [](scrConductor& c) { c.playCountdownHihats = false; },
         {{"sndKick", 2.0}, {"sndKick", 2.5}, {"sndKick", 3.0}}, 0},
        {"fast take-off", [](scrConductor& c) { c.fastTakeoff = true; },
         {{"sndKick", 0.0}, {"sndKick", 0.5}, {"sndKick", 1.0}}, 0},
        {"level offset", [](scrConductor& c) { c.addoffset = 0.2; },
         {{"sndKick", 2.2}, {"sndKick", 2.7}, {"sndKick", 3.2}}, 4},
    };
    path = "RRR";
    build();
    frame();
    makePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cond->Rewind();
        cond->SetupSong();
        cond->hitSound = HitSound::Kick;
        cond->playCountdownHihats = true;
        cond->fastTakeoff = false;
        cond->addoffset = 0;
        cond->countdownTimes.assign(4, 0.0);
        c.setup(*cond);
        cond->StartMusic();
        frames(8);
        ASSERT_TRUE(cond->songScheduled());
        const double base = cond->dspTimeSong + (cond->fastTakeoff ? 2.0 : 0.0);
        ASSERT_EQ(cond->hitSoundsData.size(), c.hits.size());
        for (size_t k = 0; k < c.hits.size(); ++k) {
            EXPECT_EQ(cond->hitSoundsData[k].name, c.hits[k].first);
            EXPECT_NEAR(cond->hitSoundsData[k].time, base + c.hits[k].second, 1e-6);
        }
        int hats = 0;
        for (double t : cond->countdownTimes) hats += t > 0;
        EXPECT_EQ(hats, c.hats);
    }
}

TEST_F(MusicSchedule, AHitSoundChangeHoldsFromItsFloorOn) {
    path = "RRRR";
    build();
    frame();
    makePath();
    auto* change = lm->listFloors[2]->gameObject()->addComponent<ffxSetHitsound>();
    change->hitSound = HitSound::Hat;
    change->volume = 0.5f;
    cond->StartMusic();
    frames(8);
    ASSERT_EQ(cond->hitSoundsData.size(), 4u);
    EXPECT_EQ(cond->hitSoundsData[0].name, "sndKick");
    for (size_t k = 1; k < 4; ++k) {
        EXPECT_EQ(cond->hitSoundsData[k].name, "sndHat");
        EXPECT_EQ(cond->hitSoundsData[k].volume, 0.5f);
    }
}

TEST_F(MusicSchedule, HitSoundsAreHandedOverAtMostFiveSecondsAhead) {
    path = std::string(40, 'R');  // 20 s of floors
    build();
    frame();
    makePath();
    cond->StartMusic();
    frames(120);  // the song has started: 2 s in
    ASSERT_TRUE(cond->hasSongStarted);
    const double limit = cond->dspTime() + 5.0;
    const int handed = cond->nextHitSoundToSchedule;
    ASSERT_GT(handed, 0);
    ASSERT_LT(handed, int(cond->hitSoundsData.size()));
    EXPECT_LT(cond->hitSoundsData[size_t(handed - 1)].time, limit);
    EXPECT_GE(cond->hitSoundsData[size_t(handed)].time, limit);
}

// A long path's hit sounds are queued as the song nears them, never all at the
// start of play: the queue reaches at most a little past ten seconds ahead,
// keeps its floor order and timing, and ends with every floor queued once. A
// change before a checkpoint start still sets the sound of the floors after it.
TEST_F(MusicSchedule, ALongPathIsQueuedAsTheSongNearsIt) {
    path = std::string(200, 'R');  // 100 s of floors at 120 bpm
    build();
    frame();
    makePath();
    auto* change = lm->listFloors[3]->gameObject()->addComponent<ffxSetHitsound>();
    change->hitSound = HitSound::Hat;
    change->volume = 0.5f;
    GCS::setCheckpointNum(10);
    cond->StartMusic({}, [&] {
        cond->hasSongStarted = true;
        cond->ScrubMusicToTile(6);
    });
    frames(10);
    ASSERT_TRUE(cond->hasSongStarted);
    const auto latest = [&] { return cond->hitSoundsData.empty() ? 0.0 : cond->hitSoundsData.back().time; };
    EXPECT_LT(cond->hitSoundsData.size(), 30u) << "queued far ahead of the song";
    const double end = cond->dspTimeSong + lm->listFloors.back()->entryTimePitchAdj;
    while (cond->dspTime() < end) {
        frame();
        ASSERT_LE(latest(), cond->dspTime() + scrConductor::kHitSoundsQueuedAhead + 0.5 + 1e-6);
    }
    ASSERT_EQ(int(cond->hitSoundsData.size()), lm->floorCount() - 11);  // floors 11 to the last
    const double base = cond->dspTimeSong;
    for (size_t k = 0; k < cond->hitSoundsData.size(); ++k) {
        const auto& h = cond->hitSoundsData[k];
        EXPECT_EQ(h.name, "sndHat");
        EXPECT_EQ(h.volume, 0.5f);
        EXPECT_NEAR(h.time, base + lm->listFloors[k + 11]->entryTimePitchAdj, 1e-6) << k;
    }
}
