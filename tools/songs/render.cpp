/*
 * Turns a JSON score into a mastered Ogg Vorbis file. renderSongFile runs the whole chain: it
 * reads and parses the text, looks for a finished file under a hash key, and on a miss hands the
 * Score to renderScore and the samples to masterAndWrite, then stores the result in the cache.
 * Audio travels as one interleaved stereo float vector, frame i at positions 2i and 2i+1. Failures
 * come back as false with a message in *error, and the outer functions put the song's path in
 * front of it.
 */
#include "render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "loudness.h"
#include "platform/audio/decoders.h"
#include "platform/audio/ogg_encoder.h"
#include "platform/core/paths.h"
#include "platform/json/json.h"

namespace zt::songs {

namespace fs = std::filesystem;
namespace json = platform::json;

namespace {

// Raise when a change here changes the bytes of a rendered song, so cached
// renders of the old recipe are not reused.
constexpr const char* kRecipe = "zt-song-render 2";
constexpr int kBlock = 64;             // FluidSynth's own render block
constexpr double kFadeSeconds = 0.5;
constexpr double kLimiterCeilingDb = -1.6;  // leaves room for the encoder's overshoot

// Folds in one byte at a time with the 64-bit FNV-1a constants. The start value is a parameter so
// that renderSongFile can draw two different hashes for one key.
uint64_t fnv1a(const std::string& s, uint64_t h = 0xcbf29ce484222325ull) {
    // Going through unsigned char keeps bytes above 127, as in UTF-8 titles, from being
    // sign-extended and flipping the upper bits of h.
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Sixteen digits and the terminator fill the buffer exactly. Zero padding gives a fixed width, so
// two hashes can be joined without ambiguity.
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Returns false so that a caller can report and leave in one statement; with a null error the
// message is dropped.
bool fail(std::string* error, const std::string& m) {
    if (error) *error = m;
    return false;
}

// An integer member within [lo, hi]; absent gives the fallback.
bool readInt(const json::Value& o, const char* key, int lo, int hi, int& out, const std::string& where,
             std::string* error) {
    const json::Value* v = o.find(key);
    // Leaving `out` untouched is what makes the caller's present value the fallback.
    if (!v) return true;
    const double d = v->asDouble(-1e9);
    // Both bounds are inclusive; 7.5 fails because it differs from its floor.
    if (!v->isNumber() || d != std::floor(d) || d < lo || d > hi)
        return fail(error, where + ": \"" + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi));
    out = int(d);
    return true;
}

}  // namespace

bool parseScore(const std::string& text, Score& score, std::string* error) {
    json::ReadOptions options;
    options.gameNumbers = false;
    options.strict = true;
    const json::ReadResult r = json::read(text, options);
    if (!r.ok()) return fail(error, r.problem->describe());
    const json::Value& root = r.value;
    if (!root.isObject()) return fail(error, "the song is not a JSON object");
    if (root["format"].asInt(-1) != 1 || !root["format"].isNumber())
        return fail(error, "\"format\" must be 1");
    // Reset only after the format check: an earlier failure leaves the caller's score as it was, a
    // later one leaves it partly filled.
    score = Score{};
    score.title = root["title"].asString();
    score.artist = root["artist"].asString();
    score.seconds = root["seconds"].asDouble(0);
    // The range is tested in negated form so that a NaN fails as well; 0 is refused and 900 is
    // accepted.
    if (!root["seconds"].isNumber() || !(score.seconds > 0 && score.seconds <= 900))
        return fail(error, "\"seconds\" must be a length from 0 to 900 seconds");
    if (!root["tracks"].isArray()) return fail(error, "\"tracks\" must be a list");
    for (const json::Value& t : root["tracks"].items()) {
        const std::string where = "track " + std::to_string(score.tracks.size() + 1);
        if (!t.isObject()) return fail(error, where + " is not an object");
        ScoreTrack track;
        track.name = t["name"].asString();
        if (!readInt(t, "channel", 0, 15, track.channel, where, error)) return false;
        // Must stand between reading the channel and reading the bank: it sets the fallback that
        // readInt keeps when "bank" is absent, 128 for channel 9 and 0 elsewhere.
        track.bank = track.channel == 9 ? 128 : 0;
        if (!readInt(t, "bank", 0, 128, track.bank, where, error) ||
            !readInt(t, "program", 0, 127, track.program, where, error) ||
            !readInt(t, "volume", 0, 127, track.volume, where, error) ||
            !readInt(t, "pan", 0, 127, track.pan, where, error) ||
            !readInt(t, "reverb", 0, 127, track.reverb, where, error) ||
            !readInt(t, "chorus", 0, 127, track.chorus, where, error))
            return false;
        if (!t["notes"].isArray()) return fail(error, where + ": \"notes\" must be a list");
        track.notes.reserve(t["notes"].size());
        for (const json::Value& n : t["notes"].items()) {
            const std::string at = where + ", note " + std::to_string(track.notes.size() + 1);
            if (!n.isArray() || n.size() != 4 || !n[0].isNumber() || !n[1].isNumber() || !n[2].isNumber() ||
                !n[3].isNumber())
                return fail(error, at + " must be [start, length, key, velocity]");
            ScoreNote note{n[0].asDouble(), n[1].asDouble(), int(n[2].asInt()), int(n[3].asInt())};
            if (!(note.start >= 0) || !(note.length >= 0) || !std::isfinite(note.start + note.length))
                return fail(error, at + ": start and length must not be negative");
            // Comparing the stored int with the number as read rejects a key such as 60.5.
            // Velocity 0 is refused because MIDI takes a note-on with velocity 0 as a note-off.
            if (note.key < 0 || note.key > 127 || note.velocity < 1 || note.velocity > 127 ||
                n[2].asDouble() != note.key || n[3].asDouble() != note.velocity)
                return fail(error, at + ": the key must be 0..127 and the velocity 1..127");
            track.notes.push_back(note);
        }
        score.tracks.push_back(std::move(track));
    }
    return true;
}

// renderSongFile does not go through here, since it needs the raw text for its cache key as well
// as the parsed score.
bool readScore(const std::string& path, Score& score, std::string* error) {
    std::string text;
    if (!platform::readFile(path, text)) return fail(error, "cannot read " + path);
    if (!parseScore(text, score, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::string defaultSoundFont() {
    // A variable that is set but empty counts as unset.
    if (const char* e = std::getenv("ZT_SOUNDFONT"); e && *e) return e;
    return "/usr/share/sounds/sf3/MuseScore_General.sf3";
}

// Tries ZT_SONG_CACHE, XDG_CACHE_HOME and HOME in that order, treating an empty value as unset.
// Without a HOME the folder becomes /tmp/.cache/zentorra/songs.
std::string defaultSongCache() {
    if (const char* e = std::getenv("ZT_SONG_CACHE"); e && *e) return e;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/zentorra/songs";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/zentorra/songs";
}

bool renderScore(const Score& score, const std::string& soundFont, std::vector<float>& stereo, std::string* error,
                 int rate) {
    // FluidSynth's informational chatter is no use in a build log; its errors are.
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    // Declared before the synth so that it is destroyed after it: the synth uses these settings
    // and must not outlive them.
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    if (!settings) return fail(error, "FluidSynth cannot start");
    // The options have to be in place before new_fluid_synth, which reads them when it builds the
    // synth.
    fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 512);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    // Only the presets the song uses are decompressed from the SoundFont.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()), delete_fluid_synth);
    if (!synth) return fail(error, "FluidSynth cannot start");
    // The returned id ties each program selection below to this SoundFont.
    const int sfont = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    if (sfont == FLUID_FAILED) return fail(error, "cannot load the SoundFont " + soundFont);

    struct Event {
        int64_t frame;
        int order;  // note-offs before note-ons at the same frame
        int channel, key, velocity;
    };
    const int64_t total = int64_t(std::llround(score.seconds * rate));
    // Rounds a frame to the nearest multiple of 64, halves upwards: 95 gives 127 / 64 * 64 = 64,
    // while 96 gives 128 / 64 * 64 = 128.
    auto blockOf = [](int64_t frame) { return (frame + kBlock / 2) / kBlock * kBlock; };
    std::vector<Event> events;
    for (const ScoreTrack& t : score.tracks) {
        const int ch = t.channel;
        // Selecting by SoundFont, bank and program makes a missing preset an error here instead of
        // a wrong instrument in the song.
        if (fluid_synth_program_select(synth.get(), ch, sfont, t.bank, t.program) != FLUID_OK)
            return fail(error, "track \"" + t.name + "\": the SoundFont has no program " + std::to_string(t.program) +
                                   " in bank " + std::to_string(t.bank));
        // Controllers and programs are set while the tracks are gathered, before any audio is
        // rendered. Tracks that share a channel therefore all play with the settings of the last
        // of them.
        fluid_synth_cc(synth.get(), ch, 7, t.volume);
        fluid_synth_cc(synth.get(), ch, 10, t.pan);
        fluid_synth_cc(synth.get(), ch, 91, t.reverb);
        fluid_synth_cc(synth.get(), ch, 93, t.chorus);
        for (const ScoreNote& n : t.notes) {
            const int64_t on = int64_t(std::llround(n.start * rate));
            if (on >= total) continue;
            const int64_t off = int64_t(std::llround((n.start + n.length) * rate));
            events.push_back({blockOf(on), 1, ch, n.key, n.velocity});
            // A note that lasts to the end of the song or beyond gets no note-off, so it keeps
            // sounding into the final fade.
            if (off < total) events.push_back({std::max(blockOf(off), blockOf(on)), 0, ch, n.key, 0});
        }
    }
    // If a key is struck again on the frame where its previous note ends, the note-off has to come
    // first, or it would release the new note. The stable sort leaves remaining ties in track and
    // note order, which keeps the output repeatable.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });

    // Two floats per frame: 93.5 s at 44100 Hz is 4,123,350 frames, or 8,246,700 floats.
    stereo.assign(size_t(total) * 2, 0.0f);
    int64_t pos = 0;
    // Advances the synth from pos to `end`, so an event sent afterwards takes effect at that
    // frame. The clamp to `total` matters because blockOf can round a late note past the end of
    // the buffer. Chunks of 16384 frames are whole 64-frame blocks.
    auto renderTo = [&](int64_t end) {
        end = std::min(end, total);
        while (pos < end) {
            const int n = int(std::min<int64_t>(end - pos, 1 << 14));
            float* at = stereo.data() + pos * 2;
            // Left and right write to the same array at offsets 0 and 1 with a stride of 2, which
            // interleaves them.
            if (fluid_synth_write_float(synth.get(), n, at, 0, 2, at, 1, 2) != FLUID_OK) return false;
            pos += n;
        }
        return true;
    };
    for (const Event& e : events) {
        if (!renderTo(e.frame)) return fail(error, "FluidSynth failed while rendering");
        if (e.order == 1)
            fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    if (!renderTo(total)) return fail(error, "FluidSynth failed while rendering");

    // Whatever still sounds fades out with the file.
    const int64_t fade = std::min<int64_t>(total, int64_t(kFadeSeconds * rate));
    // The gain falls in a straight line from exactly 1 to 1/fade, so the fade starts without a
    // step. At 44100 Hz it spans 22050 frames; a shorter song fades over its whole length.
    for (int64_t i = 0; i < fade; ++i) {
        const float g = float(double(fade - i) / double(fade));
        float* f = stereo.data() + (total - fade + i) * 2;
        f[0] *= g, f[1] *= g;
    }
    return true;
}

namespace {

// Keeps the oversampled peak of `x` under `ceiling`: the gain each frame needs
// is held over a look-ahead window on both sides, released slowly, and
// smoothed by a moving average half that wide, so it never rises above what
// any peak within reach needs and never steps.
void limit(std::vector<float>& x, double ceiling, int rate) {
    const int64_t frames = int64_t(x.size() / 2);
    const std::vector<float> env = truePeakEnvelope(x.data(), frames, 2);
    constexpr int64_t kAhead = 64;
    std::vector<float> need(static_cast<size_t>(frames));
    bool any = false;
    for (int64_t i = 0; i < frames; ++i) {
        // With a ceiling of 0.8, an envelope value of 1.6 needs a gain of 0.5, and one of 0.7 is
        // left at 1.
        need[size_t(i)] = env[size_t(i)] > ceiling ? float(ceiling / env[size_t(i)]) : 1.0f;
        any = any || need[size_t(i)] < 1.0f;
    }
    if (!any) return;
    // The least need within kAhead frames on either side (a monotonic queue).
    std::vector<float> held(static_cast<size_t>(frames));
    // Holds frame indices whose needs increase from head to back, so q[head] is the least need in
    // the window. An index is dropped from the back once a later frame needs as little or less,
    // because the later one also stays in reach longer.
    std::vector<int64_t> q;
    size_t head = 0;
    // Runs kAhead steps past the last frame: the result for frame c is ready only when frame c +
    // kAhead has been seen, or the input has ended.
    for (int64_t i = 0; i < frames + kAhead; ++i) {
        if (i < frames) {
            while (q.size() > head && need[size_t(q.back())] >= need[size_t(i)]) q.pop_back();
            q.push_back(i);
        }
        const int64_t c = i - kAhead;
        if (c < 0) continue;
        while (q[head] < c - kAhead) ++head;
        held[size_t(c)] = need[size_t(q[head])];
    }
    // One-pole coefficient for a recovery time constant of 80 ms. At 44100 Hz it is about 1/3528
    // of the remaining distance to 1 per frame.
    const double release = 1.0 - std::exp(-1.0 / (0.08 * rate));
    double g = 1.0;
    for (int64_t i = 0; i < frames; ++i) {
        // Gain drops at once to the held value but climbs back slowly. Taking the minimum keeps
        // the recovery from overtaking a held value that is still low.
        g = std::min(double(held[size_t(i)]), g + (1.0 - g) * release);
        held[size_t(i)] = float(g);
    }
    // The average spans 65 frames, 32 to each side. Since needs are held for 64 frames each way,
    // every held value in that span already allows for the peak at its centre.
    constexpr int64_t kHalf = kAhead / 2;
    std::vector<float> smooth(static_cast<size_t>(frames));
    double sum = 0;
    // Positions before the first and after the last frame count as gain 1.
    auto at = [&](int64_t k) { return k < 0 || k >= frames ? 1.0 : double(held[size_t(k)]); };
    for (int64_t k = -kHalf; k <= kHalf; ++k) sum += at(k);
    for (int64_t i = 0; i < frames; ++i) {
        smooth[size_t(i)] = float(sum / double(2 * kHalf + 1));
        // Slides the window by one frame: i + 33 enters and i - 32 leaves, so the cost per frame
        // does not grow with the window.
        sum += at(i + kHalf + 1) - at(i - kHalf);
    }
    // Both channels get the same gain, otherwise the stereo image would shift whenever one side
    // peaks.
    for (int64_t i = 0; i < frames; ++i) {
        x[size_t(2 * i)] *= smooth[size_t(i)];
        x[size_t(2 * i + 1)] *= smooth[size_t(i)];
    }
}

bool decodeOgg(const std::string& path, std::vector<float>& out, std::string* error) {
    platform::AudioLoadStatus status;
    std::string message;
    auto dec = platform::openPcmDecoder(path, platform::AudioType::OggVorbis, status, message);
    if (!dec) return fail(error, path + ": " + message);
    out.clear();
    std::vector<float> buf(size_t(4096) * size_t(dec->channels()));
    while (int64_t n = dec->read(buf.data(), 4096)) out.insert(out.end(), buf.begin(), buf.begin() + n * dec->channels());
    // Checked after the loop because a read of 0 only ends it; the error text tells a failure from
    // the end of the stream.
    if (!dec->error().empty()) return fail(error, path + ": " + dec->error());
    return true;
}

}  // namespace

bool masterAndWrite(std::vector<float> stereo, const Score& score, const std::string& outPath, MasterReport& report,
                    std::string* error, int rate, float quality) {
    const int64_t frames = int64_t(stereo.size() / 2);
    const double measured = integratedLoudness(stereo.data(), frames, 2, rate);
    // Silence has no finite loudness, and the gain derived from it would be meaningless.
    if (!std::isfinite(measured)) return fail(error, "the song is silent");
    // A song measured at -23 LUFS gets +7 dB. The report keeps this first estimate; the
    // corrections below work on a copy.
    report.gainDb = kTargetLufs - measured;
    double ceilingDb = kLimiterCeilingDb;
    const platform::OggVorbisEncoder::Tags tags = {
        {"TITLE", score.title}, {"ARTIST", score.artist}, {"COMMENT", "rendered by zt_songs"}};
    // A serial fixed by the song keeps the file the same run after run.
    const int64_t serial = int64_t(fnv1a(score.title + "|" + std::to_string(score.seconds)) & 0x7fffffff);
    // Each pass masters, encodes, writes and decodes again, because lossy coding moves the peaks
    // and only the decoded file shows where they ended up. Success depends on the peak alone; the
    // loudness is just reported.
    for (report.passes = 1; report.passes <= 6; ++report.passes) {
        // Gain, limit, and correct the gain for what the limiter took.
        std::vector<float> y;
        double gainDb = report.gainDb;
        for (int k = 0; k < 4; ++k) {
            // Every try starts from the untouched input, so gain and limiting never pile up on an
            // earlier try.
            y = stereo;
            const float g = float(fromDb(gainDb));
            for (float& v : y) v *= g;
            limit(y, fromDb(ceilingDb), rate);
            const double l = integratedLoudness(y.data(), frames, 2, rate);
            if (std::fabs(l - kTargetLufs) < 0.1) break;
            // If the limiter left the song at -16.4 LUFS, the next try gets 0.4 dB more gain.
            // Within 0.1 of the target the loop stops and keeps y.
            gainDb += kTargetLufs - l;
        }
        std::string e;
        const std::string ogg = platform::encodeOggVorbis(y.data(), frames, 2, rate, quality, tags, &e, serial);
        if (ogg.empty()) return fail(error, "cannot encode: " + e);
        if (!platform::writeFileAtomic(outPath, ogg, &e)) return fail(error, e);
        std::vector<float> decoded;
        if (!decodeOgg(outPath, decoded, error)) return false;
        const int64_t n = int64_t(decoded.size() / 2);
        report.lufs = integratedLoudness(decoded.data(), n, 2, rate);
        report.truePeakDb = toDb(truePeak(decoded.data(), n, 2));
        // Accepts -1.05 dBTP or lower. A decoded peak of -0.6 lowers the ceiling by 0.5 dB, from
        // -1.6 to -2.1, while -1.04 is only 0.06 over the aim of -1.1 and takes the minimum step
        // of 1/6 dB.
        if (report.truePeakDb <= kMaxTruePeakDb - 0.05) return true;
        // The encoder overshot the limiter: lower the ceiling by as much (at
        // least a sixth of a decibel, so a near miss does not creep) and again.
        ceilingDb -= std::max(1.0 / 6, report.truePeakDb - (kMaxTruePeakDb - 0.1));
    }
    // No file rather than one that breaks the limit (the build then renders again).
    std::remove(outPath.c_str());
    char what[96];
    std::snprintf(what, sizeof what, "the true peak stays at %.2f dBTP, above %.1f", report.truePeakDb, kMaxTruePeakDb);
    return fail(error, what);
}

bool renderSongFile(const std::string& jsonPath, const std::string& outPath, const std::string& soundFont,
                    const std::string& cacheDir, bool* cacheHit, MasterReport* report, std::string* error) {
    if (cacheHit) *cacheHit = false;
    std::string text;
    if (!platform::readFile(jsonPath, text)) return fail(error, "cannot read " + jsonPath);
    Score score;
    // Parsed before the cache is consulted, so an invalid song is reported without any lookup.
    if (!parseScore(text, score, error)) {
        if (error) *error = jsonPath + ": " + *error;
        return false;
    }
    std::error_code ec;
    // The key: the notes, this recipe, the synthesizer and the SoundFont file
    // (its size and content at a few places, cheaper than hashing 40 MB).
    std::string cachePath;
    if (!cacheDir.empty()) {
        // The overload taking ec does not throw when the SoundFont is missing; on a cache miss
        // renderScore then reports that it cannot be loaded.
        std::string id = std::string(kRecipe) + "|" + fluid_version_str() + "|" + soundFont + "|" +
                         std::to_string(fs::file_size(soundFont, ec)) + "|";
        if (FILE* f = std::fopen(soundFont.c_str(), "rb")) {
            std::string probe(4096, '\0');
            // Samples 4096 bytes at the start, at 1 MiB and at 16 MiB. Beyond the end of a smaller
            // file fread returns 0 and nothing is appended.
            for (long at : {0L, 1L << 20, 1L << 24}) {
                std::fseek(f, at, SEEK_SET);
                id.append(probe.data(), std::fread(probe.data(), 1, probe.size(), f));
            }
            std::fclose(f);
        }
        // Two 64-bit hashes with different start values and opposite order make a 32-digit name.
        // The raw text is hashed, so even a change of whitespace in the JSON causes a new render.
        const std::string key = hex(fnv1a(id + text)) + hex(fnv1a(text + id, 0x84222325cbf29ce4ull));
        cachePath = (fs::path(cacheDir) / (key + ".ogg")).string();
        std::string cached;
        // An empty cached file counts as a miss. On a hit the audio is neither rendered nor
        // measured, so *report stays as the caller passed it.
        if (platform::fileExists(cachePath) && platform::readFile(cachePath, cached) && !cached.empty()) {
            std::string e;
            if (!platform::writeFileAtomic(outPath, cached, &e)) return fail(error, e);
            if (cacheHit) *cacheHit = true;
            return true;
        }
    }
    std::vector<float> stereo;
    if (!renderScore(score, soundFont, stereo, error)) {
        if (error) *error = jsonPath + ": " + *error;
        return false;
    }
    MasterReport local;
    if (!masterAndWrite(std::move(stereo), score, outPath, report ? *report : local, error)) {
        if (error) *error = jsonPath + ": " + *error;
        return false;
    }
    // Runs only after mastering has succeeded, so a failed song never enters the cache. Errors
    // from here on are ignored, as the output file is already in place.
    if (!cachePath.empty()) {
        // A cache that cannot be written only costs the next build a render.
        std::string bytes, e;
        fs::create_directories(cacheDir, ec);
        if (platform::readFile(outPath, bytes)) platform::writeFileAtomic(cachePath, bytes, &e);
    }
    return true;
}

}  // namespace zt::songs
