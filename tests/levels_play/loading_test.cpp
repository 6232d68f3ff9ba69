// Loading a level into the player: the order of a world's files, the song
// clock's set-up, files that cannot be used, and the song.
#include <filesystem>

#include "foundation/audio_manager.h"
#include "levels_play/player_fixture.h"
#include "platform/json/reader.h"
#include "zt_build_paths.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Drives the player through loading with levels written to a temporary directory. Most tests
// follow one order: build the scene, LoadLevel, SetupConductorWithLevelData, then RemakePath, with
// ReloadSong last where music matters. The checks read the results from the player, the conductor,
// the floors and the captured log messages. Failed loads are compared with a snapshot of the good
// level before them, and GetWorldPaths is tested on file names alone.
struct WorldOrderTest : PlayerTest {};

TEST_F(WorldOrderTest, NumberedFilesThenTheFileItselfUpToTheFirstGap) {
    // Only the names matter here, so each file holds an empty object. The missing sub3 makes the
    // gap that hides sub4, and song2.txt has the right number but the wrong extension.
    for (const char* n : {"w/main.qorvan", "w/sub1.qorvan", "w/sub2.qorvan", "w/sub4.qorvan", "w/song.qorvan",
                          "w/song1.qorvan", "w/Main.qorvan", "w/Main1.qorvan", "w/song2.txt"})
        write(n, "{}");
    struct Case {
        const char* file;
        bool excludeMain, forceSub;
        std::vector<std::string> want;
    };
    // A file called main takes its numbered files from "sub" with or without forceSub. Another
    // name uses itself as the prefix, so song finds song1, unless forceSub switches it to sub1 and
    // sub2. The match is case-sensitive: Main counts as an ordinary name and finds Main1.
    const Case cases[] = {
        {"w/main.qorvan", false, true, {"w/sub1.qorvan", "w/sub2.qorvan", "w/main.qorvan"}},
        {"w/main.qorvan", false, false, {"w/sub1.qorvan", "w/sub2.qorvan", "w/main.qorvan"}},
        {"w/main.qorvan", true, false, {"w/sub1.qorvan", "w/sub2.qorvan"}},
        {"w/song.qorvan", false, false, {"w/song1.qorvan", "w/song.qorvan"}},
        {"w/song.qorvan", false, true, {"w/sub1.qorvan", "w/sub2.qorvan", "w/song.qorvan"}},
        {"w/Main.qorvan", true, false, {"w/Main1.qorvan"}},
        {"w/none.qorvan", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.excludeMain ? " without itself" : "") + (c.forceSub ? " as a world" : ""));
        std::vector<std::string> want;
        for (const auto& w : c.want) want.push_back(file(w));
        EXPECT_EQ(CustomLevel::GetWorldPaths(file(c.file), c.excludeMain, c.forceSub), want);
    }
}

struct ConductorSetupTest : PlayerTest {};

TEST_F(ConductorSetupTest, TempoOffsetVolumeAndPitchFromTheLevel) {
    struct Case {
        const char* name;
        bool standalone;
        float speedRun;
        float pitch;
    };
    // The level's pitch of 100 is a factor of 1, so the expected pitch is the trial speed itself,
    // and it applies only in standalone mode.
    const Case cases[] = {
        {"editing ignores the trial speed", false, 1.3f, 1.0f},
        {"standalone speed trial", true, 1.3f, 1.3f},
        {"standalone at normal speed", true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        GCS::standaloneLevelMode = c.standalone;
        GCS::currentSpeedRun = c.speedRun;
        const std::string f = write("l/main.qorvan", LevelText("RRRR", {},
                                                               "\t\t\"bpm\": 150, \"offset\": 250, \"volume\": 80, "
                                                               "\"pitch\": 100, \"hitsound\": \"Shaker\", "
                                                               "\"hitsoundVolume\": 40"));
        ASSERT_TRUE(player->LoadLevel(f));
        player->SetupConductorWithLevelData();
        EXPECT_FLOAT_EQ(cond->bpm, 150.0f);
        // 60 / 150 gives 0.4 seconds per beat. The trial speed of 1.3 does not shorten it, because
        // speed is carried by the pitch alone.
        EXPECT_DOUBLE_EQ(cond->crotchet, 0.4);
        EXPECT_DOUBLE_EQ(cond->crotchetAtStart, 0.4);
        // The level gives its offset in milliseconds, so 250 becomes 0.25 seconds.
        EXPECT_DOUBLE_EQ(cond->addoffset, 0.25);
        ASSERT_TRUE(cond->song);
        EXPECT_FLOAT_EQ(cond->song->volume(), 0.8f);
        EXPECT_NEAR(cond->pitch(), c.pitch, 1e-5);
        EXPECT_EQ(cond->hitSound, HitSound::Shaker);
        EXPECT_FLOAT_EQ(cond->hitSoundVolume, 0.4f);
        // The mode and trial speed are static, so they are reset along with the engine before the
        // next pass builds its own scene.
        ResetCustomLevelState();
        platform::Engine::reset();
    }
}

// A file that cannot be used says why and leaves the level, its path and its
// floors as they were.
struct BrokenFileTest : PlayerTest {};

TEST_F(BrokenFileTest, NothingIsLostAndTheReasonIsGiven) {
    build();
    const std::string good = write("good/main.qorvan", LevelText("RRURR", {R"({ "floor": 2, "eventType": "Twirl" })"}));
    ASSERT_TRUE(player->LoadLevel(good));
    player->SetupConductorWithLevelData();
    player->RemakePath();
    // The encoded text stands for the whole level, so a failed load that changed even one setting
    // or event would show up in the comparison.
    const std::string goodText = player->levelData.Encode();
    const int floors = lm->floorCount();

    const std::string full = LevelText("RRRRRRRR", {});
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        LevelLoadResult::Status status;
    };
    // The status tells how far loading got: no file to read, text that is not a JSON object, or a
    // proper level with values that cannot be used. "[1, 2, 3]" is valid JSON yet still not a
    // level. "RR" makes three floors, numbered 0 to 2, so an event on floor 9 is off the path.
    const Case cases[] = {
        {"missing file", "", LevelLoadResult::Status::Unreadable},
        {"truncated", full.substr(0, full.size() / 2), LevelLoadResult::Status::NotALevel},
        {"not JSON", "just some words", LevelLoadResult::Status::NotALevel},
        {"a list", "[1, 2, 3]", LevelLoadResult::Status::NotALevel},
        {"bpm 0", LevelText("RRRR", {}, "\t\t\"bpm\": 0"), LevelLoadResult::Status::Invalid},
        {"pitch below 0", LevelText("RRRR", {}, "\t\t\"bpm\": 100, \"pitch\": -5"), LevelLoadResult::Status::Invalid},
        {"event off the path", LevelText("RR", {R"({ "floor": 9, "eventType": "Twirl" })"}),
         LevelLoadResult::Status::Invalid},
        {"unbounded repeats",
         LevelText("RR", {R"({ "floor": 1, "eventType": "RepeatEvents", "repetitions": 2000000000 })"}),
         LevelLoadResult::Status::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so that an earlier case's message cannot satisfy the log check.
        messages.clear();
        const std::string path = c.text.empty() ? file("nowhere/main.qorvan") : write("bad/main.qorvan", c.text);
        EXPECT_FALSE(player->LoadAndPlayLevel(path));
        EXPECT_EQ(player->lastLoadResult.status, c.status);
        EXPECT_FALSE(player->lastLoadResult.message.empty());
        EXPECT_FALSE(messages.empty()) << "the log says why";
        EXPECT_EQ(player->levelPath, good);
        EXPECT_EQ(player->levelData.Encode(), goodText);
        EXPECT_EQ(lm->floorCount(), floors);
    }
}

struct KeptActionsTest : PlayerTest {};

// An action of a newer type and one on no floor: the level loads and plays
// past both, the log names them, and a save writes them back as they were.
TEST_F(KeptActionsTest, PlayedPastNamedInTheLogAndSavedBack) {
    build();
    const std::string spin = R"({ "floor": 2, "eventType": "Spin", "turns": [1, 2.5], "note": "kept" })";
    const std::string loose = R"({ "eventType": "Twirl" })";
    const std::string path = write("kept/main.qorvan", LevelText("RRRRR", {spin, loose}));
    ASSERT_TRUE(player->LoadLevel(path)) << player->lastLoadResult.message;
    player->SetupConductorWithLevelData();
    player->RemakePath();
    ASSERT_EQ(lm->floorCount(), 6);
    // A missing floor number must not be read as 0, which would twirl the path from its start.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(floor(i).isCCW) << "floor " << i << " was twirled";
    // Both parts must be in the same message, so a mention of the type elsewhere in the log does
    // not count.
    auto logged = [&](const std::string& what) {
        for (const auto& m : messages)
            if (m.find(what) != std::string::npos && m.find("skipped in play") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("\"Spin\"")) << ::testing::PrintToString(messages);
    EXPECT_TRUE(logged("(Twirl) names no floor")) << ::testing::PrintToString(messages);

    const std::string saved = file("kept/saved.qorvan");
    std::string error;
    ASSERT_TRUE(player->levelData.SaveLevel(saved, &error)) << error;
    std::string text;
    ASSERT_TRUE(platform::readFile(saved, text));
    const auto actions = platform::json::read(text).value["actions"];
    ASSERT_EQ(actions.size(), 2u) << text;
    // The action without a floor is saved first although the file listed it second. Comparing
    // parsed values ignores spacing but still catches a lost field such as "note" or a changed
    // "turns" list.
    EXPECT_TRUE(actions[0] == platform::json::read(loose).value) << text;
    EXPECT_TRUE(actions[1] == platform::json::read(spin).value) << text;
}

struct SongTest : PlayerTest {
    // Copies a real, decodable song to a path under the test directory, creating folders as
    // needed, and returns the full path.
    std::string copySong(const std::string& to) {
        const fs::path from = fs::path(ZT_ASSET_DIR) / "levels/01-first-light/first_light.ogg";
        fs::create_directories((dir / to).parent_path());
        fs::copy_file(from, dir / to, fs::copy_options::overwrite_existing);
        return file(to);
    }
    void loadWithSong(const std::string& songName) {
        const std::string f = write("lvl/main.qorvan", LevelText("RRRR", {}, "\t\t\"bpm\": 100, \"songFilename\": \"" +
                                                                               songName + "\""));
        ASSERT_TRUE(player->LoadLevel(f));
        player->SetupConductorWithLevelData();
        player->RemakePath();
        player->ReloadSong();
        // The song may finish loading on a later frame, so up to three frames are stepped,
        // stopping as soon as nothing is pending.
        for (int i = 0; i < 3 && player->songLoading(); ++i) platform::Engine::step(1.0f / 60);
    }
};

TEST_F(SongTest, TheSongBesideTheLevelGoesOntoTheSongClockOnce) {
    build();
    copySong("lvl/first_light.ogg");
    loadWithSong("first_light.ogg");
    // The key is the file name with "*external" added, and the audio library stores the clip under
    // that same key.
    EXPECT_EQ(player->currentSongKey, "first_light.ogg*external");
    ASSERT_TRUE(cond->song);
    auto clip = cond->song->clip();
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 1.0f);
    // The same key keeps the clip in place.
    player->ReloadSong();
    EXPECT_EQ(cond->song->clip(), clip);
    // A level that names no song drops it.
    player->levelData.setSongFilename("");
    player->ReloadSong();
    EXPECT_TRUE(player->currentSongKey.empty());
    EXPECT_FALSE(cond->song->clip());
    // Dropping the song also removes its library entry, not just the clip on the source.
    EXPECT_FALSE(AudioManager::Instance()->audioLib.count("first_light.ogg*external"));
}

TEST_F(SongTest, MissingBrokenOrOutsideSongsPlayWithoutMusicAndSaySo) {
    build();
    // This file is a playable song one folder above the level, so "../outside.ogg" is turned down
    // for where it lies and not for its content.
    copySong("outside.ogg");
    write("lvl/broken.ogg", "OggS but not really an ogg file at all");
    write("lvl/notes.txt", "text");
    for (const char* name : {"nosuch.ogg", "broken.ogg", "notes.txt", "../outside.ogg", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        messages.clear();
        loadWithSong(name);
        EXPECT_TRUE(player->currentSongKey.empty());
        EXPECT_FALSE(cond->song->clip());
        EXPECT_FALSE(messages.empty());
        // Four path letters make five floors, counting the starting one.
        EXPECT_EQ(lm->floorCount(), 5) << "the level itself is still built";
    }
}

}  // namespace
}  // namespace zt::test
