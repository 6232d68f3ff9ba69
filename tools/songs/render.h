// A built-in song from its notes: the composition a level folder keeps in
// "song.json", rendered through FluidSynth and a General MIDI SoundFont,
// mastered to one loudness and written as Ogg Vorbis.
//
// song.json (written by tools/levels/make_worlds.py, one per built-in level):
//
//   {
//     "format": 1,
//     "title": "Song title", "artist": "Zentorra",
//     "seconds": 93.5,        // length of the file; notes ring out or are cut
//                             // here, and the last 0.5 s fade out
//     "tracks": [
//       {"name": "drums", "channel": 9, "bank": 128, "program": 0,
//        "volume": 100, "pan": 64, "reverb": 40, "chorus": 0,
//        "notes": [[0.5, 0.25, 36, 110], ...]}
//     ]
//   }
//
// Channel 9 is General MIDI percussion (bank 128 of the SoundFont); the other
// channels are melodic, bank 0. volume, pan, reverb and chorus are controllers
// 7, 10, 91 and 93 (0..127, set before the first note). A note is [start
// seconds in the file, length seconds, MIDI key 0..127, velocity 1..127].
//
// The render is single-threaded and event-driven (fluid_synth_write_float up
// to each event), so the same notes give the same bytes every time. FluidSynth
// starts and ends voices on its own 64-frame blocks: each event goes to the
// block boundary nearest round(start * 44100), at most 32 frames (0.73 ms)
// from it.
//
// Mastering: the whole song is brought to -16 LUFS integrated and its true
// peak kept under -1 dBTP by a look-ahead limiter, checked again on the
// decoded Ogg file; the file is 44.1 kHz stereo at Vorbis quality 0.4.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt::songs {

struct ScoreNote {
    double start = 0, length = 0;
    int key = 60, velocity = 100;
};

struct ScoreTrack {
    std::string name;
    int channel = 0, bank = 0, program = 0;
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    std::vector<ScoreNote> notes;
};

struct Score {
    std::string title, artist;
    double seconds = 0;
    std::vector<ScoreTrack> tracks;
};

// Reads a song.json; false with *error naming what is wrong (and where).
bool readScore(const std::string& path, Score& score, std::string* error);
bool parseScore(const std::string& text, Score& score, std::string* error);

constexpr int kSongRate = 44100;
constexpr float kSongQuality = 0.4f;
constexpr double kTargetLufs = -16.0;
constexpr double kMaxTruePeakDb = -1.0;

// The SoundFont the songs are rendered with: ZT_SOUNDFONT, else Debian's.
std::string defaultSoundFont();

// Renders the notes as interleaved stereo, the last 0.5 s faded.
bool renderScore(const Score& score, const std::string& soundFont, std::vector<float>& stereo, std::string* error,
                 int rate = kSongRate);

struct MasterReport {
    double gainDb = 0;       // before the limiter
    double lufs = 0;         // of the decoded file
    double truePeakDb = 0;   // of the decoded file
    int passes = 0;          // encodings it took to stay under the peak limit
};

// Masters, encodes and writes `stereo` to `outPath` (atomically).
bool masterAndWrite(std::vector<float> stereo, const Score& score, const std::string& outPath, MasterReport& report,
                    std::string* error, int rate = kSongRate, float quality = kSongQuality);

// The whole way from a song.json to an Ogg file, through a cache folder of
// finished files keyed by the notes, the renderer's recipe and the SoundFont
// (empty: no cache). *cacheHit tells whether the file came from the cache.
bool renderSongFile(const std::string& jsonPath, const std::string& outPath, const std::string& soundFont,
                    const std::string& cacheDir, bool* cacheHit, MasterReport* report, std::string* error);

// The cache folder when none is given: ZT_SONG_CACHE, else
// $XDG_CACHE_HOME/zentorra/songs (~/.cache/zentorra/songs).
std::string defaultSongCache();

}  // namespace zt::songs
