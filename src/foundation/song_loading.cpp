/*
 * Turns a song's address into an AudioClip and caches it under its file name.
 * LoadAudioClipExternal drives the work: it looks in the cache, resolves and checks the local
 * path, then picks a decoder by extension. Ogg, WAV and AIFF go to the platform's loader; an MP3
 * goes to KvMP3Stream, which decodes on demand inside the clip's callbacks, or to AudioClipData,
 * which decodes everything before a clip is made. Failures come back as a KvAudioLoadResult and
 * are not cached, so a later request tries the file again.
 */
#include "foundation/song_loading.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>

#include "foundation/audio_manager.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/audio/audio_loader.h"
#include "platform/core/log.h"

using namespace zt::platform;

namespace zt {

namespace {

// Only '/' separates folders; a path without one comes back whole.
std::string fileNameOf(const std::string& path) {
    auto s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

// The extension in lower case without its point; empty when the name has none.
std::string extensionOf(const std::string& path) {
    // Folders are cut off first so that a dot in them does not count: "/v1.2/song" gives "",
    // "/v1.2/Song.MP3" gives "mp3".
    std::string name = fileNameOf(path);
    auto dot = name.find_last_of('.');
    // A name that only starts with a dot has no extension: ".mp3" gives "".
    if (dot == std::string::npos || dot == 0) return {};
    std::string ext = name.substr(dot + 1);
    // tolower is undefined for negative values other than EOF, and a signed char holds them for
    // non-ASCII bytes; hence the cast.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A stream never reserves more than ten minutes of stereo up front, whatever
// length it was asked to cover.
constexpr size_t kMaxReserve = size_t(10) * 60 * 48000 * 2;

}  // namespace

std::string KvAudioLoadResult::ToString() const {
    return "type: " + enumName(type) + " clip: " + (clip ? clip->name() : std::string("(null)"));
}

std::string KvAudioLoadResult::Reason() const {
    // Without a key there is nothing to translate, so this can be asked of a success too.
    if (reasonKey.empty()) return {};
    return KvUtils::ReplaceAll(KvString::Get(reasonKey), "[format]", format);
}

// The folder plays no part: "/songs/a/track.ogg" gives "track.ogg*external".
std::string ExternalClipKey(const std::string& path) { return fileNameOf(path) + "*external"; }

// --- streamed MP3 ------------------------------------------------------------

KvMP3Stream::KvMP3Stream(std::string clipName) : name(std::move(clipName)) {
    // Both ways to fail leave `stream` null and openError_ filled, with a fallback text when the
    // decoder gives none, because openFailed() judges by that text alone.
    stream = std::make_unique<Mp3Decoder>();
    std::string err;
    if (!stream->open(name, &err)) {
        openError_ = err.empty() ? "cannot open " + name : err;
        stream.reset();
        return;
    }
    // Copied out of the decoder because seeks still need the channel count after Unload has
    // dropped it.
    channels_ = stream->channels();
    frequency_ = stream->frequency();
    if (channels_ <= 0 || frequency_ <= 0) {
        openError_ = "no audio format in " + name;
        stream.reset();
    }
}

KvMP3Stream::~KvMP3Stream() { Unload(); }

// Works in float: 180 seconds at 44100 Hz give 252 x 44100 = 11113200 frames. The result stays
// between 1 and INT_MAX whatever the length.
int KvMP3Stream::StreamFrames(float length, int frequency) {
    if (!std::isfinite(length)) length = 0;
    float n = ((length + 2.0f) + 70.0f) * float(frequency);
    float r = std::nearbyint(n);  // the default rounding mode: halves to even
    if (!(r >= 1.0f)) return 1;
    // float(INT_MAX) rounds up to 2147483648, which no int holds, so equality must be caught here
    // before the cast.
    if (r >= float(INT_MAX)) return INT_MAX;
    return int(r);
}

std::shared_ptr<AudioClip> KvMP3Stream::CreateMP3Stream(float length) {
    // Null after a failed open or an Unload. The object must already be owned by a shared_ptr, or
    // shared_from_this below throws.
    if (!stream) return nullptr;
    const int n = StreamFrames(length, frequency_);
    // Reserving up front spares the audio thread reallocations while it decodes; beyond the cap
    // the vector grows as needed.
    samples.reserve(std::min(size_t(n) * size_t(channels_), kMaxReserve));
    // The callbacks hold the stream: it lives while anything can play the clip.
    std::shared_ptr<KvMP3Stream> self = shared_from_this();
    auto clip = AudioClip::create(
        name, n, channels_, frequency_, true, [self](float* data, int count) { self->OnAudioRead(data, count); },
        [self](int frame) { self->OnAudioSetPosition(frame); });
    // Held weakly, since the clip's callbacks already own this stream and a strong pointer back
    // would keep both alive for ever.
    clip_ = clip;
    return clip;
}

// `count` is in single samples, not frames. Everything decoded so far stays in `samples`, so a
// seek back is served from memory and a seek ahead decodes up to the new place: at position 2000,
// a read of 512 decodes until at least 2512 samples are held.
void KvMP3Stream::OnAudioRead(float* data, int count) {
    if (eof || !stream || count <= 0) return;
    const size_t want = size_t(count) * 2;
    std::vector<uint8_t> bytes(want);
    while (samples.size() < size_t(position) + size_t(count)) {
        size_t got = stream->read(bytes.data(), want);
        ++timesBytesReturned;
        for (size_t i = 0; i + 1 < got; i += 2) {
            // Two bytes, low one first, make a signed 16-bit sample: FF 7F is 32767 and becomes
            // 1.0.
            int16_t v = int16_t(uint16_t(bytes[i]) | uint16_t(bytes[i + 1]) << 8);
            samples.push_back(float(v) / 32767.0f);
        }
        // A short read means the end of the file; what it did deliver has been stored above and is
        // still played below.
        if (got < want) {
            eofNote_.store(true, std::memory_order_release);
            eof = true;
            break;
        }
    }
    // The inner min keeps the unsigned subtraction from wrapping when a seek went past the last
    // sample. With 1000 samples held and position 900, 100 are available, so a read of 512 copies
    // 100.
    int available = int(std::min<size_t>(samples.size() - std::min(samples.size(), size_t(position)), size_t(INT_MAX)));
    int k = std::min(count, available);
    if (k > 0) std::copy_n(samples.begin() + long(position), k, data);
    position += std::max(k, 0);
    // Must come after the copy, since it frees `samples`.
    if (eof) Unload();
}

void KvMP3Stream::OnAudioSetPosition(int newPosition) {
    // After the end of the file the stream is gone; the cached channel count
    // keeps a late seek harmless, and reads stay silent.
    position = std::max(0, newPosition) * std::max(channels_, 1);
}

// Can run twice, at the end of the file and again from the destructor; the second call finds
// nothing to close.
void KvMP3Stream::Unload() {
    if (stream) {
        stream->close();
        stream.reset();
    }
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<float>().swap(samples);
}

// The exchange reads and clears the note in one step, so one end of file is reported once.
bool KvMP3Stream::takeEofNote() { return eofNote_.exchange(false, std::memory_order_acq_rel); }

// --- whole-file MP3 ----------------------------------------------------------

AudioClipData::AudioClipData(std::string p) : path(std::move(p)) { LoadFromPath(path); }

// Fills the public fields only after decoding ends; loaded_ turns true last, and CreateAudioClip
// returns null without it.
void AudioClipData::LoadFromPath(const std::string& p) {
    path = p;
    Mp3Decoder dec;
    std::string err;
    if (!dec.open(p, &err)) {
        error_ = err.empty() ? "cannot open " + p : err;
        return;
    }
    if (dec.channels() <= 0 || dec.frequency() <= 0) {
        error_ = "no audio format in " + p;
        return;
    }
    std::vector<float> list;
    std::vector<uint8_t> buf(ChunkSize);
    // Read to the decoder's end: the decoder reads its input ahead, so its byte
    // position reaches the file's end while decoded audio is still buffered.
    while (list.size() < size_t(INT_MAX) - ChunkSize) {
        if (stop.load()) {
            dec.close();
            return;
        }
        size_t got = dec.read(buf.data(), buf.size());
        if (got == 0) break;
        for (size_t i = 0; i + 1 < got; i += 2)
            list.push_back(float(int16_t(uint16_t(buf[i]) | uint16_t(buf[i + 1]) << 8)) / 32767.0f);
        // A partly filled buffer is taken as the end, like an empty one.
        if (got != buf.size()) break;
    }
    frequency = dec.frequency();
    channelCount = dec.channels();
    // The division drops an incomplete last frame: 5 stereo samples make 2 frames.
    frameCount = int(list.size() / size_t(channelCount));
    samples = std::move(list);
    dec.close();
    if (frameCount == 0) {
        error_ = p + " holds no MP3 audio" + (dec.error().empty() ? std::string() : ": " + dec.error());
        return;
    }
    loaded_ = true;
}

std::shared_ptr<AudioClip> AudioClipData::CreateAudioClip() const {
    if (!loaded_ || frameCount <= 0) return nullptr;
    // Copies whole frames only and leaves `samples` intact, so the clip does not depend on this
    // object.
    std::vector<float> pcm(samples.begin(), samples.begin() + long(size_t(frameCount) * size_t(channelCount)));
    return AudioClip::fromPcm("audio", std::move(pcm), channelCount, frequency);
}

void AudioClipData::StopLoading() {
    Log::info("stopped loading " + path);
    stop = true;
}

// --- the loader --------------------------------------------------------------

KvAudioLoadResult AudioManager::LoadAudioClipExternal(const std::string& requested, bool mp3Streaming, float length) {
    // A cache hit returns before any look at the disk, and ignores the streaming flag and length
    // of the new request.
    const std::string key = ExternalClipKey(requested);
    if (auto it = audioLib.find(key); it != audioLib.end())
        return {KvAudioLoadType::SuccessExternalClipLoaded, it->second};

    // Songs are files: "file://" is how an address names one; any other
    // address is no file here and is never fetched.
    std::string path;
    if (!localPathOf(requested, path)) path.clear();
    const std::string ext = extensionOf(path);
    // A folder or a pipe under a song's name is there but is no file: opening
    // a pipe would even wait for a writer for ever.
    std::error_code ec;
    // An empty path gets a default status, which counts as neither folder nor existing, and so
    // falls through to the missing-file answer. The error code overload keeps status from
    // throwing.
    const std::filesystem::file_status st = path.empty() ? std::filesystem::file_status{}
                                                         : std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(st)) {
        Log::warning("The song " + path + " is a folder, not a file.");
        return {KvAudioLoadType::ErrorFileNotFound, nullptr, "song.reason.folder"};
    }
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        Log::warning("The song " + path + " is not a regular file (a pipe, socket or device).");
        return {KvAudioLoadType::ErrorFileNotFound, nullptr, "song.reason.notAFile"};
    }
    if (path.empty() || !KvFile::Exists(path)) {
        Log::dev("File doesn't exist in path: " + requested);
        return {KvAudioLoadType::ErrorFileNotFound, nullptr};
    }
    // Only chooses between the "empty" and "unreadable" reasons; a failed size query counts as not
    // empty.
    const bool empty = std::filesystem::file_size(path, ec) == 0 && !ec;

    std::shared_ptr<AudioClip> clip;
    if (ext == "ogg" || ext == "wav" || ext == "aif" || ext == "aiff") {
        AudioType type = ext == "ogg" ? AudioType::OggVorbis : ext == "wav" ? AudioType::Wav : AudioType::Aiff;
        const std::string format = ext == "ogg" ? "Ogg Vorbis" : ext == "wav" ? "WAV" : "AIFF";
        AudioLoadResult r = loadAudioClip(path, type, true);
        // The file can still vanish between the checks above and this open.
        if (r.status == AudioLoadStatus::FileNotFound || r.status == AudioLoadStatus::UnsupportedAddress) {
            if (!r.message.empty()) Log::warning(r.message);
            Log::warning("AudioClip couldn't be found on url: " + path);
            return {KvAudioLoadType::ErrorFileNotFound, nullptr};
        }
        if (!r || r.clip->samples() == 0) {
            if (!r.message.empty()) Log::warning(r.message);
            Log::warning("Audio is invalid for url: " + path + ". Make sure is a valid ogg format.");
            Log::warning("The song " + path + (empty ? " is empty." : " is not a playable " + format + " file."));
            // WAV and AIFF failures carry this type too; `format` tells them apart.
            return {KvAudioLoadType::ErrorLoadingOggVorbis, nullptr, empty ? "song.reason.empty" : "song.reason.unreadable",
                    format};
        }
        clip = r.clip;
    } else if (ext == "mp3") {
        if (mp3Streaming) {
            auto stream = std::make_shared<KvMP3Stream>(path);
            if (stream->openFailed()) {
                Log::warning("MP3 file could not be read: " + stream->openError());
                return {KvAudioLoadType::ErrorLoadingMP3, nullptr, empty ? "song.reason.empty" : "song.reason.unreadable",
                        "MP3"};
            }
            clip = stream->CreateMP3Stream(length);
            audioLib[key] = clip;
            kvMP3Streams.push_back(stream);
        } else {
            AudioClipData data(path);
            clip = data.CreateAudioClip();
            if (!clip) {
                Log::warning("MP3 file could not be read: " + data.error());
                return {KvAudioLoadType::ErrorLoadingMP3, nullptr, empty ? "song.reason.empty" : "song.reason.unreadable",
                        "MP3"};
            }
        }
    } else {
        Log::warning("The song " + path + " is not of a kind the game plays (.ogg, .mp3, .wav, .aif or .aiff).");
        return {KvAudioLoadType::ErrorFormatNotSupported, nullptr, "song.reason.unsupported"};
    }
    // Every failure has returned by now, so `clip` is set. The key replaces the name the clip was
    // created with.
    clip->setName(key);
    // Changes nothing for a streamed MP3, already entered above.
    audioLib.try_emplace(key, clip);
    return {KvAudioLoadType::SuccessExternalClipLoaded, clip};
}

// The path is taken by value because a coroutine's frame must own it beyond the caller's
// statement. The load runs in one go without yielding, and `result` may be null.
Routine AudioManager::FindOrLoadAudioClipExternal(std::string path, bool mp3Streaming, float length,
                                                  std::shared_ptr<KvAudioLoadResult> result) {
    KvAudioLoadResult r = LoadAudioClipExternal(path, mp3Streaming, length);
    if (result) *result = r;
    co_return;
}

}  // namespace zt
