// The song renderer: reading the notes, measuring loudness and peaks, and a
// rendered fixture as the build ships it (mastered, repeatable, its notes heard).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analysis.h"
#include "loudness.h"
#include "platform/core/paths.h"
#include "render.h"
#include "song_support.h"
#include "support/scratch_files.h"

namespace fs = std::filesystem;
using namespace zt::songs;

namespace {

TEST(SongScore, BrokenSongsAreRefusedWithTheReason) {
    // Valid fields to put before the notes, so that a case using them fails only for its bad note.
    const std::string track = R"("name":"lead","channel":3,"program":80)";
    // The reason is only a part of the expected message. A note is start, length, key and
    // velocity, which is why three values are refused; the last text is cut short to make the JSON
    // itself invalid.
    struct Case {
        std::string text, reason;
    } cases[] = {
        {R"({"format":2,"seconds":10,"tracks":[]})", "\"format\" must be 1"},
        {R"({"format":1,"seconds":0,"tracks":[]})", "\"seconds\""},
        {R"({"format":1,"seconds":10})", "\"tracks\" must be a list"},
        {R"({"format":1,"seconds":10,"tracks":[{)" + track + R"(,"notes":[[1,0.5,60]]}]})", "note 1 must be"},
        {R"({"format":1,"seconds":10,"tracks":[{)" + track + R"(,"notes":[[-1,0.5,60,90]]}]})", "must not be negative"},
        {R"({"format":1,"seconds":10,"tracks":[{)" + track + R"(,"notes":[[1,0.5,128,90]]}]})", "key must be 0..127"},
        {R"({"format":1,"seconds":10,"tracks":[{)" + track + R"(,"notes":[[1,0.5,60,0]]}]})", "velocity 1..127"},
        {R"({"format":1,"seconds":10,"tracks":[{"channel":16,"notes":[]}]})", "\"channel\" must be"},
        {R"({"format":1,"seconds":10,"tracks":[{"channel":1,"volume":1.5,"notes":[]}]})", "\"volume\" must be"},
        {R"({"format":1,"seconds":10,"tracks":[)", "line 1"},
    };
    for (const Case& c : cases) {
        // A fresh score and message for each case, so an earlier refusal cannot satisfy a later
        // check.
        Score s;
        std::string error;
        EXPECT_FALSE(parseScore(c.text, s, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << "\n  said: " << error;
    }
    Score s;
    std::string error;
    ASSERT_TRUE(parseScore(R"({"format":1,"seconds":4,"tracks":[{"channel":9,"notes":[[0.5,0.1,36,100]]}]})", s, &error))
        << error;
    // If no track was read, at() throws and the test fails, where an index would read out of
    // bounds.
    EXPECT_EQ(s.tracks.at(0).bank, 128) << "the percussion channel takes the drum bank unless told otherwise";
}

// Signals whose loudness and true peak are known: a 997 Hz sine at full scale
// in both channels reads 0 LUFS, silence after it is gated away, and a tone at
// a quarter of the rate whose samples miss its crests still peaks at its
// amplitude.
TEST(Loudness, KnownSignalsMeasureAsTheyShould) {
    const int rate = 44100;
    // Builds interleaved samples with the same value in both channels, then appends the silence.
    // Five seconds give 220500 frames, or 441000 floats.
    auto stereo = [&](double seconds, double freq, double amp, double phase, double silentSeconds) {
        std::vector<float> x;
        for (int64_t i = 0; i < int64_t(seconds * rate); ++i) {
            const float v = float(amp * std::sin(2 * M_PI * freq * double(i) / rate + phase));
            x.push_back(v), x.push_back(v);
        }
        // Two floats per frame, hence the factor of 2 outside the cast: the frame count is cut to
        // a whole number first, so the channels stay paired.
        x.resize(x.size() + size_t(silentSeconds * rate) * 2, 0.0f);
        return x;
    };
    // A NaN loudness marks a row whose peak alone is checked. The last tone advances a quarter
    // turn per sample from 45 degrees, so every sample is 0.5 * 0.707 = 0.354 in size, about -9
    // dB. A peak taken from the samples alone would miss the true -6 dB by 3 dB, far beyond the
    // tolerance.
    struct Case {
        const char* what;
        std::vector<float> x;
        double lufs, peakDb;
    } cases[] = {
        {"full-scale 997 Hz", stereo(5, 997, 1.0, 0, 0), 0.0, 0.0},
        {"-20 dBFS 997 Hz", stereo(5, 997, 0.1, 0, 0), -20.0, -20.0},
        {"-20 dBFS then as long silent", stereo(5, 997, 0.1, 0, 5), -20.0, -20.0},
        {"quarter-rate tone between its crests", stereo(5, rate / 4.0, 0.5, M_PI / 4, 0), std::nan(""), toDb(0.5)},
    };
    for (const Case& c : cases) {
        const int64_t frames = int64_t(c.x.size() / 2);
        // Blocks that straddle the end of the tone pass the gates and count.
        if (!std::isnan(c.lufs)) {
            // Without gating, the row that is half silence would average half the power and read
            // about -23 instead of -20.
            EXPECT_NEAR(integratedLoudness(c.x.data(), frames, 2, rate), c.lufs, 0.2) << c.what;
        }
        EXPECT_NEAR(toDb(truePeak(c.x.data(), frames, 2)), c.peakDb, 0.2) << c.what;
    }
    // Four times the rate in floats is two seconds of stereo, which is why rate * 2 frames are
    // passed below. With every block gated away the loudness is infinite, not a number to compare.
    const std::vector<float> silence(size_t(rate) * 4, 0.0f);
    EXPECT_TRUE(std::isinf(integratedLoudness(silence.data(), rate * 2, 2, rate)));
    const std::vector<float> tone = stereo(4, 1000, 0.5, 0, 0);
    const SpectrumEdges edges = spectrumEdges(tone.data(), int64_t(tone.size() / 2), 2, rate);
    EXPECT_NEAR(edges.edge99Hz, 1000, 30);
    EXPECT_LT(edges.above8kDb, -60);
}

// The shipped way: the same notes give the same bytes, mastered to one
// loudness under the peak limit, with sound above 8 kHz and an onset at
// every note.
TEST(SongRender, AFixtureRendersTheSameMasteredFileTwice) {
    const fs::path a = zt::test::scratchFile("songs", "a.ogg"), b = zt::test::scratchFile("songs", "b.ogg");
    const std::string json = zt::test::songFixture("tick.json").string();
    std::string error;
    ASSERT_TRUE(renderSongFile(json, a.string(), defaultSoundFont(), "", nullptr, nullptr, &error)) << error;
    ASSERT_TRUE(renderSongFile(json, b.string(), defaultSoundFont(), "", nullptr, nullptr, &error)) << error;
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(zt::test::readWhole(a) == zt::test::readWhole(b)) << "the render is not repeatable";

    const zt::test::Pcm pcm = zt::test::decodeSong(a.string());
    // Fatal, because the measurements below pass 2 as the channel count and would misread any
    // other layout.
    ASSERT_EQ(pcm.channels, 2);
    ASSERT_EQ(pcm.rate, 44100);
    Score score;
    ASSERT_TRUE(readScore(json, score, &error)) << error;
    // The notes' own length is the reference; 0.01 s allows 441 frames of difference.
    EXPECT_NEAR(double(pcm.frames()) / pcm.rate, score.seconds, 0.01);
    EXPECT_NEAR(integratedLoudness(pcm.samples.data(), pcm.frames(), 2, pcm.rate), kTargetLufs, 0.5);
    EXPECT_LE(toDb(truePeak(pcm.samples.data(), pcm.frames(), 2)), kMaxTruePeakDb);
    EXPECT_GT(spectrumEdges(pcm.samples.data(), pcm.frames(), 2, pcm.rate).above8kDb, -40);
    // A set, so notes that start together, in one track or several, count as one expected onset.
    std::set<double> starts;
    for (const ScoreTrack& t : score.tracks)
        for (const ScoreNote& n : t.notes) starts.insert(n.start);
    const std::vector<double> onsets = detectOnsets(pcm.samples.data(), pcm.frames(), 2, pcm.rate);
    // At least 95 % of the distinct starts need an onset within 25 ms.
    EXPECT_GE(shareWithOnset({starts.begin(), starts.end()}, onsets, 0.025), 0.95);
}

// A cached render is copied, not rendered again; other notes miss the cache.
TEST(SongRender, TheCacheServesTheSameNotesOnly) {
    const fs::path cache = zt::test::scratchFile("songs", "cache");
    // Entries left by an earlier run would turn the first render into a hit.
    fs::remove_all(cache);
    const fs::path out = zt::test::scratchFile("songs", "cached.ogg");
    const fs::path json = zt::test::scratchFile("songs", "short.json");
    std::string notes = R"({"format":1,"seconds":1.5,"tracks":[{"channel":0,"program":0,"notes":[[0.2,0.5,60,100]]}]})";
    // The temporary stream closes at the end of the statement, so the notes are on disk before the
    // renderer reads them.
    std::ofstream(json) << notes;
    // Starts as true so that the first check proves the renderer wrote false.
    bool hit = true;
    std::string error;
    ASSERT_TRUE(renderSongFile(json.string(), out.string(), defaultSoundFont(), cache.string(), &hit, nullptr, &error))
        << error;
    EXPECT_FALSE(hit);
    const std::string first = zt::test::readWhole(out);
    // With the output gone, the second call has to put the file back itself, and the comparison
    // below cannot pass on the old one.
    fs::remove(out);
    ASSERT_TRUE(renderSongFile(json.string(), out.string(), defaultSoundFont(), cache.string(), &hit, nullptr, &error));
    EXPECT_TRUE(hit);
    EXPECT_TRUE(zt::test::readWhole(out) == first);
    // Changes the key from 60 to 64 in a copy and overwrites the file under the same name, so only
    // the content can tell the two songs apart.
    std::ofstream(json) << std::string(notes).replace(notes.find("60,100"), 6, "64,100");
    ASSERT_TRUE(renderSongFile(json.string(), out.string(), defaultSoundFont(), cache.string(), &hit, nullptr, &error));
    // The previous call left true here, so this miss has to be reported afresh.
    EXPECT_FALSE(hit) << "other notes were served from the cache";
    fs::remove_all(cache);
}

// Files the build renders are found beside the assets under the same path;
// what is in the assets itself comes first, and nothing leaves either root.
TEST(SongLookup, RenderedFilesAreFoundUnderTheAssetsPath) {
    const fs::path root = zt::test::scratchFile("songs", "roots");
    fs::remove_all(root);
    fs::create_directories(root / "assets/levels/worlds/1-1");
    fs::create_directories(root / "rendered/levels/worlds/1-1");
    fs::create_directories(root / "assets/levels/own");
    // One song exists only among the rendered files, and the other in both roots, to show which
    // root wins.
    std::ofstream(root / "rendered/levels/worlds/1-1/song.ogg") << "x";
    std::ofstream(root / "assets/levels/own/song.ogg") << "x";
    std::ofstream(root / "rendered/levels/own/song.ogg") << "x";
    std::ofstream(root / "elsewhere.ogg") << "x";
    using zt::platform::Paths;
    // The roots are shared state of Paths, so they are set back at the end; otherwise later tests
    // in this process would keep pointing at the removed folders.
    Paths::setAssetsDir((root / "assets").string());
    Paths::setRenderedDir((root / "rendered").string());
    // A path may contain dots as long as it stays inside the assets. One that is in neither root,
    // or that climbs out of the assets, comes back as asked.
    const struct {
        fs::path asked, found;
    } cases[] = {
        {root / "assets/levels/worlds/1-1/song.ogg", root / "rendered/levels/worlds/1-1/song.ogg"},
        {root / "assets/levels/worlds/1-1/../1-1/song.ogg", root / "rendered/levels/worlds/1-1/song.ogg"},
        {root / "assets/levels/own/song.ogg", root / "assets/levels/own/song.ogg"},
        {root / "assets/levels/worlds/1-2/song.ogg", root / "assets/levels/worlds/1-2/song.ogg"},
        {root / "assets/../missing.ogg", root / "assets/../missing.ogg"},
    };
    // Both sides are normalised, so a different spelling of the same path does not count as a
    // difference.
    for (const auto& c : cases)
        EXPECT_EQ(fs::path(Paths::locate(c.asked.string())).lexically_normal(), c.found.lexically_normal()) << c.asked;
    Paths::setAssetsDir("");
    Paths::setRenderedDir("");
    fs::remove_all(root);
}

}  // namespace
