// The songs of the built-in levels: small (mono, low rate), of sensible
// length with the boss level the longest of its world, one loudness, no
// clipped sample, and composed to their levels as they stand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_loader.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/json/reader.h"

namespace fs = std::filesystem;
namespace json = zt::platform::json;

namespace {

struct Song {
    int channels = 0, rate = 0;
    double seconds = 0, rms = 0, peak = 0;
};

Song measure(const fs::path& file) {
    Song s;
    zt::platform::AudioLoadResult r = zt::platform::loadAudioClip(file.string());
    if (!r) return s;
    const std::vector<float> pcm = r.clip->data();
    s.channels = r.clip->channels();
    s.rate = r.clip->frequency();
    s.seconds = s.rate > 0 ? double(pcm.size()) / std::max(1, s.channels) / s.rate : 0;
    double sum = 0;
    for (float v : pcm) {
        sum += double(v) * v;
        s.peak = std::max(s.peak, double(std::fabs(v)));
    }
    s.rms = pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
    return s;
}

TEST(BuiltinSongs, SmallOfSensibleLengthOneLoudnessUnclipped) {
    zt::platform::Log::setQuiet(true);
    const fs::path root = fs::path("assets") / "levels" / "worlds";
    json::ReadResult index = json::readFile((root / "worlds.json").string());
    ASSERT_TRUE(index.value.isObject());
    std::map<std::string, Song> songs;
    for (const json::Value& entry : index.value["levels"].items()) {
        const std::string name = entry["name"].asString();
        json::ReadResult level = json::readFile((root / entry["file"].asString()).string());
        ASSERT_TRUE(level.value.isObject()) << name;
        const Song s = measure(root / name / level.value["settings"]["songFilename"].asString());
        ASSERT_GT(s.rate, 0) << name << ": the song does not decode";
        EXPECT_EQ(s.channels, 1) << name;
        EXPECT_LE(s.rate, 11025) << name;
        EXPECT_GE(s.seconds, 25) << name;
        EXPECT_LE(s.seconds, 150) << name;
        EXPECT_LT(s.peak, 1.0) << name << " clips";
        songs[name] = s;
    }
    ASSERT_EQ(songs.size(), 112u);
    std::vector<double> levels;
    for (auto& [name, s] : songs) levels.push_back(20 * std::log10(s.rms));
    std::sort(levels.begin(), levels.end());
    const double median = levels[levels.size() / 2];
    for (auto& [name, s] : songs) EXPECT_NEAR(20 * std::log10(s.rms), median, 1.5) << name << " is louder or softer";
    // A boss level outlasts every other level of its world.
    for (auto& [name, s] : songs) {
        const std::string world = name.substr(0, name.find('-'));
        if (name == world + "-X") continue;
        EXPECT_GT(songs[world + "-X"].seconds, s.seconds) << world << "-X is shorter than " << name;
    }
    zt::platform::Log::setQuiet(false);
}

}  // namespace

namespace {

// A level's song is composed to its floor times, holds included: composing it
// again from the level file and the index gives the very file shipped, so a
// level changed without its song fails here. Levels with holds, one between
// speed changes.
TEST(BuiltinSongs, ShippedSongIsTheOneComposedToTheLevelAsItStands) {
    std::error_code ec;
    const fs::path tool =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tools" / "songs" / "zt_songs";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    const fs::path worlds = fs::path("assets") / "levels" / "worlds";
    for (const char* level : {"7-1", "10-6"}) {
        const fs::path scratch =
            fs::temp_directory_path() / ("zt-songs-" + std::string(level) + "-" + std::to_string(::getpid()));
        fs::remove_all(scratch, ec);
        fs::create_directories(scratch / level);
        fs::copy_file(worlds / "worlds.json", scratch / "worlds.json");
        fs::copy_file(worlds / level / "main.qorvan", scratch / level / "main.qorvan");
        const std::string command = tool.string() + " " + scratch.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string shipped, composed;
        ASSERT_TRUE(zt::platform::readFile((worlds / level / "song.ogg").string(), shipped));
        ASSERT_TRUE(zt::platform::readFile((scratch / level / "song.ogg").string(), composed));
        EXPECT_TRUE(shipped == composed) << level << ": the shipped song is not the one its floors ask for";
        fs::remove_all(scratch, ec);
    }
}

}  // namespace
