// Song files: each codec decodes a fixture made here, whole and streamed, and
// broken input of every kind gives its outcome without crashing.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

#include "audio_fixture.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/decoders.h"
#include "platform/audio/ogg_encoder.h"
#include "platform/audio/wav_writer.h"

namespace zt::platform::test {
namespace {

// Four copies of one synthetic song are written on first use, and most tests walk the codec table
// over them. Whole decodes are checked against the generated samples or their levels, then serve
// as the reference for streamed playback. The failure tests cut, scramble or replace the file
// bytes and compare the load status. Tests that play sound drive the null device by hand, so
// output frame numbers can be worked out exactly. The last tests cover the WAV writer, address
// parsing and extension lookup without the fixtures.
constexpr int kSongRate = 44100;
constexpr int kSongFrames = 3 * 44100;  // three seconds, stereo: 440 Hz left, 660 Hz right

// Samples are interleaved, so frame i sits at 2i (left) and 2i + 1 (right). Different pitch and
// level per channel make a swap or a mix-up of channels show.
std::vector<float> song() {
    std::vector<float> d(size_t(kSongFrames) * 2);
    for (int i = 0; i < kSongFrames; ++i) {
        d[size_t(2 * i)] = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * i / kSongRate));
        d[size_t(2 * i + 1)] = 0.3f * float(std::sin(2 * std::numbers::pi * 660 * i / kSongRate));
    }
    return d;
}

// Binary mode keeps the bytes exact, because the tests compare sizes and cut at byte offsets. A
// file that cannot be opened reads as an empty string.
std::string readAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
void writeAll(const std::string& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// The frame count is fixed: d must hold kSongFrames stereo frames, which is twice that many
// floats. sf_writef_float counts frames, not single samples.
bool writeWithSndfile(const std::string& path, int format, const std::vector<float>& d) {
    SF_INFO info{};
    info.samplerate = kSongRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_writef_float(f, d.data(), kSongFrames);
    // Closing completes the file, so it must come before anything reads it back.
    sf_close(f);
    return true;
}

// One fixture per codec, written once for the whole suite.
struct Fixtures {
    TempDir dir;
    std::string wav, aiff, ogg, mp3;
    // WAV and Ogg come from the project's own writers, AIFF and MP3 from libsndfile. A fault in
    // one of those writers therefore also shows up in the decoding tests.
    Fixtures() {
        auto d = song();
        wav = dir.file("song.wav");
        aiff = dir.file("song.aiff");
        ogg = dir.file("song.ogg");
        mp3 = dir.file("song.mp3");
        writeWavFile(wav, d.data(), kSongFrames, 2, kSongRate);
        writeWithSndfile(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, d);
        writeAll(ogg, encodeOggVorbis(d.data(), kSongFrames, 2, kSongRate, 0.5f));
        // libsndfile writes MP3 through LAME; only tests and benchmarks make MP3 files.
        writeWithSndfile(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, d);
    }
    // The static is built on the first call and lives until the program exits, so the paths stay
    // valid across tests. Tests must copy a fixture before damaging it.
    static Fixtures& get() {
        static Fixtures f;
        return f;
    }
};

struct Codec {
    const char* name;
    // A pointer to member lets the table name a path without building the fixtures; it is resolved
    // later with get().*path.
    std::string Fixtures::*path;
    bool lossless;
    int lengthSlack;  // MP3 frames may carry encoder padding
};
const Codec kCodecs[] = {
    {"wav", &Fixtures::wav, true, 0},
    {"aiff", &Fixtures::aiff, true, 0},
    {"ogg", &Fixtures::ogg, false, 0},
    {"mp3", &Fixtures::mp3, false, 2304},
};

// Steps through one channel of interleaved data, starting at its index. With no samples it returns
// 0 instead of dividing by zero.
double rms(const std::vector<float>& d, int channel, int channels) {
    double s = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < d.size(); i += size_t(channels), ++n) s += double(d[i]) * d[i];
    return n ? std::sqrt(s / double(n)) : 0;
}

struct CodecTest : AudioTest {};

TEST_F(CodecTest, EachCodecDecodesItsFixtureWhole) {
    // Built afresh by the same function that fed the fixtures, so index i here matches index i of
    // a lossless decode.
    auto ref = song();
    for (const Codec& c : kCodecs) {
        SCOPED_TRACE(c.name);
        const std::string& path = Fixtures::get().*c.path;
        AudioLoadResult r = loadAudioClip(path);
        ASSERT_EQ(r.status, AudioLoadStatus::Ok) << r.message;
        EXPECT_EQ(r.clip->channels(), 2);
        EXPECT_EQ(r.clip->frequency(), kSongRate);
        // samples() counts frames per channel, so it is compared with kSongFrames and not with
        // twice that.
        EXPECT_NEAR(r.clip->samples(), kSongFrames, c.lengthSlack);
        EXPECT_FALSE(r.clip->isStreamed());
        EXPECT_EQ(r.clip->name(), std::string("song.") + c.name);
        auto d = r.clip->data();
        // Left and right keep their own levels (0.5 and 0.3 sines).
        EXPECT_NEAR(rms(d, 0, 2), 0.5 / std::sqrt(2.0), 0.03);
        // A sine of amplitude A has an RMS of A / sqrt(2): about 0.354 left and 0.212 right. The
        // gap is far wider than the 0.03 tolerance, so swapped channels fail.
        EXPECT_NEAR(rms(d, 1, 2), 0.3 / std::sqrt(2.0), 0.03);
        if (c.lossless) {
            // Index 1001 is the right sample of frame 500 and 60001 that of frame 30000. The
            // tolerance is just over one 16-bit step, 1/32768. Lossy codecs are held only to
            // length and level.
            for (size_t i : {size_t(0), size_t(1001), size_t(2 * 30000 + 1)}) EXPECT_NEAR(d[i], ref[i], 1.0 / 32000);
        }
    }
}

TEST_F(CodecTest, StreamedFileClipsPlayWhatTheWholeDecodeHolds) {
    for (const Codec& c : kCodecs) {
        SCOPED_TRACE(c.name);
        // Gives this codec its own engine state, inside the SetUp and TearDown that gtest already
        // runs around the body. A failed ASSERT skips the TearDown below and leaves the cleanup to
        // gtest's own.
        SetUp();
        const std::string& path = Fixtures::get().*c.path;
        auto whole = loadAudioClip(path);
        auto streamed = loadAudioClip("file://" + path, AudioType::Auto, true);
        ASSERT_TRUE(whole);
        ASSERT_EQ(streamed.status, AudioLoadStatus::Ok) << streamed.message;
        ASSERT_TRUE(streamed.clip->isStreamed());
        // Play the stream at the clip's own rate: output frame k is clip frame k.
        AudioEngine::init({AudioDeviceKind::Null, kSongRate, 512});
        // The voice has to be made after init, because a new init silences voices from before it.
        auto v = mixer().createVoice();
        v->setClip(streamed.clip);
        v->playAt(0);
        // 0.1 s at 44100 Hz is 4410 frames, so output 0 to 4409 is the first stretch. The two 0.05
        // s steps add 2205 frames each, starting at output 4410 and 6615.
        null().advance(0.1);
        v->setPositionFrames(30000);  // forward past what was read
        null().advance(0.05);
        v->setPositionFrames(1000);  // and back
        null().advance(0.05);
        auto ref = whole.clip->data();
        auto out = null().captured();
        // Both buffers are interleaved stereo. The tight tolerance suits the lossy codecs too,
        // since the reference is the same file decoded whole and not the original song.
        auto expectSame = [&](size_t outFrame, size_t clipFrame) {
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR(out[outFrame * 2 + size_t(ch)], ref[clipFrame * 2 + size_t(ch)], 1e-6)
                    << "out " << outFrame << " clip " << clipFrame;
        };
        // The frames picked include the first and last of each stretch, where a seek that lands
        // one frame off would show.
        for (size_t k : {size_t(0), size_t(777), size_t(4409)}) expectSame(k, k);
        for (size_t k : {size_t(0), size_t(100), size_t(2204)}) expectSame(4410 + k, 30000 + k);
        for (size_t k : {size_t(0), size_t(500), size_t(2204)}) expectSame(4410 + 2205 + k, 1000 + k);
        TearDown();
    }
}

TEST_F(CodecTest, Mp3DecoderGivesBytesWithSourcePositions) {
    Mp3Decoder d;
    ASSERT_TRUE(d.open(Fixtures::get().mp3));
    EXPECT_EQ(d.frequency(), kSongRate);
    EXPECT_EQ(d.channels(), 2);
    // length() and position() count bytes of the compressed file, while read() returns bytes of
    // decoded sound. The two must not be mixed.
    EXPECT_EQ(d.length(), int64_t(readAll(Fixtures::get().mp3).size()));
    std::vector<uint8_t> buf(4096);
    // Starting at -1 lets a first position of 0 pass the check that positions do not go backwards.
    int64_t total = 0, lastPos = -1;
    size_t n;
    // The loop the game runs: read until the source is all but used up or a read comes back short.
    do {
        n = d.read(buf.data(), buf.size());
        // A decoded stereo frame takes 4 bytes, two per channel, so a read must not split one. The
        // full buffer of 4096 bytes holds 1024 frames.
        EXPECT_EQ(n % 4, 0u);
        EXPECT_GE(d.position(), lastPos);
        lastPos = d.position();
        total += int64_t(n);
    } while (n == buf.size());
    EXPECT_NEAR(total / 4, kSongFrames, 2304);
    // Together the two checks put the final position at or before the end of the file, with fewer
    // than 1000 source bytes left.
    EXPECT_GT(d.length() - d.position(), -1);
    EXPECT_LT(d.length() - d.position(), 1000);
    // After a seek the same bytes come again.
    ASSERT_TRUE(d.seekFrame(0));
    std::vector<uint8_t> again(4096);
    EXPECT_EQ(d.read(again.data(), again.size()), 4096u);
    // buf was overwritten by later reads, so a second decoder supplies the opening bytes to
    // compare with.
    Mp3Decoder e;
    ASSERT_TRUE(e.open(Fixtures::get().mp3));
    std::vector<uint8_t> first(4096);
    e.read(first.data(), first.size());
    EXPECT_EQ(again, first);
}

TEST_F(CodecTest, BadInputGivesItsOutcome) {
    TempDir dir;
    auto& fx = Fixtures::get();
    std::string ogg = readAll(fx.ogg), wav = readAll(fx.wav);
    writeAll(dir.file("empty.ogg"), "");
    writeAll(dir.file("text.mp3"), std::string(5000, 'x') + "hello, not audio");
    writeAll(dir.file("noise.wav"), std::string(3000, '\x5a'));
    // An Ogg page header takes at least 27 bytes, so 30 bytes break off inside the first page.
    writeAll(dir.file("head.ogg"), ogg.substr(0, 30));
    // Keeps the header and drops the samples. The file is well formed but has nothing to play,
    // hence Empty and not Corrupt.
    writeAll(dir.file("header-only.wav"), wav.substr(0, 44));
    writeAll(dir.file("notes.bin"), "some bytes");
    // Starts with the real Ogg capture pattern, so a check of the first four bytes alone would
    // accept it.
    writeAll(dir.file("opus-like.ogg"), "OggS" + std::string(200, '\0'));
    // A directory with an audio extension must count as a missing file, not a corrupt one.
    std::filesystem::create_directories(dir.file("folder.wav"));

    struct Case {
        std::string address;
        AudioLoadStatus want;
    } cases[] = {
        {dir.file("missing.ogg"), AudioLoadStatus::FileNotFound},
        {dir.file("folder.wav"), AudioLoadStatus::FileNotFound},
        {"http://example.com/song.ogg", AudioLoadStatus::UnsupportedAddress},
        {"https://example.com/song.wav", AudioLoadStatus::UnsupportedAddress},
        {"ftp://example.com/x.mp3", AudioLoadStatus::UnsupportedAddress},
        {"", AudioLoadStatus::FileNotFound},
        {dir.file("empty.ogg"), AudioLoadStatus::Corrupt},
        {dir.file("text.mp3"), AudioLoadStatus::Corrupt},
        {dir.file("noise.wav"), AudioLoadStatus::Corrupt},
        {dir.file("head.ogg"), AudioLoadStatus::Corrupt},
        {dir.file("opus-like.ogg"), AudioLoadStatus::Corrupt},
        {dir.file("header-only.wav"), AudioLoadStatus::Empty},
        {dir.file("notes.bin"), AudioLoadStatus::UnsupportedFormat},
        {"file://" + fx.wav, AudioLoadStatus::Ok},
        {"FILE://" + fx.ogg, AudioLoadStatus::Ok},
    };
    for (auto& c : cases) {
        // Opening for streaming must report the same status as a whole decode, so bad input is
        // refused at load and not during playback.
        for (bool streamed : {false, true}) {
            auto r = loadAudioClip(c.address, AudioType::Auto, streamed);
            EXPECT_EQ(r.status, c.want) << c.address << (streamed ? " streamed: " : ": ") << r.message;
            EXPECT_EQ(bool(r.clip), c.want == AudioLoadStatus::Ok) << c.address;
        }
    }
}

TEST_F(CodecTest, TruncatedFilesEndWhereTheirDataEnds) {
    TempDir dir;
    for (const Codec& c : kCodecs) {
        SCOPED_TRACE(c.name);
        std::string bytes = readAll(Fixtures::get().*c.path);
        std::string cut = dir.file(std::string("cut.") + c.name);
        // The start of the file survives, so a WAV or AIFF header still states the full length.
        // The loader has to go by the data present.
        writeAll(cut, bytes.substr(0, bytes.size() * 3 / 4));
        auto r = loadAudioClip(cut);
        ASSERT_EQ(r.status, AudioLoadStatus::Ok) << r.message;
        // Shorter, but what is there plays (Ogg keeps whole pages only).
        EXPECT_GT(r.clip->samples(), kSongFrames / 4);
        EXPECT_LT(r.clip->samples(), kSongFrames);
    }
}

// Cut and scrambled copies of every fixture, decoded whole and played streamed:
// whatever comes out, nothing crashes or hangs and the outcome is one we name.
TEST_F(CodecTest, DamagedFilesNeverCrashDecoding) {
    TempDir dir;
    // The fixed seed repeats the same sequence of random numbers on every run.
    std::mt19937 rng(1234);
    for (const Codec& c : kCodecs) {
        std::string bytes = readAll(Fixtures::get().*c.path);
        for (int k = 0; k < 12; ++k) {
            std::string b = bytes;
            // Odd k cuts the copy to a random length, possibly 0; even k keeps it whole.
            if (k % 2) b.resize(size_t(rng()) % b.size());
            // Overwrites 1 + 4k bytes, from 1 at k = 0 to 45 at k = 11. The empty check prevents a
            // modulo by zero after a cut to nothing.
            for (int j = 0; j < 1 + k * 4; ++j)
                if (!b.empty()) b[size_t(rng()) % b.size()] = char(rng());
            std::string p = dir.file("bad" + std::to_string(k) + "." + c.name);
            writeAll(p, b);
            for (bool streamed : {false, true}) {
                // The clock check below expects a count from zero, so each load needs a fresh
                // engine.
                SetUp();
                auto r = loadAudioClip(p, AudioType::Auto, streamed);
                EXPECT_TRUE(r.status == AudioLoadStatus::Ok || r.status == AudioLoadStatus::Corrupt ||
                            r.status == AudioLoadStatus::Empty)
                    << c.name << " " << k << " " << audioLoadStatusName(r.status);
                if (r.clip) {
                    auto v = mixer().createVoice();
                    v->setClip(r.clip);
                    v->playAt(0);
                    // Half a second longer than the undamaged song, to carry playback past its
                    // normal end.
                    null().advance(3.5);
                    EXPECT_EQ(AudioEngine::dspFrames(), uint64_t(3.5 * kRate));
                }
                TearDown();
            }
        }
    }
}

TEST(WavWriter, RoundTripsThroughLibsndfile) {
    TempDir dir;
    std::vector<float> d = {0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -3.0f};  // 3 stereo frames, two out of range
    for (WavFormat fmt : {WavFormat::Pcm16, WavFormat::Float32}) {
        std::string p = dir.file("w.wav");
        ASSERT_TRUE(writeWavFile(p, d.data(), 3, 2, 22050, fmt));
        SF_INFO info{};
        SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(info.frames, 3);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, 22050);
        std::vector<float> back(6);
        sf_readf_float(f, back.data(), 3);
        sf_close(f);
        // Full scale reads back from 16 bits as 32767/32768, off by slightly less than this
        // tolerance. Float samples must match exactly.
        float tol = fmt == WavFormat::Pcm16 ? 1.0f / 32767 : 0.0f;
        EXPECT_NEAR(back[1], 0.5f, tol);
        EXPECT_NEAR(back[2], -0.5f, tol);
        // Values beyond full scale are clamped in 16-bit files, 2.0 to 1.0 and -3.0 to -1.0, but
        // kept as they are in float files.
        EXPECT_NEAR(back[4], fmt == WavFormat::Pcm16 ? 1.0f : 2.0f, tol);
        EXPECT_NEAR(back[5], fmt == WavFormat::Pcm16 ? -1.0f : -3.0f, tol);
        // Nothing but the finished file is left behind.
        int files = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1);
    }
}

TEST(AudioAddress, LocalPathsOnly) {
    struct Case {
        std::string in;
        bool ok;
        std::string path;
    } cases[] = {
        {"/music/a.ogg", true, "/music/a.ogg"},
        {"file:///music/a.ogg", true, "/music/a.ogg"},
        {"relative/b.wav", true, "relative/b.wav"},
        {"/odd/dir://x.ogg", true, "/odd/dir://x.ogg"},
        {"http://x/a.ogg", false, ""},
        {"file://", false, ""},
    };
    // Only a leading scheme counts: "://" later in a plain path is part of the path. The output
    // path is checked only on success.
    for (auto& c : cases) {
        std::string p;
        EXPECT_EQ(localPathOf(c.in, p), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(p, c.path);
        }
    }
}

TEST(AudioTypes, ExtensionsIgnoreCase) {
    EXPECT_EQ(audioTypeForPath("/a/b.MP3"), AudioType::Mp3);
    EXPECT_EQ(audioTypeForPath("x.Ogg"), AudioType::OggVorbis);
    EXPECT_EQ(audioTypeForPath("x.aif"), AudioType::Aiff);
    EXPECT_EQ(audioTypeForPath("x.AIFF"), AudioType::Aiff);
    // A dot in a directory name must not be taken for an extension. Unknown extensions give Auto
    // as well.
    EXPECT_EQ(audioTypeForPath("dir.wav/noext"), AudioType::Auto);
    EXPECT_EQ(audioTypeForPath("song.flac"), AudioType::Auto);
}

}  // namespace
}  // namespace zt::platform::test
