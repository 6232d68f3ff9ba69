// The songs of the built-in levels: small (mono, low rate), of sensible
// length with the boss level the longest of its world, one loudness, and no
// clipped sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_loader.h"
#include "platform/core/log.h"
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
