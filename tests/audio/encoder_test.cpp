// The Ogg Vorbis encoder: what it writes decodes back to the same length and
// channels, with its tags, headers on their own pages and an end-of-stream page.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "audio_fixture.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/ogg_encoder.h"

namespace zt::platform::test {
namespace {

// Planar test signal: a different tone per channel.
std::vector<std::vector<float>> tones(int channels, int frames, int rate, bool noise) {
    std::vector<std::vector<float>> p(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    // The seed is fixed, so equal arguments give equal signals. x runs on from one channel to the
    // next, which gives the channels different noise.
    uint32_t x = 12345;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i) {
            // Unsigned arithmetic wraps at 32 bits by definition. The top 24 bits, scaled below,
            // give noise from -0.3 up to just under 0.3.
            x = x * 1664525u + 1013904223u;
            p[size_t(c)][size_t(i)] = noise ? float(x >> 8) / float(1 << 24) * 0.6f - 0.3f
                                            : 0.4f * float(std::sin(2 * std::numbers::pi * (300 + 200 * c) * i / rate));
        }
    return p;
}

// Encodes in 512-frame blocks, the way the game's conversion hands them in.
std::string encodeBlocks(int channels, int rate, int frames, float quality, const OggVorbisEncoder::Tags& tags,
                         int* sinkCalls = nullptr, bool noise = false) {
    auto planes = tones(channels, frames, rate, noise);
    // The sink writes to out and calls by reference until finish() returns, so both must outlive
    // the encoding.
    std::string out;
    OggVorbisEncoder enc;
    int calls = 0;
    EXPECT_TRUE(enc.begin(channels, rate, quality, tags, [&](const unsigned char* d, size_t n) {
        out.append(reinterpret_cast<const char*>(d), n);
        ++calls;
    }));
    for (int at = 0; at < frames; at += 512) {
        // One pointer per channel, moved on by the frames already written. The last block may be
        // short: 44100 frames make 86 full blocks and one of 68.
        std::vector<const float*> ptrs;
        for (auto& p : planes) ptrs.push_back(p.data() + at);
        EXPECT_TRUE(enc.write(ptrs.data(), std::min(512, frames - at)));
    }
    // The stream is complete only after this call; out must not be used as a file before it.
    EXPECT_TRUE(enc.finish());
    EXPECT_TRUE(enc.finished());
    if (sinkCalls) *sinkCalls = calls;
    return out;
}

struct Decoded {
    int channels = 0;
    long rate = 0;
    // Stays -1 when the file does not open, which no expected length can match.
    int64_t frames = -1;
    std::vector<std::string> comments;
};

Decoded decode(const std::string& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    // In vorbisfile, -1 asks for the total of the whole file here, but for the current logical
    // stream in ov_info and ov_comment.
    d.frames = ov_pcm_total(&vf, -1);
    vorbis_comment* vc = ov_comment(&vf, -1);
    // Uses the stored length, so a tag is copied whole even if it holds a zero byte.
    for (int i = 0; i < vc->comments; ++i) d.comments.emplace_back(vc->user_comments[i], size_t(vc->comment_lengths[i]));
    ov_clear(&vf);
    return d;
}

void writeAll(const std::string& p, const std::string& bytes) {
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(OggVorbisEncoder, RoundTripKeepsLengthChannelsRateAndTags) {
    TempDir dir;
    // The frame counts do not divide by 512, so each case ends on a short block; 511 frames is a
    // single one. Lengths must still match exactly, without padding from the codec's own blocks.
    struct Case {
        int channels, rate, frames;
    } cases[] = {{1, 44100, 44100}, {2, 44100, 13230 + 441000 / 100}, {2, 48000, 511}, {6, 22050, 30000}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch, " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.frames) + " frames");
        std::string path = dir.file("out.ogg");
        writeAll(path, encodeBlocks(c.channels, c.rate, c.frames, 0.5f, {{"ARTIST", "TEST"}}));
        Decoded d = decode(path);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.rate, c.rate);
        EXPECT_EQ(d.frames, c.frames);
        // Exactly one comment, so the encoder must not add tags of its own.
        ASSERT_EQ(d.comments.size(), 1u);
        EXPECT_EQ(d.comments[0], "ARTIST=TEST");
        // And through our own loader, as the game reads a converted song.
        auto r = loadAudioClip(path);
        ASSERT_TRUE(r) << r.message;
        EXPECT_EQ(r.clip->samples(), c.frames);
        EXPECT_EQ(r.clip->channels(), c.channels);
    }
}

TEST(OggVorbisEncoder, HeadersSitOnTheirOwnPagesAndTheLastPageEndsTheStream) {
    int calls = 0;
    std::string bytes = encodeBlocks(2, 44100, 4 * 44100, 0.5f, {{"ARTIST", "TEST"}}, &calls);
    EXPECT_EQ(calls % 2, 0);  // every page goes out as header, then body

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // Hands over the whole stream at once. The pages collected below only point into this buffer,
    // so it must not be refilled while they are in use.
    char* buf = ogg_sync_buffer(&sync, long(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));
    std::vector<ogg_page> pages;
    ogg_page pg;
    while (ogg_sync_pageout(&sync, &pg) == 1) pages.push_back(pg);
    // Guards the fixed indexes below and leaves a last page apart from the first three.
    ASSERT_GE(pages.size(), 4u);
    EXPECT_TRUE(ogg_page_bos(&pages[0]));
    EXPECT_EQ(ogg_page_packets(&pages[0]), 1);   // identification header alone
    EXPECT_EQ(ogg_page_granulepos(&pages[0]), 0);
    EXPECT_EQ(ogg_page_granulepos(&pages[1]), 0);  // comments and codebooks, no audio
    EXPECT_GT(ogg_page_granulepos(&pages[2]), 0);
    EXPECT_TRUE(ogg_page_eos(&pages.back()));
    // A Vorbis granule position counts frames per channel, so the last page must state the full
    // 176400.
    EXPECT_EQ(ogg_page_granulepos(&pages.back()), 4 * 44100);
    for (auto& p : pages) EXPECT_EQ(ogg_page_serialno(&p), ogg_page_serialno(&pages[0]));
    // Frees the memory the pages point into, so it has to come after the last check on them.
    ogg_sync_clear(&sync);
}

TEST(OggVorbisEncoder, QualitySetsTheBitRate) {
    // Noise is hard to compress, so the quality setting shows clearly in the size. Both runs
    // encode the same samples.
    size_t low = encodeBlocks(2, 44100, 88200, 0.0f, {}, nullptr, true).size();
    size_t high = encodeBlocks(2, 44100, 88200, 1.0f, {}, nullptr, true).size();
    EXPECT_LT(low * 2, high);
}

TEST(OggVorbisEncoder, RefusesBadSetUpAndMisuse) {
    // Discards the output; only the return values matter here.
    auto sink = [](const unsigned char*, size_t) {};
    struct Case {
        int channels, rate;
    } bad[] = {{0, 44100}, {2, 0}, {-1, 44100}, {300, 44100}};
    // Vorbis stores the channel count in one byte, which rules out 300. A refused begin() must
    // also leave an error text.
    for (auto& c : bad) {
        OggVorbisEncoder enc;
        EXPECT_FALSE(enc.begin(c.channels, c.rate, 0.5f, {}, sink)) << c.channels << " " << c.rate;
        EXPECT_FALSE(enc.error().empty());
    }
    OggVorbisEncoder enc;
    float x = 0;
    // write() takes an array of channel pointers, so for mono the address of this one pointer is
    // enough.
    const float* p = &x;
    EXPECT_FALSE(enc.write(&p, 1));  // not started
    // The early write must not spoil the encoder: begin() still works after it, and finish()
    // succeeds with no audio written.
    ASSERT_TRUE(enc.begin(1, 44100, 0.5f, {}, sink));
    EXPECT_TRUE(enc.finish());
    EXPECT_FALSE(enc.write(&p, 1));  // already finished
}

}  // namespace
}  // namespace zt::platform::test
