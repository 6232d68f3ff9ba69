// Song files into audio clips: Ogg Vorbis, WAV and AIFF through the audio
// engine's own loading (streamed), MP3 decoded here, either streamed on the
// audio thread (KvMP3Stream) or whole at once (AudioClipData).
//
// Songs are always opened by local path: a "file://" prefix is dropped and any
// other address is simply not a file, so nothing here ever reaches a network.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kv_enum.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/decoders.h"

namespace zt {

enum class KvAudioLoadType {
    SuccessExternalClipLoaded = 0,
    SuccessInternalClipLoaded = 1,
    ErrorFileNotFound = 2,
    ErrorLoadingMP3 = 3,
    ErrorLoadingOggVorbis = 4,
    ErrorFormatNotSupported = 5,
};
template <> struct EnumTraits<KvAudioLoadType> {
    using T = KvAudioLoadType;
    static constexpr std::string_view typeName = "KvAudioLoadType";
    static constexpr std::array<EnumMember<T>, 6> members{{
        {"SuccessExternalClipLoaded", T::SuccessExternalClipLoaded},
        {"SuccessInternalClipLoaded", T::SuccessInternalClipLoaded},
        {"ErrorFileNotFound", T::ErrorFileNotFound},
        {"ErrorLoadingMP3", T::ErrorLoadingMP3},
        {"ErrorLoadingOggVorbis", T::ErrorLoadingOggVorbis},
        {"ErrorFormatNotSupported", T::ErrorFormatNotSupported},
    }};
};

struct KvAudioLoadResult {
    KvAudioLoadType type = KvAudioLoadType::ErrorFileNotFound;
    std::shared_ptr<platform::AudioClip> clip;
    // Why a file that is there cannot play, as a translation key whose text
    // may name "[format]" (empty for a success or a missing file).
    std::string reasonKey;
    std::string format;  // "Ogg Vorbis", "WAV", "AIFF" or "MP3", for the reason's text

    KvAudioLoadResult() = default;
    KvAudioLoadResult(KvAudioLoadType t, std::shared_ptr<platform::AudioClip> c, std::string reason = {},
                      std::string fmt = {})
        : type(t), clip(std::move(c)), reasonKey(std::move(reason)), format(std::move(fmt)) {}
    // The reason in the player's language ("" when there is none).
    std::string Reason() const;
    bool succeeded() const {
        return type == KvAudioLoadType::SuccessExternalClipLoaded || type == KvAudioLoadType::SuccessInternalClipLoaded;
    }
    // "type: ErrorFileNotFound clip: (null)"
    std::string ToString() const;
};

// The cache key of a song file: its file name (no folder) + "*external".
std::string ExternalClipKey(const std::string& path);

// A streamed MP3 clip. The clip's two callbacks own the stream (they hold a
// shared pointer to it), so the stream lives exactly as long as anything can
// still play the clip: dropping it from the audio manager's cache while the
// mixer reads it frees nothing under the audio thread.
//
// Once the clip exists only the audio thread touches the decoder, `samples`,
// `position` and `eof`.
class KvMP3Stream : public std::enable_shared_from_this<KvMP3Stream> {
public:
    explicit KvMP3Stream(std::string clipName);
    ~KvMP3Stream();
    KvMP3Stream(const KvMP3Stream&) = delete;
    KvMP3Stream& operator=(const KvMP3Stream&) = delete;

    std::string name;
    int position = 0;  // in single samples (frames x channels)
    std::unique_ptr<platform::Mp3Decoder> stream;
    std::vector<float> samples;
    bool eof = false;
    int timesBytesReturned = 0;

    // The decoder could not open the file (not MP3 data, unreadable).
    bool openFailed() const { return !openError_.empty(); }
    const std::string& openError() const { return openError_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::shared_ptr<platform::AudioClip> clip() const { return clip_.lock(); }

    // A streamed clip covering `length` + 72 seconds, fed by this stream.
    std::shared_ptr<platform::AudioClip> CreateMP3Stream(float length);
    // The clip's callbacks (audio thread).
    void OnAudioRead(float* data, int count);
    void OnAudioSetPosition(int newPosition);
    void Unload();

    // True once after the audio thread reached the end of the file, so the main
    // thread can log it (the audio thread never logs).
    bool takeEofNote();

    // Frames of a clip made with `length`: ((length + 2) + 70) x f, rounded half to even.
    static int StreamFrames(float length, int frequency);

private:
    std::weak_ptr<platform::AudioClip> clip_;  // the clip owns us, not the other way
    std::string openError_;
    std::atomic<bool> eofNote_{false};
    int channels_ = 0, frequency_ = 0;  // kept after Unload, for late seeks
};

// A whole MP3 file decoded at once, for the editor and the Ogg conversion.
class AudioClipData {
public:
    static constexpr int ChunkSize = 4096;
    static constexpr int MinimumStreamPosDiff = 1000;

    explicit AudioClipData(std::string path);

    std::string path;
    int frequency = 0;
    int channelCount = 0;
    int frameCount = 0;
    std::vector<float> samples;
    std::atomic<bool> stop{false};
    bool loaded() const { return loaded_; }
    // Why nothing was loaded (the decoder refused the file); empty otherwise.
    const std::string& error() const { return error_; }

    // A whole clip named "audio"; null when nothing was decoded.
    std::shared_ptr<platform::AudioClip> CreateAudioClip() const;
    void StopLoading();

private:
    void LoadFromPath(const std::string& path);
    bool loaded_ = false;
    std::string error_;
};

}  // namespace zt
