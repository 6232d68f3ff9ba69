// The built-in levels' songs as the build renders them: every one at one
// loudness under the peak limit with sound above 8 kHz, a note heard at
// nearly every press, and the game finding them where the build put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis.h"
#include "level_plan.h"
#include "loudness.h"
#include "render.h"
#include "song_support.h"
#include "support/game_run.h"
#include "support/scratch_files.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt::songs;

#if defined(__SANITIZE_ADDRESS__)
#define ZT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_SANITIZED 1
#endif
#endif

namespace {

const fs::path kWorlds = fs::path(ZT_ASSET_DIR) / "levels" / "worlds";

// The levels whose notes are committed, so whose songs the build renders.
std::vector<std::string> levelsWithNotes() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(kWorlds, ec))
        if (fs::exists(d.path() / "song.json")) names.push_back(d.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderedSong : public ::testing::TestWithParam<std::string> {};

TEST_P(RenderedSong, IsLoudEnoughBrightAndHeardOnThePresses) {
    const std::string level = GetParam();
#ifdef ZT_SANITIZED
    // Measuring a song is arithmetic over its decoded samples, some 15 s a song
    // under the sanitizers: the checked build measures the boss levels only.
    if (level.size() < 2 || level.compare(level.size() - 2, 2, "-X") != 0)
        GTEST_SKIP() << "measured in the plain build";
#endif
    const fs::path song = fs::path(ZT_RENDERED_DIR) / "levels" / "worlds" / level / "song.ogg";
    const zt::test::Pcm pcm = zt::test::decodeSong(song.string());
    ASSERT_GT(pcm.frames(), 0) << song << " was not rendered or does not decode";
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    const double lufs = integratedLoudness(pcm.samples.data(), pcm.frames(), pcm.channels, pcm.rate);
    const double peak = toDb(truePeak(pcm.samples.data(), pcm.frames(), pcm.channels));
    const SpectrumEdges edges = spectrumEdges(pcm.samples.data(), pcm.frames(), pcm.channels, pcm.rate);
    EXPECT_NEAR(lufs, kTargetLufs, 1.5) << level;
    EXPECT_LE(peak, kMaxTruePeakDb) << level;
    EXPECT_GT(edges.above8kDb, -40) << level << ": nothing above 8 kHz (99 % below " << edges.edge99Hz << " Hz)";

    LevelPlan plan;
    std::string error;
    ASSERT_TRUE(readLevelPlan((kWorlds / level / "main.qorvan").string(), plan, &error)) << error;
    std::vector<double> presses;
    for (size_t k = 1; k < plan.entryTimes.size(); ++k)
        if (!plan.midspin[k]) presses.push_back(plan.fileTime(plan.entryTimes[k]));
    const std::vector<double> onsets = detectOnsets(pcm.samples.data(), pcm.frames(), pcm.channels, pcm.rate);
    EXPECT_GE(shareWithOnset(presses, onsets, 0.025), 0.90)
        << level << ": too few presses have a note within 25 ms of them";
}

INSTANTIATE_TEST_SUITE_P(Worlds, RenderedSong, ::testing::ValuesIn(levelsWithNotes()),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RenderedSong);

// The example levels' songs, whose first is also the menu's music, are
// mastered like the built-in ones, so the game is one loudness throughout.
TEST(ExampleSongs, AreAsLoudAsTheBuiltInSongs) {
    int songs = 0;
    for (const auto& dir : fs::directory_iterator(fs::path(ZT_ASSET_DIR) / "levels")) {
        if (dir.path().filename() == "worlds" || !dir.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(dir.path())) {
            if (f.path().extension() != ".ogg") continue;
            const zt::test::Pcm pcm = zt::test::decodeSong(f.path().string());
            ASSERT_GT(pcm.frames(), 0) << f.path();
            EXPECT_EQ(pcm.channels, 2) << f.path() << ": a mono song plays 3 dB louder than it measures";
            EXPECT_NEAR(integratedLoudness(pcm.samples.data(), pcm.frames(), pcm.channels, pcm.rate), kTargetLufs, 1.5)
                << f.path();
            EXPECT_LE(toDb(truePeak(pcm.samples.data(), pcm.frames(), pcm.channels)), kMaxTruePeakDb) << f.path();
            ++songs;
        }
    }
    EXPECT_GE(songs, 1);
}

// The player's view: a built-in level, run through a copy of the assets (the
// way tests and installs point the game at them), plays the song rendered for
// it; without one it says so, in the log and on screen.
TEST(BuiltinSongLookup, ALevelPlaysItsRenderedSongOrSaysItHasNone) {
    const fs::path root = zt::test::scratchFile("songs", "game");
    fs::remove_all(root);
    // The assets as links, except the level, whose folder holds no song.
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "levels" / "worlds" / "1-1");
    for (const auto& e : fs::directory_iterator(ZT_ASSET_DIR))
        if (e.path().filename() != "levels") fs::create_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(kWorlds))
        if (e.path().filename() != "1-1") fs::create_symlink(e.path(), assets / "levels" / "worlds" / e.path().filename());
    fs::create_symlink(kWorlds / "1-1" / "main.qorvan", assets / "levels" / "worlds" / "1-1" / "main.qorvan");
    const fs::path rendered = root / "rendered";
    const fs::path song = rendered / "levels" / "worlds" / "1-1" / "song.ogg";
    std::string error;
    ASSERT_TRUE(renderSongFile(zt::test::songFixture("drive.json").string(), song.string(), defaultSoundFont(),
                               defaultSongCache(), nullptr, nullptr, &error))
        << error;

    auto play = [&](const std::string& tag) {
        const fs::path wav = root / (tag + ".wav");
        zt::test::GameRun r = zt::test::runGame(
            root / ("data-" + tag),
            {"--headless", "--fixed-step", "0.0166667", "--frames", "420", "--scene", "1-1", "--autoplay",
             "--audio-out", wav.string()},
            {"ZENTORRA_ASSETS=" + assets.string(), "ZENTORRA_RENDERED=" + rendered.string()});
        const zt::test::Pcm pcm = zt::test::decodeSong(wav.string());
        const double lufs = integratedLoudness(pcm.samples.data(), pcm.frames(), pcm.channels, pcm.rate);
        return std::make_pair(r, lufs);
    };
    const auto [withSong, loud] = play("with");
    EXPECT_EQ(withSong.log.find("not been rendered"), std::string::npos) << withSong.log;
    fs::remove(song);
    const auto [without, quiet] = play("without");
    EXPECT_NE(without.log.find("The song of 1-1 cannot be loaded"), std::string::npos) << without.log;
    EXPECT_NE(without.log.find("Notice: This level's song was not built: song.ogg"), std::string::npos) << without.log;
    EXPECT_GT(loud, quiet + 6) << "the rendered song is not what the level plays";
    fs::remove_all(root);
}

}  // namespace
