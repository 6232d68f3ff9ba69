// Song files: the outcome for every format and for bad files, the cache key,
// the 72-second streamed clip, and the MP3 stream's decoding on demand.
#include "foundation/song_loading.h"

#include <sys/stat.h>

#include <filesystem>

#include "audio_env.h"
#include "foundation/audio_manager.h"
#include "platform/core/gameobject.h"
#include "platform/core/routine.h"

using namespace zt;
using namespace zt::platform;

namespace {

// These tests load generated and damaged song files and check the outcome, the clip and the cache
// entry. Songs::load runs the manager's routine and hands back the result it filled in. Successful
// clips stay in audioLib under a key made from the file name, so tests that need a fresh load use
// a new name or clear the cache. Mp3Stream bypasses the manager: it reads a streamed clip piece by
// piece and compares it with the whole file decoded by AudioClipData.
constexpr int kFrames = 44100;  // one second of stereo

struct Songs : test::AudioEnv {
    AudioManager* am = nullptr;
    void SetUp() override {
        AudioEnv::SetUp();
        am = AudioManager::Instance();
    }
    // Through the routine, as the level players call it; it must be over at once.
    KvAudioLoadResult load(const std::string& path, bool streamed = false, float length = 0) {
        // The result is shared with the routine, which fills it in while running. Starting a
        // routine runs it up to its first wait, so one that never waits has filled the result by
        // the next line.
        auto result = std::make_shared<KvAudioLoadResult>();
        RoutineId id = am->startRoutine(am->FindOrLoadAudioClipExternal(path, streamed, length, result));
        EXPECT_FALSE(Routines::running(id)) << "the loader finished without waiting";
        return *result;
    }
};

// One row of the format table: which file to make, how to load it, and the outcome expected.
struct OutcomeCase {
    const char* name;
    std::string bytes;  // empty: a real song in the format the name says
    bool streamed;
    KvAudioLoadType want;
};

TEST_F(Songs, OutcomeForEveryFormatAndBadFile) {
    auto song = test::sineSong(kFrames);
    const std::string junk(3000, 'x');
    // Damaged WAV and AIFF files report the same error as Ogg, and only MP3 has its own. The
    // upper-case name shows that the extension is matched without regard to case. The last two
    // rows are refused for their names, whatever the file holds.
    const OutcomeCase cases[] = {
        {"song.wav", "", false, KvAudioLoadType::SuccessExternalClipLoaded},
        {"song.aiff", "", false, KvAudioLoadType::SuccessExternalClipLoaded},
        {"song.aif", "", false, KvAudioLoadType::SuccessExternalClipLoaded},
        {"song.ogg", "", false, KvAudioLoadType::SuccessExternalClipLoaded},
        {"whole.mp3", "", false, KvAudioLoadType::SuccessExternalClipLoaded},
        {"streamed.mp3", "", true, KvAudioLoadType::SuccessExternalClipLoaded},
        {"UPPER.MP3", "", true, KvAudioLoadType::SuccessExternalClipLoaded},
        {"broken.ogg", junk, false, KvAudioLoadType::ErrorLoadingOggVorbis},
        {"broken.wav", "RIFF\x10\0\0\0WAVEfmt ", false, KvAudioLoadType::ErrorLoadingOggVorbis},
        {"empty.aiff", std::string(), false, KvAudioLoadType::ErrorLoadingOggVorbis},
        {"broken.mp3", junk, false, KvAudioLoadType::ErrorLoadingMP3},
        {"brokenstream.mp3", junk, true, KvAudioLoadType::ErrorLoadingMP3},
        {"song.flac", junk, false, KvAudioLoadType::ErrorFormatNotSupported},
        {"noextension", junk, false, KvAudioLoadType::ErrorFormatNotSupported},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = file(std::string("songs/") + c.name);
        // Empty bytes normally ask for a real song, so the row that wants a file of zero length is
        // told apart by its name starting with "empty".
        if (!c.bytes.empty() || std::string(c.name).rfind("empty", 0) == 0) test::writeBytes(path, c.bytes);
        else ASSERT_TRUE(test::writeSong(path, song));
        KvAudioLoadResult r = load(path, c.streamed, 0);
        EXPECT_EQ(r.type, c.want) << r.ToString();
        EXPECT_EQ(r.clip != nullptr, r.succeeded());
        // Only a successful load may leave a cache entry. A cached failure would stop the song
        // from loading after the file was repaired.
        EXPECT_EQ(am->audioLib.count(ExternalClipKey(path)), r.succeeded() ? 1u : 0u);
        if (r.clip) {
            EXPECT_EQ(r.clip->name(), std::string(c.name) + "*external");
            EXPECT_EQ(r.clip->channels(), 2);
            EXPECT_EQ(r.clip->frequency(), test::kSongRate);
        }
    }
}

// A file that is there but cannot play says what it is and why, in words a
// player can act on; a pipe must not hang the loader waiting for a writer.
TEST_F(Songs, AFileThatIsThereButCannotPlaySaysWhy) {
    const std::string folder = file("reasons/folder.ogg"), pipe = file("reasons/pipe.ogg");
    // This also creates the "reasons" folder above it, which must exist before mkfifo, since that
    // call makes no parent folders.
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    test::writeBytes(file("reasons/header.wav"), "RIFF\x10\0\0\0WAVEfmt ");
    test::writeBytes(file("reasons/empty.mp3"), "");
    test::writeBytes(file("reasons/song.flac"), std::string(3000, 'x'));
    // The folder and the pipe both end in .ogg, so it is the kind of file, not the extension, that
    // decides their reason.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder, "It is a folder, not a song file."},
        {pipe, "It is not a regular file (a pipe or a device)."},
        {file("reasons/header.wav"), "It is not a playable WAV file: it may be damaged or in another format."},
        {file("reasons/empty.mp3"), "The file is empty."},
        {file("reasons/song.flac"), "Songs must be .ogg, .mp3, .wav, .aif or .aiff files."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        KvAudioLoadResult r = load(c.path);
        EXPECT_FALSE(r.succeeded());
        EXPECT_EQ(r.Reason(), c.reason);
    }
    EXPECT_EQ(load(file("reasons/absent.ogg")).Reason(), "") << "a missing file is simply not found";
}

TEST_F(Songs, MissingFilesAndAddressesAreNotFound) {
    // "absent.xyz" has an unsupported extension but still counts as not found, so existence is
    // checked before the format. Web addresses are never fetched and end the same way.
    for (std::string path : {file("absent.ogg"), file("absent.xyz"), std::string("http://127.0.0.1/song.ogg"),
                             std::string("https://example.invalid/a.mp3"), std::string()}) {
        SCOPED_TRACE(path);
        KvAudioLoadResult r = load(path);
        EXPECT_EQ(r.type, KvAudioLoadType::ErrorFileNotFound);
        EXPECT_EQ(r.ToString(), "type: ErrorFileNotFound clip: (null)");
    }
    // "file://" names a local file and is loaded from its path.
    ASSERT_TRUE(test::writeSong(file("local.wav"), test::sineSong(1000)));
    EXPECT_EQ(load("file://" + file("local.wav")).type, KvAudioLoadType::SuccessExternalClipLoaded);
}

TEST_F(Songs, SameFileNameInTwoFoldersSharesOneEntry) {
    ASSERT_TRUE(test::writeSong(file("a/song.wav"), test::sineSong(kFrames)));
    // The second song has 100 frames against 44100 in the first, so the sample count tells which
    // file a clip came from.
    ASSERT_TRUE(test::writeSong(file("b/song.wav"), test::sineSong(100)));
    KvAudioLoadResult first = load(file("a/song.wav"));
    KvAudioLoadResult second = load(file("b/song.wav"));
    ASSERT_NE(first.clip, nullptr);
    EXPECT_EQ(second.clip, first.clip) << "the second file is never read";
    EXPECT_EQ(second.clip->samples(), kFrames);
    // With the file gone, only a cache lookup made before the existence check can still succeed.
    std::filesystem::remove(file("b/song.wav"));
    EXPECT_EQ(load(file("b/song.wav")).clip, first.clip) << "the cache is asked before the disk";
}

TEST_F(Songs, StreamedClipCoversTheLengthPlus72Seconds) {
    ASSERT_TRUE(test::writeSong(file("s.mp3"), test::sineSong(kFrames)));
    KvAudioLoadResult r = load(file("s.mp3"), true, 0);
    ASSERT_NE(r.clip, nullptr);
    EXPECT_TRUE(r.clip->isStreamed());
    // A length of 0 still gives 72 seconds, which is 3,175,200 frames, although the song itself
    // lasts about one.
    EXPECT_EQ(r.clip->samples(), 72 * 44100);
    EXPECT_EQ(am->kvMP3Streams.size(), 1u);
    // Without this the next load would return the cached 72-second clip and ignore the new length.
    am->audioLib.clear();
    // 10.5 + 72 is 82.5 seconds, which at 44100 frames a second is 3,638,250 frames.
    EXPECT_EQ(load(file("s.mp3"), true, 10.5f).clip->samples(), int(82.5 * 44100));
    // Rounding to the nearest frame, halves to the even one.
    EXPECT_EQ(KvMP3Stream::StreamFrames(0.5f, 1), 72);
    // At one frame a second, 0.5 + 72 = 72.5 goes down to 72 in the line above, and 1.5 + 72 =
    // 73.5 goes up to 74 here.
    EXPECT_EQ(KvMP3Stream::StreamFrames(1.5f, 1), 74);
    // The product is far beyond the range of int, so it has to be limited before the conversion,
    // which would otherwise be undefined.
    EXPECT_EQ(KvMP3Stream::StreamFrames(1e30f, 44100), INT_MAX) << "a hostile length cannot overflow";
}

// Holds one MP3 decoded in two ways: whole is the reference, and clip reads through stream. The
// test keeps its own pointer to stream so that it can look at what has been decoded so far.
struct Mp3Stream : Songs {
    std::vector<float> whole;
    std::shared_ptr<KvMP3Stream> stream;
    std::shared_ptr<AudioClip> clip;
    void SetUp() override {
        Songs::SetUp();
        ASSERT_TRUE(test::writeSong(file("m.mp3"), test::sineSong(kFrames)));
        AudioClipData data(file("m.mp3"));
        ASSERT_TRUE(data.loaded()) << data.error();
        whole = data.samples;
        stream = std::make_shared<KvMP3Stream>(file("m.mp3"));
        clip = stream->CreateMP3Stream(0);
    }
    std::vector<float> read(int count) {
        // -9 lies outside the range of audio samples, so a value the stream did not write can be
        // recognised.
        std::vector<float> out(size_t(count), -9.0f);
        clip->readStream(out.data(), count);
        return out;
    }
};

TEST_F(Mp3Stream, DecodesOnDemandLikeTheWholeFile) {
    // Encoding may change the length a little, so up to 4000 values, or 2000 stereo frames, may be
    // missing.
    ASSERT_GE(whole.size(), size_t(kFrames) * 2 - 4000);
    EXPECT_TRUE(stream->samples.empty()) << "nothing is decoded before the first read";
    std::vector<float> a = read(1024);
    EXPECT_EQ(a, std::vector<float>(whole.begin(), whole.begin() + 1024));
    EXPECT_LT(stream->samples.size(), whole.size() / 4) << "only what the read needed";

    // A seek far ahead decodes up to it within the one read.
    clip->setStreamPosition(30000);
    // Positions count frames but the samples are interleaved stereo, so frame 30000 starts at
    // index 60000. In the same way frame 10 starts at index 20 below.
    std::vector<float> b = read(512);
    EXPECT_EQ(b, std::vector<float>(whole.begin() + 60000, whole.begin() + 60512));
    // Back again: served from what was decoded.
    clip->setStreamPosition(10);
    EXPECT_EQ(read(64), std::vector<float>(whole.begin() + 20, whole.begin() + 84));
}

TEST_F(Mp3Stream, SilentAfterTheEndEvenAfterASeekBack) {
    clip->setStreamPosition(kFrames - 100);
    // Each read takes 2048 frames. The decoded file can run past kFrames, so the loop waits for
    // the end flag, and its bound prevents a hang.
    for (int i = 0; i < 40 && !stream->eof; ++i) read(4096);
    ASSERT_TRUE(stream->eof);
    EXPECT_EQ(stream->stream, nullptr) << "the decoder is released at the end";
    EXPECT_TRUE(stream->samples.empty());
    // The decoded samples were dropped at the end, so seeking back cannot replay them and the
    // buffer keeps its -9 values.
    clip->setStreamPosition(0);
    std::vector<float> after = read(256);
    EXPECT_EQ(after, std::vector<float>(256, -9.0f)) << "nothing is written after the end";
}

TEST_F(Songs, WholeFileDecodeStopsOnRequestAndRefusesNonMp3) {
    ASSERT_TRUE(test::writeSong(file("w.mp3"), test::sineSong(kFrames)));
    AudioClipData data(file("w.mp3"));
    ASSERT_TRUE(data.loaded());
    // The allowance covers the frames that MP3 encoding adds or trims at the ends.
    EXPECT_NEAR(data.frameCount, kFrames, 3000);
    EXPECT_EQ(data.channelCount, 2);
    auto clip = data.CreateAudioClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "audio");
    EXPECT_EQ(clip->samples(), data.frameCount);

    // An MP3 frame header begins with a run of set bits, so a file of zeros contains no frame to
    // decode.
    test::writeBytes(file("fake.mp3"), std::string(5000, '\0'));
    AudioClipData fake(file("fake.mp3"));
    EXPECT_FALSE(fake.loaded());
    EXPECT_EQ(fake.CreateAudioClip(), nullptr);

    am->StopLoadingMP3File();  // nothing registered: nothing to stop
    // Stands in for a load in progress. Stopping it must drop the pointer and log the path.
    am->audioClipData = std::make_shared<AudioClipData>(file("w.mp3"));
    am->StopLoadingMP3File();
    EXPECT_EQ(am->audioClipData, nullptr);
    EXPECT_TRUE(loggedContaining("stopped loading " + file("w.mp3")));
}

}  // namespace
