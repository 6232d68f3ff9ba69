// The example levels in assets/levels: each reads cleanly, is exactly what
// our writer writes, names a song inside its folder that decodes, and that
// song lasts past the last floor and has a note on every floor, so a level
// edited without regenerating its song fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "levels/custom_level.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"
#include "zt_build_paths.h"

namespace fs = std::filesystem;
using namespace zt;

namespace {

const fs::path kLevels = fs::path(ZT_ASSET_DIR) / "levels";

std::string readAsset(const std::string& relative) {
    std::string text;
    platform::readFile(std::string(ZT_ASSET_DIR) + "/" + relative, text);
    return text;
}

// The schema as the game loads it: String defaults are translated, so the
// level labels' rows go into the table first.
void loadSchema() {
    std::string table = readAsset("text/Translations.tsv");
    std::string labels = readAsset("text/TranslationsLevelEvents.tsv");
    if (!table.empty() && table.back() != '\n') table += '\n';
    const size_t nl = labels.find('\n');
    if (nl != std::string::npos) table += labels.substr(nl + 1);
    KvString::LoadTable(table);
    GCS::levelEventsInfo.clear();
    GCS::settingsInfo.clear();
    std::string error;
    ASSERT_TRUE(LoadLevelEventsInfo(&error)) << error;
}

// Every level file one folder deep: main.qorvan and the sub-levels of worlds.
std::vector<std::string> levelFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(kLevels, ec)) {
        if (!dir.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(dir.path(), ec))
            if (f.path().extension() == ".qorvan") out.push_back(fs::relative(f.path(), kLevels).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Decoded {
    std::vector<float> mono;
    int rate = 0;
    double seconds() const { return rate ? double(mono.size()) / rate : 0; }
};

Decoded decode(const std::string& path) {
    Decoded d;
    platform::AudioLoadResult r = platform::loadAudioClip(path);
    if (!r) return d;
    std::vector<float> pcm = r.clip->data();
    const int ch = std::max(1, r.clip->channels());
    d.rate = r.clip->frequency();
    d.mono.resize(pcm.size() / size_t(ch));
    for (size_t i = 0; i < d.mono.size(); ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c) s += pcm[i * size_t(ch) + size_t(c)];
        d.mono[i] = s / float(ch);
    }
    return d;
}

class ExampleLevel : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { loadSchema(); }

    void SetUp() override {
        platform::Log::setQuiet(true);
        path = (kLevels / GetParam()).string();
        level.Setup();
        LevelLoadResult r = level.LoadLevel(path);
        ASSERT_TRUE(r) << r.message;
    }
    void TearDown() override { platform::Log::setQuiet(false); }

    // Entry times from the game's own path maker, after the level player has
    // put the speeds and twirls of the level's events on the floors.
    std::vector<double> entryTimes() {
        static int n = 0;
        const fs::path dir = fs::temp_directory_path() / ("zt-content-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(++n));
        fs::create_directories(dir);
        platform::Paths::setDataDir(dir.string());
        platform::Engine::reset();
        platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 480});
        platform::AudioEngine::followFrameLoop(false);
        installGame();
        scrConductor* cond = nullptr;
        scrLevelMaker* lm = nullptr;
        platform::SceneManager::registerScene("contentTest", [&](platform::Scene&) {
            auto* go = platform::GameObject::create("Conductor");
            go->addComponent<platform::AudioSource>();
            cond = go->addComponent<scrConductor>();
            cond->bpm = level.bpm();
            auto* l = platform::GameObject::create("LevelMaker");
            lm = l->addComponent<scrLevelMaker>();
        });
        platform::SceneManager::loadSceneNow("contentTest");
        platform::AudioEngine::advance(1.0 / 60);
        platform::Engine::step(1.0f / 60);

        std::vector<double> times;
        if (cond && lm) {
            cond->countdownTicks = level.countdownTicks();
            lm->leveldata = level.pathData;
            CustomLevel::ApplyCoreEvents(lm->MakeLevel(), level, level.levelEvents);
            lm->CalculateFloorEntryTimes();
            for (int k = 0; k < lm->floorCount(); ++k) times.push_back(lm->floorAt(k)->entryTime);
        }
        platform::Engine::reset();
        platform::AudioEngine::shutdown();
        std::error_code ec;
        fs::remove_all(dir, ec);
        return times;
    }

    // Where a floor's entry time lies in the song file.
    double fileTime(double entry) const {
        const double countdown = level.separateCountdownTime() ? 60.0 / level.bpm() * level.countdownTicks() : 0.0;
        return entry + level.offset() / 1000.0 - countdown;
    }

    std::string path;
    LevelData level;
};

TEST(ExampleLevels, ThreeOrMoreLevelsOfRisingDifficulty) {
    loadSchema();
    std::vector<int> difficulties;
    std::vector<std::string> seen;
    for (const std::string& f : levelFiles()) {
        if (fs::path(f).filename() != "main.qorvan") continue;
        LevelData l;
        l.Setup();
        ASSERT_TRUE(l.LoadLevel((kLevels / f).string())) << f;
        difficulties.push_back(l.difficulty());
        seen.push_back(f);
    }
    ASSERT_GE(difficulties.size(), 3u);
    // Folders sort in play order: the first three rise in difficulty.
    EXPECT_LT(difficulties[0], difficulties[1]) << seen[0] << " " << seen[1];
    EXPECT_LT(difficulties[1], difficulties[2]) << seen[1] << " " << seen[2];
}

// A world plays its sub-levels in number order up to the first missing
// number, then its main file: every level file of the folder must be reached.
TEST(ExampleLevels, EveryLevelOfAWorldIsPlayedInOrder) {
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(kLevels, ec)) {
        // The built-in worlds are a folder per level, tested in tests/worlds.
        if (!dir.is_directory() || dir.path().filename() == "worlds") continue;
        std::vector<std::string> files;
        for (const auto& f : fs::directory_iterator(dir.path(), ec))
            if (f.path().extension() == ".qorvan") files.push_back(f.path().filename().string());
        const fs::path main = dir.path() / "main.qorvan";
        ASSERT_TRUE(fs::exists(main)) << dir.path().filename() << " has no main.qorvan";
        std::vector<std::string> played;
        for (const std::string& p : CustomLevel::GetWorldPaths(main.string(), false, false))
            played.push_back(fs::path(p).filename().string());
        std::vector<std::string> expected;
        for (size_t i = 1; i < files.size(); ++i) expected.push_back("sub" + std::to_string(i) + ".qorvan");
        expected.push_back("main.qorvan");
        EXPECT_EQ(played, expected) << dir.path().filename();
    }
}

TEST_P(ExampleLevel, PlaysAtItsOwnPitchAndNamesThisProject) {
    EXPECT_EQ(level.pitch(), 100);
    EXPECT_GT(level.countdownTicks(), 0);
    EXPECT_NE(level.artist().find("Zentorra"), std::string::npos);
    EXPECT_NE(level.author().find("Zentorra"), std::string::npos);
    EXPECT_FALSE(level.song().empty());
    EXPECT_FALSE(level.fullCaption().empty());
}

TEST_P(ExampleLevel, FileIsExactlyWhatTheWriterWrites) {
    std::string bytes;
    ASSERT_TRUE(platform::readFile(path, bytes));
    const std::string written = level.Encode();
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + written) << "re-save the level with the level writer";

    // Read what we wrote: every value survives.
    LevelData again;
    again.Setup();
    ASSERT_TRUE(again.LoadFromText(written));
    EXPECT_EQ(again.Encode(), written);
    EXPECT_EQ(again.pathData, level.pathData);
    ASSERT_EQ(again.levelEvents.size(), level.levelEvents.size());
    for (size_t i = 0; i < level.levelEvents.size(); ++i) {
        EXPECT_EQ(again.levelEvents[i]->floor, level.levelEvents[i]->floor) << i;
        EXPECT_EQ(again.levelEvents[i]->eventType, level.levelEvents[i]->eventType) << i;
        EXPECT_EQ(again.levelEvents[i]->Encode(false), level.levelEvents[i]->Encode(false)) << i;
    }
    auto a = again.settings();
    auto b = level.settings();
    for (size_t g = 0; g < a.size(); ++g) EXPECT_EQ(a[g]->Encode(true), b[g]->Encode(true)) << g;
}

TEST_P(ExampleLevel, SongLiesInItsFolderAndDecodes) {
    std::string error;
    auto song = LevelData::ResolveLevelFile(path, level.songFilename(), &error);
    ASSERT_TRUE(song) << error;
    EXPECT_EQ(fs::path(*song).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(fs::path(*song).extension(), ".ogg");
    ASSERT_TRUE(platform::fileExists(*song)) << *song;
    EXPECT_LT(fs::file_size(*song), 450u * 1024u) << "keep the songs small";
    platform::AudioLoadResult r = platform::loadAudioClip(*song);
    ASSERT_TRUE(r) << r.message;
    EXPECT_GE(r.clip->length(), 40.0f);
    EXPECT_LE(r.clip->length(), 90.0f);
}

TEST_P(ExampleLevel, SongOutlastsTheLastFloorAndHasANoteOnEveryFloor) {
    const std::vector<double> times = entryTimes();
    ASSERT_EQ(int(times.size()), level.floorCount());
    ASSERT_GE(times.size(), 2u);
    const Decoded song = decode(*LevelData::ResolveLevelFile(path, level.songFilename()));
    ASSERT_GT(song.rate, 0);

    // The last floor, then at least a beat of music for the landing.
    const double last = fileTime(times.back());
    EXPECT_GT(song.seconds(), last + 60.0 / level.bpm()) << "the song ends before the level";

    // Every floor starts a note: just after it the song's upper range (where
    // note attacks stand out over the tails of the kick and bass) is clearly
    // louder than just before it. A drum fill can mask a few floors; a path
    // changed without a new song misses most of them (at times off the floors
    // this holds only about one time in twenty).
    std::vector<float> edge(song.mono.size(), 0.0f);
    for (size_t i = 1; i < edge.size(); ++i) edge[i] = song.mono[i] - song.mono[i - 1];
    auto energy = [&](double from, double to) {
        const int64_t a = std::max<int64_t>(1, int64_t(from * song.rate));
        const int64_t b = std::min<int64_t>(int64_t(edge.size()), int64_t(to * song.rate));
        double sum = 0;
        for (int64_t i = a; i < b; ++i) sum += double(edge[size_t(i)]) * edge[size_t(i)];
        return b > a ? sum / double(b - a) : 0.0;
    };
    int checked = 0, silent = 0;
    std::string where;
    double previous = -1;
    for (size_t k = 1; k < times.size(); ++k) {
        const double t = fileTime(times[k]);
        if (t - previous < 0.03) continue;  // a midspin, or floors too close to tell apart
        const double window = std::min(0.02, (t - previous) / 2);
        previous = t;
        ++checked;
        const double before = energy(t - window, t - 0.002);
        const double after = energy(t + 0.002, t + window);
        if (!(after > 1.5 * before)) {
            ++silent;
            if (where.size() < 200) where += " floor " + std::to_string(k) + " at " + std::to_string(t) + " s;";
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_LE(silent, checked / 10) << silent << " of " << checked << " floors have no note in the song:" << where;
}

TEST_P(ExampleLevel, MusicStartsOnTheFirstFloor) {
    const std::vector<double> times = entryTimes();
    ASSERT_GE(times.size(), 2u);
    const Decoded song = decode(*LevelData::ResolveLevelFile(path, level.songFilename()));
    ASSERT_GT(song.rate, 0);
    // The countdown is the game's: nothing sounds before floor 1's beat.
    size_t first = 0;
    while (first < song.mono.size() && std::abs(song.mono[first]) < 0.02f) ++first;
    EXPECT_NEAR(double(first) / song.rate, fileTime(times[1]), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Assets, ExampleLevel, ::testing::ValuesIn(levelFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
