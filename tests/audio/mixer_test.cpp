// The mixer and its voices on the null device: the audio clock, scheduling,
// pitch, the listener's pause, stopping, filters and streamed clips.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "audio_fixture.h"

namespace zt::platform::test {
namespace {

using MixerTest = AudioTest;

TEST_F(MixerTest, ClockCountsMixedFramesAndCarriesFractions) {
    // 1000 steps of 1/60 s (800 frames each at 48 kHz) and 7 steps of 1/7 s that
    // never land on a whole frame: no drift either way.
    for (int i = 0; i < 1000; ++i) null().advance(1.0 / 60.0);
    EXPECT_EQ(AudioEngine::dspFrames(), 800000u);
    for (int i = 0; i < 7; ++i) null().advance(1.0 / 7.0);
    EXPECT_EQ(AudioEngine::dspFrames(), 800000u + 48000u);
    EXPECT_DOUBLE_EQ(AudioEngine::dspTime(), 848000.0 / kRate);
    EXPECT_EQ(null().capturedFrames(), int64_t(AudioEngine::dspFrames()));
}

TEST_F(MixerTest, ScheduledStartLandsOnTheExactSample) {
    // Times inside a buffer, on a buffer edge, and right at the start.
    struct Case {
        double t;
        int frame;
    } cases[] = {{0.25, 12000}, {256.0 / kRate, 256}, {1.0 / 3.0, 16000}, {0.0, 0}, {0.123456, 5926}};
    for (auto& c : cases) {
        SetUp();
        auto v = mixer().createVoice();
        v->setClip(rampClip(1000));
        v->playAt(mixer().frameAt(c.t));
        null().advance(0.5);
        auto l = left();
        ASSERT_EQ(firstNonZero(l), c.frame) << "t = " << c.t;
        EXPECT_FLOAT_EQ(l[size_t(c.frame)], 1e-6f);
        EXPECT_FLOAT_EQ(l[size_t(c.frame + 999)], 1000e-6f);
        EXPECT_EQ(l[size_t(c.frame + 1000)], 0.0f);
        TearDown();
    }
}

TEST_F(MixerTest, ScheduledAfterTheClockMovedStillExact) {
    null().advance(0.3137);
    auto v = mixer().createVoice();
    v->setClip(rampClip(100));
    v->playAt(mixer().frameAt(0.5));
    EXPECT_TRUE(v->isPlaying());  // scheduled counts as playing
    null().advance(0.5);
    EXPECT_EQ(firstNonZero(left()), 24000);
    EXPECT_EQ(v->state(), VoiceState::Ended);
    EXPECT_DOUBLE_EQ(v->positionFrames(), 100.0);
}

TEST_F(MixerTest, PitchOneAndAHalfPlaysFaster) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(3000));
    v->setPitch(1.5f);
    v->playAt(0);
    null().advance(0.1);
    auto l = left();
    // Output frame k reads clip position 1.5 k: the ramp rises 1.5x as fast and ends after 2000 frames.
    EXPECT_NEAR(l[0], 1e-6f, 1e-9f);
    EXPECT_NEAR(l[100], 151e-6f, 1e-9f);
    EXPECT_NEAR(l[101], 152.5e-6f, 1e-9f);  // halfway between frames 151 and 152
    EXPECT_NE(l[1999], 0.0f);
    EXPECT_EQ(l[2000], 0.0f);
    EXPECT_EQ(v->state(), VoiceState::Ended);
}

TEST_F(MixerTest, ClipRateIsResampledToTheOutput) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(2400, 1, 24000));  // 0.1 s at half the output rate
    v->playAt(0);
    null().advance(0.25);
    auto l = left();
    EXPECT_NE(l[4799], 0.0f);
    EXPECT_EQ(l[4800], 0.0f);
    EXPECT_NEAR(l[2], 2e-6f, 1e-9f);
    EXPECT_NEAR(l[3], 2.5e-6f, 1e-9f);
}

TEST_F(MixerTest, PausedListenerSilencesAllButExemptVoices) {
    auto normal = mixer().createVoice();
    auto exempt = mixer().createVoice();
    normal->setClip(constantClip(kRate, 0.25f));
    exempt->setClip(constantClip(kRate, 0.5f));
    exempt->setIgnoreListenerPause(true);
    normal->playAt(0);
    exempt->playAt(0);
    null().advance(0.1);
    AudioListener::setPause(true);
    null().advance(0.1);
    double heldAt = normal->positionFrames();
    AudioListener::setPause(false);
    null().advance(0.1);
    auto l = left();
    EXPECT_FLOAT_EQ(l[100], 0.75f);
    EXPECT_FLOAT_EQ(l[4800 + 100], 0.5f);  // only the exempt voice while paused
    EXPECT_FLOAT_EQ(l[9600 + 100], 0.75f);
    // The paused voice did not move while the listener was paused.
    EXPECT_DOUBLE_EQ(heldAt, 4800.0);
    EXPECT_DOUBLE_EQ(normal->positionFrames(), 9600.0);
}

TEST_F(MixerTest, PausedListenerHoldsBackAScheduledStart) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(10));
    v->playAt(mixer().frameAt(0.05));
    AudioListener::setPause(true);
    null().advance(0.1);
    AudioListener::setPause(false);
    null().advance(0.1);
    // Its start waits out the pause: 0.05 s of schedule left when the pause
    // began, so it sounds 0.05 s after the pause ends.
    EXPECT_EQ(firstNonZero(left()), 7200);
    EXPECT_EQ(mixer().listenerPausedFrames(), 4800u);
}

TEST_F(MixerTest, StopAllSilencesScheduledVoicesThatHaveNotStarted) {
    std::vector<std::shared_ptr<Voice>> voices;
    for (int i = 0; i < 5; ++i) {
        auto v = mixer().createVoice();
        v->setClip(constantClip(480));
        v->playAt(mixer().frameAt(0.2 + 0.1 * i));
        voices.push_back(v);
    }
    null().advance(0.1);
    AudioEngine::stopAll();
    null().advance(1.0);
    EXPECT_EQ(firstNonZero(left()), -1);
    for (auto& v : voices) EXPECT_FALSE(v->isPlaying());
}

TEST_F(MixerTest, ScheduledEndAndRescheduledStart) {
    auto v = mixer().createVoice();
    v->setClip(constantClip(kRate));
    v->playAt(mixer().frameAt(0.1));
    v->setScheduledStart(mixer().frameAt(0.2));  // moved before it began
    v->setScheduledEnd(mixer().frameAt(0.3));
    null().advance(0.5);
    auto l = left();
    EXPECT_EQ(firstNonZero(l), 9600);
    EXPECT_NE(l[14399], 0.0f);
    EXPECT_EQ(l[14400], 0.0f);
    EXPECT_EQ(v->state(), VoiceState::Stopped);
}

TEST_F(MixerTest, LoopWrapsAroundTheClip) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(100));
    v->setLoop(true);
    v->playAt(0);
    null().advance(0.01);  // 480 frames
    auto l = left();
    EXPECT_FLOAT_EQ(l[99], 100e-6f);
    EXPECT_FLOAT_EQ(l[100], 1e-6f);
    EXPECT_FLOAT_EQ(l[479], 80e-6f);
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(MixerTest, VolumeMuteAndListenerVolumeScale) {
    auto a = mixer().createVoice(), b = mixer().createVoice();
    a->setClip(constantClip(kRate, 0.5f));
    b->setClip(constantClip(kRate, 0.5f));
    a->setVolume(0.5f);
    b->setMute(true);
    a->playAt(0);
    b->playAt(0);
    AudioListener::setVolume(0.5f);
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[10], 0.125f);
    EXPECT_TRUE(b->isPlaying());  // muted voices go on playing
}

TEST_F(MixerTest, LeastImportantVoicesAreNotHeardOverTheLimit) {
    mixer().setMaxAudibleVoices(2);
    float values[] = {0.001f, 0.01f, 0.1f};
    int priorities[] = {200, 0, 100};
    std::vector<std::shared_ptr<Voice>> vs;
    for (int i = 0; i < 3; ++i) {
        auto v = mixer().createVoice();
        v->setClip(constantClip(kRate, values[i]));
        v->setPriority(priorities[i]);
        v->playAt(0);
        vs.push_back(v);
    }
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[5], 0.11f);
    EXPECT_DOUBLE_EQ(vs[0]->positionFrames(), 480.0);  // silent, but keeps its place
}

TEST_F(MixerTest, MasterFilterSeesInterleavedBuffersAndRate) {
    std::atomic<int> calls{0}, frames{0}, rate{0}, channels{0};
    int id = AudioEngine::addFilter([&](float* d, int n, int ch, int r) {
        ++calls;
        frames += n;
        rate = r;
        channels = ch;
        for (int i = 0; i < n * ch; ++i) d[i] += 0.25f;
    });
    null().advance(0.1);
    EXPECT_EQ(frames.load(), 4800);
    EXPECT_EQ(calls.load(), (4800 + 255) / 256);
    EXPECT_EQ(rate.load(), kRate);
    EXPECT_EQ(channels.load(), 2);
    EXPECT_FLOAT_EQ(null().captured()[1], 0.25f);
    AudioEngine::removeFilter(id);
    null().advance(0.01);
    EXPECT_EQ(null().captured().back(), 0.0f);
}

TEST_F(MixerTest, VoiceFilterGeneratesWithoutAClip) {
    auto v = mixer().createVoice();
    v->setFilter([](float* d, int n, int ch, int) {
        for (int i = 0; i < n * ch; ++i) d[i] += 0.5f;
    });
    v->setVolume(0.5f);
    v->playAt(0);
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[3], 0.25f);
}

TEST_F(MixerTest, ReleasedVoiceLetsGoOfItsClip) {
    auto clip = rampClip(kRate);
    std::weak_ptr<AudioClip> weak = clip;
    auto v = mixer().createVoice();
    v->setClip(clip);
    v->playAt(0);
    clip.reset();
    null().advance(0.01);
    EXPECT_FALSE(weak.expired());  // the playing voice keeps it alive
    v->release();
    v.reset();
    null().advance(0.01);
    EXPECT_TRUE(weak.expired());
}

TEST_F(MixerTest, ClipFromAReaderAndEditedWhilePlaying) {
    int calls = 0;
    auto clip = AudioClip::create("made", 10000, 2, kRate, false, [&](float* d, int n) {
        ++calls;
        for (int i = 0; i < n; ++i) d[i] = 0.25f;
    });
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isStreamed());
    EXPECT_EQ(calls, 3);  // filled at once, in 4096-frame slices
    std::vector<float> got(4);
    ASSERT_TRUE(clip->getData(got.data(), 4, 9999));  // wraps past the end
    EXPECT_EQ(got, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    auto v = mixer().createVoice();
    v->setClip(clip);
    v->playAt(0);
    null().advance(0.01);
    std::vector<float> half(20000, 0.5f);
    ASSERT_TRUE(clip->setData(half.data(), int(half.size())));
    null().advance(0.01);
    auto l = left();
    EXPECT_FLOAT_EQ(l[100], 0.25f);
    EXPECT_FLOAT_EQ(l[500], 0.5f);
    EXPECT_FALSE(AudioClip::create("bad", 10, 0, kRate, false));
    EXPECT_FALSE(AudioClip::create("s", 10, 1, kRate, true, {})->isStreamed());  // a stream needs a reader
}

// A streamed clip whose frame f holds (f + 1) / 1e6, counting every read and seek.
struct CountingStream {
    int pos = 0, reads = 0, seeks = 0;
    int cutAt = -1;  // frames after which the stream gives out (a decode error)
    std::shared_ptr<AudioClip> clip;
    explicit CountingStream(int frames) {
        clip = AudioClip::create(
            "stream", frames, 1, kRate, true,
            [this](float* d, int n) {
                ++reads;
                for (int i = 0; i < n; ++i, ++pos) {
                    if (cutAt >= 0 && pos >= cutAt) {
                        clip->endStream();
                        return;
                    }
                    d[i] = float(pos + 1) / 1e6f;
                }
            },
            [this](int f) {
                ++seeks;
                pos = f;
            });
    }
};

TEST_F(MixerTest, StreamedClipSeeksForwardAndBack) {
    CountingStream s(kRate * 10);
    auto v = mixer().createVoice();
    v->setClip(s.clip);
    v->playAt(0);
    null().advance(0.01);  // frames 0..479
    v->setPositionFrames(100000);
    null().advance(0.01);
    v->setPositionFrames(50);
    null().advance(0.01);
    auto l = left();
    EXPECT_FLOAT_EQ(l[479], 480e-6f);
    EXPECT_FLOAT_EQ(l[480], 100001e-6f);
    EXPECT_FLOAT_EQ(l[959], 100480e-6f);
    EXPECT_FLOAT_EQ(l[960], 51e-6f);
    EXPECT_FLOAT_EQ(l[1439], 530e-6f);
    EXPECT_EQ(s.seeks, 3);  // the start, and the two moves
}

TEST_F(MixerTest, StreamedClipAtPitchReadsContinuously) {
    CountingStream s(kRate);
    auto v = mixer().createVoice();
    v->setClip(s.clip);
    v->setPitch(1.5f);
    v->playAt(0);
    null().advance(0.1);
    auto l = left();
    for (int k : {0, 255, 256, 257, 1000, 4799}) EXPECT_NEAR(l[size_t(k)], (1.5 * k + 1) / 1e6, 1e-9) << k;
    EXPECT_EQ(s.seeks, 1);
}

TEST_F(MixerTest, StreamThatGivesOutEndsItsVoice) {
    CountingStream s(kRate * 10);
    s.cutAt = 1000;
    auto v = mixer().createVoice();
    v->setClip(s.clip);
    v->playAt(0);
    null().advance(0.1);
    auto l = left();
    EXPECT_FLOAT_EQ(l[999], 1000e-6f);
    EXPECT_EQ(l[1000], 0.0f);
    EXPECT_EQ(v->state(), VoiceState::Ended);
    EXPECT_LE(s.reads, 5);
}

TEST_F(MixerTest, ReinitWhileVoicesPlayStartsAFreshClock) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(kRate));
    v->playAt(0);
    null().advance(0.2);
    AudioEngine::init({AudioDeviceKind::Null, 44100, 512});
    EXPECT_EQ(AudioEngine::dspFrames(), 0u);
    EXPECT_EQ(AudioEngine::outputRate(), 44100);
    null().advance(0.1);
    EXPECT_EQ(firstNonZero(left()), -1);
}

// A long pitched run crosses many buffers and the fast inner stretches: each
// output frame k still reads clip position pitch * k, no drift.
TEST_F(MixerTest, PitchedPlaybackStaysOnItsPositionAcrossBuffers) {
    auto v = mixer().createVoice();
    v->setClip(rampClip(60000));
    v->setPitch(1.37f);
    v->playAt(0);
    null().advance(0.9);
    auto l = left();
    const double step = double(1.37f);
    for (int k : {0, 255, 256, 257, 4096, 20000, 43000}) EXPECT_NEAR(l[size_t(k)], (step * k + 1) / 1e6, 1e-8) << k;
}

// Loud stacking is turned down, never clipped: the summed peak stays at the
// ceiling, quiet output around it is untouched, and the gain comes back.
TEST_F(MixerTest, LimiterHoldsStackedSoundsUnderFullScale) {
    struct Case {
        const char* what;
        float each;  // value of each of two constant voices
        int frames;  // how long they sound
    } cases[] = {
        {"quiet: passes exactly", 0.3f, 4800},
        {"just under the ceiling", 0.47f, 4800},
        {"two loud sounds together", 0.8f, 4800},
        {"a short loud burst", 0.9f, 200},
    };
    for (const Case& c : cases) {
        AudioEngine::init({AudioDeviceKind::Null, kRate, 256});
        for (int i = 0; i < 2; ++i) {
            auto v = mixer().createVoice();
            v->setClip(constantClip(c.frames, c.each));
            v->setOneShot(true);
            v->playAt(0);
        }
        // Afterwards a quiet tone, to hear the gain come back.
        auto after = mixer().createVoice();
        after->setClip(constantClip(kRate, 0.25f));
        after->playAt(c.frames);
        null().advance(1.0);
        auto l = left();
        float peak = 0;
        for (float x : l) peak = std::max(peak, std::abs(x));
        const float sum = 2 * c.each;
        if (sum <= Mixer::kCeiling) {
            EXPECT_EQ(l[10], sum) << c.what;
        } else {
            EXPECT_LE(peak, Mixer::kCeiling + 1e-6f) << c.what;
            EXPECT_NEAR(l[size_t(c.frames) / 2], Mixer::kCeiling, 1e-4f) << c.what << ": held at the ceiling";
        }
        EXPECT_NEAR(l.back(), 0.25f, 1e-6f) << c.what << ": the gain recovered";
        EXPECT_LT(l[size_t(c.frames) + 1], 0.25f + 1e-6f) << c.what;
    }
}

TEST_F(MixerTest, NullDeviceKeepsTheMixOnlyWhenAsked) {
    AudioConfig config{AudioDeviceKind::Null, kRate, 256};
    config.keepMix = false;
    AudioEngine::init(config);
    auto v = mixer().createVoice();
    v->setClip(constantClip(kRate, 0.5f));
    v->playAt(0);
    null().advance(0.5);
    EXPECT_EQ(AudioEngine::dspFrames(), uint64_t(kRate / 2)) << "the clock runs";
    EXPECT_TRUE(null().captured().empty());
    EXPECT_GT(null().lastPeak(), 0.0f) << "and the sound was mixed";
    std::string err;
    EXPECT_TRUE(AudioEngine::writeMixedWav(TempDir().file("empty.wav"), &err)) << err;
}

// At the end of a headless run the last sounds play out and the mix fades to
// silence instead of stopping mid-sound.
TEST_F(MixerTest, RingOutLetsSoundsEndOrFadesThem) {
    auto shortSound = mixer().createVoice();
    shortSound->setClip(constantClip(2400, 0.5f));  // 50 ms
    shortSound->playAt(0);
    EXPECT_LT(AudioEngine::ringOut(2.0, 0.5), 0.2) << "stops soon after the sound ends";
    EXPECT_EQ(left().size() >= 2400u && left()[2399] == 0.5f, true);

    null().clearCapture();
    auto endless = mixer().createVoice();
    endless->setClip(constantClip(kRate, 0.5f));
    endless->setLoop(true);
    endless->playAt(Voice::kAsap);
    EXPECT_DOUBLE_EQ(AudioEngine::ringOut(1.0, 0.5), 1.0);
    auto l = left();
    ASSERT_EQ(l.size(), size_t(kRate));
    EXPECT_EQ(l[kRate / 4], 0.5f) << "full until the fade";
    EXPECT_NEAR(l[kRate * 3 / 4], 0.25f, 1e-3f) << "halfway down";
    EXPECT_LT(l.back(), 1e-4f) << "silent at the end";
    for (size_t i = 1; i < l.size(); ++i) ASSERT_LE(l[i], l[i - 1] + 1e-7f) << "never louder: " << i;
}

}  // namespace
}  // namespace zt::platform::test
