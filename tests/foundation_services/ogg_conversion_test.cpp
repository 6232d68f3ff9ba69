// Clip to Ogg Vorbis: the window and padding maths, 16-bit clipping, progress
// by whole percent with one frame per change, a file that decodes back to the
// clip, and an old file that survives an abandoned or failed encoding.
#include "foundation/ogg_conversion.h"

#include <cmath>

#include "audio_env.h"
#include "platform/audio/audio_loader.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"

using namespace zt;
using namespace zt::platform;

namespace {

using Enc = AudioclipToOggEncoder;

struct Ogg : test::AudioEnv {
    std::vector<float> progress;
    std::shared_ptr<OggEncodeOutcome> outcome = std::make_shared<OggEncodeOutcome>();
    RoutineId start(std::shared_ptr<AudioClip> clip, float from, float duration, const std::string& out) {
        return Routines::start(Enc::EncodeToOgg(std::move(clip), from, duration, out,
                                                [this](float p) { progress.push_back(p); }, outcome));
    }
    // Steps frames until the routine ends (bounded: 101 waits at most).
    int runToEnd(RoutineId id) {
        int frames = 0;
        while (Routines::running(id) && frames < 200) {
            Engine::step(0.016f);
            ++frames;
        }
        return frames;
    }
};

TEST(OggWindow, TenSecondsGetPaddingCutToWholeBlocks) {
    std::vector<float> clip(size_t(12) * 44100 * 2, 0.25f);
    auto planes = Enc::PrepareChannels(clip, 44100, 2, 1.0f, 10.0f);
    ASSERT_EQ(planes.size(), 2u);
    // 441000 frames of window and 13230 of silence, less the 86 past the last whole block.
    EXPECT_EQ(planes[0].size(), size_t(441000 + 13230 - 86));
    EXPECT_EQ(planes[0].size() % 512, 0u);
    EXPECT_FLOAT_EQ(planes[1][0], float(int16_t(0.25f * 32767)) / 32768.0f);
    EXPECT_EQ(planes[0].back(), 0.0f) << "the padding is silence";
    // A window reaching past the clip's end takes what there is.
    EXPECT_EQ(Enc::PrepareChannels(clip, 44100, 2, 11.0f, 10.0f)[0].size(), size_t((44100 + 13230) / 512 * 512));
}

TEST(OggWindow, SamplesClipTo32767BothWays) {
    const std::pair<float, int16_t> cases[] = {
        {1.5f, 32767}, {1.0f, 32767}, {-1.0f, -32767}, {-1.5f, -32767}, {0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0},
    };
    for (auto [in, want] : cases) EXPECT_EQ(Enc::ToSixteenBit(in), want) << in;
}

TEST_F(Ogg, EncodesWithWholePercentProgressAndDecodesBack) {
    const int frames = 3 * test::kSongRate;
    auto clip = AudioClip::fromPcm("song", test::sineSong(frames), 2, test::kSongRate);
    const std::string out = file("song.ogg");
    RoutineId id = start(clip, 0, clip->length(), out);
    int steps = runToEnd(id);
    ASSERT_TRUE(outcome->finished);
    ASSERT_TRUE(outcome->written) << outcome->error;

    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 100.0f);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(std::floor(progress[i]), std::floor(progress[i - 1])) << "one call per whole percent";
    EXPECT_EQ(steps, int(progress.size())) << "one frame given back per call";

    AudioLoadResult back = loadAudioClip(out);
    ASSERT_TRUE(back) << back.message;
    const int m = (frames + 13230) / 512 * 512;
    EXPECT_EQ(back.clip->samples(), m);
    EXPECT_EQ(back.clip->channels(), 2);
    EXPECT_EQ(back.clip->frequency(), test::kSongRate);
    // Lossy, but the same tone: compare the energy of the first second per channel.
    std::vector<float> a = clip->data(), b = back.clip->data();
    for (int ch = 0; ch < 2; ++ch) {
        double ea = 0, eb = 0, cross = 0;
        for (int i = 1000; i < test::kSongRate; ++i) {
            ea += a[size_t(2 * i + ch)] * a[size_t(2 * i + ch)];
            eb += b[size_t(2 * i + ch)] * b[size_t(2 * i + ch)];
            cross += a[size_t(2 * i + ch)] * b[size_t(2 * i + ch)];
        }
        EXPECT_GT(cross / std::sqrt(ea * eb), 0.95) << "channel " << ch;
    }
    std::string bytes = test::readBytes(out);
    EXPECT_NE(bytes.find("ARTIST=TEST"), std::string::npos);
}

TEST_F(Ogg, AnAbandonedOrFailedEncodingLeavesTheOldFile) {
    const std::string out = file("keep.ogg");
    test::writeBytes(out, "the old song");
    auto clip = AudioClip::fromPcm("song", test::sineSong(2 * test::kSongRate), 2, test::kSongRate);
    RoutineId id = start(clip, 0, clip->length(), out);
    for (int i = 0; i < 5; ++i) Engine::step(0.016f);
    ASSERT_TRUE(Routines::running(id));
    EXPECT_EQ(test::readBytes(out), "the old song") << "nothing is touched while encoding";
    Routines::stop(id);
    EXPECT_EQ(test::readBytes(out), "the old song");
    EXPECT_FALSE(outcome->finished);

    // A clip without samples to read fails before anything is written.
    auto streamed = AudioClip::create("stream", 44100, 2, 44100, true, [](float*, int) {});
    runToEnd(start(streamed, 0, 1, out));
    EXPECT_TRUE(outcome->finished);
    EXPECT_FALSE(outcome->written);
    EXPECT_EQ(test::readBytes(out), "the old song");

    // A finished one replaces it.
    outcome = std::make_shared<OggEncodeOutcome>();
    runToEnd(start(clip, 0, 0.5f, out));
    EXPECT_TRUE(outcome->written);
    EXPECT_EQ(test::readBytes(out).substr(0, 4), "OggS");
}

}  // namespace
