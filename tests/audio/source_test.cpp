// AudioSource as a component: the calls the song clock and the audio manager
// make, heard through the null device, and the frame loop driving the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "audio_fixture.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"

namespace zt::platform::test {
namespace {

struct SourceTest : AudioTest {
    void SetUp() override {
        Engine::reset();
        AudioTest::SetUp();
    }
    void TearDown() override {
        Engine::reset();
        AudioTest::TearDown();
    }
    AudioSource* makeSource(std::shared_ptr<AudioClip> clip) {
        auto* s = GameObject::create("Audio Source")->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        return s;
    }
};

TEST_F(SourceTest, PlayScheduledStartsOnTheSampleAndReportsItsState) {
    auto* s = makeSource(rampClip(4800));
    s->playScheduled(0.5);
    EXPECT_TRUE(s->isPlaying());
    null().advance(0.4);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    null().advance(0.2);  // 0.1 s into the clip
    EXPECT_NEAR(s->time(), 0.1f, 0.006f);  // quantised to the buffer
    null().advance(0.1);
    EXPECT_EQ(firstNonZero(left()), 24000);
    // Once over, the time reads the clip's length: that is how finished one-shots are told apart.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.1f);
    EXPECT_GE(s->time(), s->clip()->length());
    EXPECT_EQ(s->timeSamples(), 4800);
}

TEST_F(SourceTest, SetTimeThenPlayStartsThere) {
    auto* s = makeSource(rampClip(kRate));
    s->setTime(0.25f);
    s->play();
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[0], 12001e-6f);
    s->setTimeSamples(100);  // moving a playing source
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[480], 101e-6f);
}

TEST_F(SourceTest, PauseKeepsThePlaceAndStopRewinds) {
    auto* s = makeSource(rampClip(kRate));
    s->play();
    null().advance(0.1);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    null().advance(0.1);
    s->unPause();
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[9600], 4801e-6f);
    s->stop();
    EXPECT_EQ(s->timeSamples(), 0);
    s->play();
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[9600 + 480], 1e-6f);
}

TEST_F(SourceTest, ScrubMovesAPlayingSongToANewStartAndPosition) {
    // What the song clock does when play jumps to a floor: pause the listener,
    // reschedule the song to now, set its time, then let the listener go.
    auto* song = makeSource(rampClip(kRate * 4));
    song->playScheduled(0.1);
    null().advance(0.5);
    AudioListener::setPause(true);
    song->setScheduledStartTime(AudioEngine::dspTime());
    song->setTime(2.0f);
    null().advance(0.05);
    AudioListener::setPause(false);
    size_t at = size_t(null().capturedFrames());
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[at], float(2 * kRate + 1) / 1e6f);
}

TEST_F(SourceTest, DestroyingSourcesSilencesScheduledSounds) {
    // The audio manager's StopAllSounds destroys every one-shot source object.
    std::vector<GameObject*> objs;
    for (int i = 0; i < 4; ++i) {
        auto* s = makeSource(constantClip(4800));
        s->playScheduled(0.2 + 0.1 * i);
        objs.push_back(s->gameObject());
    }
    null().advance(0.25);  // the first has begun
    for (auto* o : objs) GameObject::destroyImmediate(o);
    size_t at = size_t(null().capturedFrames());
    null().advance(1.0);
    EXPECT_EQ(firstNonZero(left(), at), -1);
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(SourceTest, OneShotsLayerOverTheSourceAndStopWithIt) {
    auto* s = makeSource(constantClip(kRate, 0.25f));
    s->setVolume(0.5f);
    s->play();
    s->playOneShot(constantClip(kRate, 0.5f), 2.0f);
    s->playOneShot(constantClip(kRate, 0.5f), 1.0f);
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[10], 0.125f + 0.5f + 0.25f);
    s->stop();
    null().advance(0.01);
    EXPECT_EQ(firstNonZero(left(), 480), -1);
}

TEST_F(SourceTest, ClipChangeStopsAndListenerExemptionHolds) {
    auto* menu = makeSource(constantClip(kRate, 0.5f));
    auto* song = makeSource(constantClip(kRate, 0.25f));
    menu->setIgnoreListenerPause(true);
    menu->play();
    song->play();
    AudioListener::setPause(true);
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[5], 0.5f);
    song->setClip(constantClip(10));
    EXPECT_FALSE(song->isPlaying());
}

TEST_F(SourceTest, SpectrumPeaksAtTheToneFrequency) {
    // 1500 Hz at 48 kHz sits in bin 1500 / (24000 / 1024) = 64.
    std::vector<float> d(static_cast<size_t>(kRate));
    for (size_t i = 0; i < d.size(); ++i) d[i] = 0.8f * float(std::sin(2 * std::numbers::pi * 1500 * double(i) / kRate));
    auto* s = makeSource(AudioClip::fromPcm("tone", d, 1, kRate));
    std::vector<float> bins(AudioSource::kSpectrumSize);
    s->getSpectrumData(bins.data(), 0);  // starts the capture
    s->play();
    null().advance(0.1);
    s->getSpectrumData(bins.data(), 0);
    int peak = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    EXPECT_EQ(peak, 64);
    EXPECT_NEAR(bins[size_t(peak)], 0.8f, 0.25f);
    EXPECT_LT(bins[200], bins[size_t(peak)] * 1e-3f);  // the window keeps leakage far down
}

TEST_F(SourceTest, SourceFilterRunsOnItsOutputOnTheAudioThread) {
    // A metronome-style generator on a source without a clip.
    auto* s = GameObject::create("metronome")->addComponent<AudioSource>();
    int seenRate = 0;
    s->setFilter([&](float* data, int frames, int channels, int rate) {
        seenRate = rate;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) data[i * channels + c] += 0.1f;
    });
    s->play();
    null().advance(0.01);
    EXPECT_EQ(seenRate, kRate);
    EXPECT_FLOAT_EQ(left()[7], 0.1f);
}

TEST_F(SourceTest, FrameLoopAdvancesTheNullClockInStepWithFixedFrames) {
    AudioEngine::followFrameLoop(true);
    for (int i = 0; i < 120; ++i) Engine::step(1.0f / 60.0f);
    AudioEngine::followFrameLoop(false);
    EXPECT_NEAR(AudioEngine::dspTime(), 2.0, 1.0 / kRate);
    EXPECT_EQ(null().capturedFrames(), int64_t(AudioEngine::dspFrames()));
}

TEST_F(SourceTest, WholeRunWritesAsAWavFile) {
    TempDir dir;
    auto* s = makeSource(constantClip(kRate / 10, 0.5f));
    s->playScheduled(0.05);
    null().advance(0.2);
    std::string path = dir.file("run.wav");
    ASSERT_TRUE(AudioEngine::writeMixedWav(path));
    auto r = loadAudioClip(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.clip->samples(), kRate / 5);
    EXPECT_EQ(r.clip->channels(), 2);
    auto d = r.clip->data();
    EXPECT_EQ(d[2 * 2399], 0.0f);
    EXPECT_NEAR(d[2 * 2400], 0.5f, 1e-4);
}

TEST_F(SourceTest, SourcesMoveToANewDevice) {
    auto* s = makeSource(constantClip(kRate, 0.5f));
    s->setVolume(0.5f);
    s->setLoop(true);
    AudioEngine::init({AudioDeviceKind::Null, 44100, 256});
    s->play();
    null().advance(0.01);
    EXPECT_FLOAT_EQ(left()[3], 0.25f);
    EXPECT_TRUE(s->loop());
}

// SDL's dummy driver runs a real audio thread without a sound card; a driver
// named by the environment still wins.
void preferDummyDriver() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

TEST(AudioDevice, SystemDeviceOpensOrFallsBackToNull) {
    // No timing is asserted: SDL's dummy driver does not keep real time.
    preferDummyDriver();
    Log::setQuiet(true);
    bool system = AudioEngine::init({AudioDeviceKind::System, 48000, 512});
    EXPECT_EQ(AudioEngine::nullDevice() == nullptr, system);
    EXPECT_GT(AudioEngine::outputRate(), 0);
    EXPECT_GE(AudioEngine::bufferFrames(), 16);
    AudioEngine::shutdown();
    Log::setQuiet(false);
}

}  // namespace
}  // namespace zt::platform::test

namespace zt::platform::test {
namespace {

// Streamed clips whose callbacks run on the audio thread.
struct CountingClips {
    std::shared_ptr<AudioClip> stream() {
        auto pos = std::make_shared<std::atomic<int>>(0);
        return AudioClip::create(
            "s", 48000, 1, 48000, true,
            [pos](float* d, int n) {
                for (int i = 0; i < n; ++i) d[i] = float(pos->fetch_add(1) % 100) / 1e3f;
            },
            [pos](int f) { pos->store(f); });
    }
};

// Game-thread calls while a real audio thread mixes (SDL's dummy driver in tests).
// Nothing about timing is asserted; the point is that nothing tears or deadlocks.
TEST(AudioDevice, GameThreadAndAudioThreadShareVoicesSafely) {
    preferDummyDriver();
    Log::setQuiet(true);
    Engine::reset();
    if (!AudioEngine::init({AudioDeviceKind::System, 48000, 256})) {
        AudioEngine::shutdown();
        GTEST_SKIP() << "no system audio device here";
    }
    CountingClips clips;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(GameObject::create("s")->addComponent<AudioSource>());
    std::atomic<int> filterCalls{0};
    int id = AudioEngine::addFilter([&](float*, int, int, int) { ++filterCalls; });
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int round = 0; std::chrono::steady_clock::now() < until || filterCalls < 3; ++round) {
        AudioSource* s = sources[size_t(round) % sources.size()];
        switch (round % 7) {
            case 0: s->setClip(round % 2 ? rampClip(2000) : clips.stream()); break;
            case 1: s->playScheduled(AudioEngine::dspTime() + 0.001 * (round % 5)); break;
            case 2: s->setTime(0.01f * float(round % 3)); break;
            case 3: s->setPitch(0.5f + 0.1f * float(round % 10)); break;
            case 4: s->pause(); s->unPause(); break;
            case 5: s->playOneShot(rampClip(500), 0.5f); break;
            case 6: s->stop(); break;
        }
        (void)s->isPlaying();
        (void)s->time();
        if (round % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    AudioEngine::removeFilter(id);
    AudioEngine::shutdown();
    Engine::reset();
    Log::setQuiet(false);
    EXPECT_GE(filterCalls.load(), 3);
}

}  // namespace
}  // namespace zt::platform::test
