// Decoders for song files: Ogg Vorbis (libvorbisfile), WAV and AIFF (libsndfile)
// and MP3 (libmpg123). Each reads float frames and seeks sample-exactly, which
// serves both whole-file decoding and streamed clips.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace zt::platform {

enum class AudioLoadStatus {
    Ok,
    FileNotFound,
    UnsupportedAddress,  // a URL of any scheme other than file://
    UnsupportedFormat,   // an extension or content no decoder handles
    Corrupt,             // not decodable: broken headers, wrong content, nonsense parameters
    Empty,               // decodes to no audio at all
};
const char* audioLoadStatusName(AudioLoadStatus s);

enum class AudioType { Auto, OggVorbis, Wav, Aiff, Mp3 };

class PcmDecoder {
public:
    virtual ~PcmDecoder() = default;
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames in the file, -1 when unknown until the end is read.
    int64_t lengthFrames() const { return length_; }
    // Reads up to `frames` interleaved frames; 0 at the end, also after a decode error
    // (error() then says what happened).
    virtual int64_t read(float* out, int64_t frames) = 0;
    virtual bool seek(int64_t frame) = 0;
    const std::string& error() const { return error_; }

protected:
    int channels_ = 0;
    int rate_ = 0;
    int64_t length_ = -1;
    std::string error_;
};

// Opens a decoder on a local file. The type decides the codec; Auto chooses by
// the file's first bytes. Null with `status` and `message` set when it cannot.
std::unique_ptr<PcmDecoder> openPcmDecoder(const std::string& path, AudioType type, AudioLoadStatus& status,
                                           std::string& message);

// The type an extension names ("ogg", "wav", "aif", "aiff", "mp3"; any case), Auto when none.
AudioType audioTypeForPath(const std::string& path);

// MP3 as a byte source: interleaved signed 16-bit little-endian PCM read by byte
// counts, with the source file's length and read position in bytes.
class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool open(const std::string& path, std::string* error = nullptr);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    int frequency() const { return rate_; }
    int channels() const { return channels_; }
    // Reads up to `bytes` bytes (whole frames only); fewer at the end of the file or after a decode error.
    size_t read(uint8_t* out, size_t bytes);
    // Bytes of the MP3 file, and how far into it the decoder has read.
    int64_t length() const { return fileBytes_; }
    int64_t position() const;
    // Decoded frames in the file (an estimate until the file was scanned), -1 unknown.
    int64_t lengthFrames() const;
    // Scans the whole file once so that lengthFrames() is exact.
    void scan();
    bool seekFrame(int64_t frame);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    int rate_ = 0, channels_ = 0;
    int64_t fileBytes_ = 0;
    bool failed_ = false;
    int quietReads_ = 0;
    std::string error_;
};

}  // namespace zt::platform
