// Composes the song of every example level found one folder deep under a
// levels folder and writes it, as Ogg Vorbis, where the level names it:
//
//   build-NAME/tools/songs/zt_songs assets/levels
//
// (no argument: the source tree's assets/levels). Run it after changing an
// example level: each song is composed to that level's floors and tempo
// changes, so a path edited without a new song no longer fits its music
// (tests/content checks that). The notes are rendered like the built-in
// songs (render.h), at 22 kHz to keep the committed files small; the same
// level always gives the same bytes. The built-in worlds' songs are not made
// here: the build renders them from their song.json.
//
//   zt_songs --times LEVEL_FILE
//
// prints when each floor is reached, for laying out a path against the beat.
//
//   zt_songs --render SONG_JSON OUT_OGG [--cache DIR | --no-cache] [--soundfont SF]
//
// renders a built-in level's notes (render.h); the build runs it for every
// assets/levels/worlds/<level>/song.json.
//
//   zt_songs --analyze SONG_FILE [LEVEL_FILE]
//
// prints the song's loudness, true peak and spectrum edges and, given its
// level, the share of floors with an onset in the song within 25 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "analysis.h"
#include "composer.h"
#include "level_plan.h"
#include "loudness.h"
#include "render.h"
#include "platform/audio/decoders.h"
#include "platform/audio/ogg_encoder.h"
#include "platform/core/paths.h"

using namespace zt::songs;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;  // stereo: a minute of song near 400 KB
constexpr float kQuality = 0.1f;
constexpr double kMinSeconds = 40, kMaxSeconds = 90;

// FNV-1a: the same on every standard library, unlike std::hash.
uint64_t nameHash(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Key, progression and drive of the example songs; any other level gets a
// minor key and a seed from its name.
SongStyle styleFor(const std::string& key) {
    static const std::map<std::string, SongStyle> styles = {
        {"01-first-light/main", {101, 60, false, {0, 4, 5, 3}, 1}},        // C major, I V vi IV
        {"02-crosswinds/main", {202, 57, true, {0, 5, 2, 6}, 2}},          // A minor, i VI III VII
        {"03-ember-spiral/main", {303, 62, true, {0, 6, 5, 4}, 3}},        // D minor, i VII VI v
        {"04-three-moons/sub1", {401, 55, false, {0, 3, 4, 3}, 1}},        // G major, I IV V IV
        {"04-three-moons/sub2", {402, 64, true, {0, 3, 6, 4}, 2}},         // E minor, i iv VII v
        {"04-three-moons/main", {403, 59, true, {0, 5, 6, 4}, 3}},         // B minor, i VI VII v
    };
    if (auto it = styles.find(key); it != styles.end()) return it->second;
    SongStyle s;
    s.seed = nameHash(key) | 1;
    return s;
}

// A level of the built-in worlds: a folder of assets/levels/worlds.
bool isWorldLevel(const fs::path& file) { return file.parent_path().parent_path().filename() == "worlds"; }

bool isLevelFile(const fs::path& p) { return p.extension() == ".qorvan" && p.filename() != "backup.qorvan"; }

int renderMode(int argc, char** argv) {
    std::string in, out, cache = defaultSongCache(), soundFont = defaultSoundFont();
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cache" && i + 1 < argc) cache = argv[++i];
        else if (a == "--no-cache") cache.clear();
        else if (a == "--soundfont" && i + 1 < argc) soundFont = argv[++i];
        else if (in.empty()) in = a;
        else if (out.empty()) out = a;
        else {
            std::fprintf(stderr, "unexpected argument %s\n", a.c_str());
            return 2;
        }
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: zt_songs --render SONG_JSON OUT_OGG [--cache DIR | --no-cache] [--soundfont SF]\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    bool hit = false;
    MasterReport report;
    std::string error;
    if (!renderSongFile(in, out, soundFont, cache, &hit, &report, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (hit)
        std::printf("%s: from the cache (%.2f s)\n", out.c_str(), s);
    else
        std::printf("%s: rendered in %.2f s, gain %+.1f dB, %.2f LUFS, %.2f dBTP, %d pass%s\n", out.c_str(), s,
                    report.gainDb, report.lufs, report.truePeakDb, report.passes, report.passes == 1 ? "" : "es");
    return 0;
}

int analyzeMode(int argc, char** argv) {
    zt::platform::AudioLoadStatus status;
    std::string message;
    auto dec = zt::platform::openPcmDecoder(argv[2], zt::platform::AudioType::Auto, status, message);
    if (!dec) {
        std::fprintf(stderr, "%s: %s\n", argv[2], message.c_str());
        return 1;
    }
    const int ch = dec->channels(), rate = dec->rate();
    std::vector<float> pcm, buf(size_t(4096) * size_t(ch));
    while (int64_t n = dec->read(buf.data(), 4096)) pcm.insert(pcm.end(), buf.begin(), buf.begin() + n * ch);
    const int64_t frames = int64_t(pcm.size()) / ch;
    const SpectrumEdges edges = spectrumEdges(pcm.data(), frames, ch, rate);
    std::printf("file           %s\n", argv[2]);
    std::printf("format         %d Hz, %d channel%s, %.2f s\n", rate, ch, ch == 1 ? "" : "s", double(frames) / rate);
    std::printf("loudness       %.2f LUFS integrated\n", integratedLoudness(pcm.data(), frames, ch, rate));
    std::printf("true peak      %.2f dBTP\n", toDb(truePeak(pcm.data(), frames, ch)));
    std::printf("99%% of energy  below %.0f Hz\n", edges.edge99Hz);
    std::printf("above 8 kHz    %.1f dB of the energy\n", edges.above8kDb);
    if (argc > 3) {
        LevelPlan plan;
        std::string error;
        if (!readLevelPlan(argv[3], plan, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
            return 1;
        }
        const std::vector<double> onsets = detectOnsets(pcm.data(), frames, ch, rate);
        std::vector<double> presses;
        for (size_t k = 1; k < plan.entryTimes.size(); ++k)
            if (!plan.midspin[k]) presses.push_back(plan.fileTime(plan.entryTimes[k]));
        std::printf("onsets         %zu (spectral flux)\n", onsets.size());
        std::printf("floors         %.1f %% of %zu presses have an onset within 25 ms\n",
                    100.0 * shareWithOnset(presses, onsets, 0.025), presses.size());
        // Where to look when the share is low: the presses no onset is heard near.
        std::string missed;
        for (double t : presses)
            if (shareWithOnset({t}, onsets, 0.025) == 0) missed += " " + std::to_string(t).substr(0, 7);
        if (!missed.empty()) std::printf("unheard at    %s\n", missed.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--render") return renderMode(argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--analyze") return analyzeMode(argc, argv);
    // "--times LEVEL": print when each floor is reached (for designing paths).
    if (argc > 2 && std::string(argv[1]) == "--times") {
        LevelPlan plan;
        std::string error;
        if (!readLevelPlan(argv[2], plan, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        for (size_t k = 0; k < plan.entryTimes.size(); ++k) {
            std::printf("floor %4zu  entry %9.4f s  file %9.4f s  speed %g%s", k, plan.entryTimes[k],
                        plan.fileTime(plan.entryTimes[k]), plan.speeds[k], plan.midspin[k] ? "  midspin" : "");
            if (plan.holds[k] > 0) std::printf("  hold %d", plan.holds[k]);
            std::printf("\n");
        }
        return 0;
    }
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(ZT_SONGS_LEVELS_DIR);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "no levels folder at %s\n", root.string().c_str());
        return 2;
    }
    std::vector<fs::path> levels;
    for (const auto& dir : fs::directory_iterator(root, ec)) {
        if (!dir.is_directory()) continue;
        for (const auto& f : fs::directory_iterator(dir.path(), ec))
            if (f.is_regular_file() && isLevelFile(f.path())) levels.push_back(f.path());
    }
    std::sort(levels.begin(), levels.end());

    int failures = 0;
    std::set<std::string> written;
    for (const fs::path& file : levels) {
        const std::string key = file.parent_path().filename().string() + "/" + file.stem().string();
        LevelPlan plan;
        std::string error;
        if (!readLevelPlan(file.string(), plan, &error)) {
            std::fprintf(stderr, "%s: %s\n", key.c_str(), error.c_str());
            ++failures;
            continue;
        }
        if (fs::path(plan.songFilename).extension() != ".ogg") {
            std::fprintf(stderr, "%s: the song \"%s\" must be an .ogg file\n", key.c_str(), plan.songFilename.c_str());
            ++failures;
            continue;
        }
        const std::string out = zt::platform::resolveInside(file.parent_path().string(), plan.songFilename);
        if (out.empty()) {
            std::fprintf(stderr, "%s: the song \"%s\" lies outside the level's folder\n", key.c_str(),
                         plan.songFilename.c_str());
            ++failures;
            continue;
        }
        if (!written.insert(out).second) {
            std::fprintf(stderr, "%s: \"%s\" is already another level's song\n", key.c_str(),
                         plan.songFilename.c_str());
            ++failures;
            continue;
        }

        if (isWorldLevel(fs::absolute(file))) {
            std::fprintf(stderr, "%s: a built-in world level; the build renders its song from song.json\n", key.c_str());
            ++failures;
            continue;
        }
        const Song song = compose(plan, styleFor(key));
        for (const std::string& w : song.warnings) std::fprintf(stderr, "%s: %s\n", key.c_str(), w.c_str());
        const double lastFloor = plan.fileTime(plan.lastEntryTime());
        if (song.score.tracks.empty() || song.seconds() <= lastFloor) {
            std::fprintf(stderr, "%s: the song does not reach the last floor\n", key.c_str());
            ++failures;
            continue;
        }
        if (song.seconds() < kMinSeconds || song.seconds() > kMaxSeconds)
            std::fprintf(stderr, "%s: %.1f s is outside %.0f..%.0f s; lengthen or shorten the path\n", key.c_str(),
                         song.seconds(), kMinSeconds, kMaxSeconds);

        Score score = song.score;
        score.title = plan.song;
        score.artist = plan.artist;
        std::vector<float> stereo;
        MasterReport report;
        if (!renderScore(score, defaultSoundFont(), stereo, &error, kRate) ||
            !masterAndWrite(std::move(stereo), score, out, report, &error, kRate, kQuality)) {
            std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::error_code sizeError;
        const auto bytes = fs::file_size(out, sizeError);
        std::printf("%-24s %4zu floors, last at %6.2f s, song %6.2f s, %3d bars, %.2f LUFS, %.2f dBTP, %7ju bytes -> %s\n",
                    key.c_str(), plan.entryTimes.size(), lastFloor, song.seconds(), song.bars, report.lufs,
                    report.truePeakDb, uintmax_t(bytes), plan.songFilename.c_str());
    }
    if (levels.empty()) std::fprintf(stderr, "no level files under %s\n", root.string().c_str());
    return failures || levels.empty() ? 1 : 0;
}
