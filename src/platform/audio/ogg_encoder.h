// Ogg Vorbis encoder (libvorbisenc + libogg): VBR by quality, comment tags,
// block-wise per-channel float input, Ogg pages out to a byte sink.
//
//   OggVorbisEncoder enc;
//   enc.begin(2, 44100, 0.5f, {{"ARTIST", "TEST"}}, sink);   // header pages
//   enc.write(planes, 512);                                   // as often as needed
//   enc.finish();                                             // end of stream, last pages
//
// Progress is the caller's: it knows how many blocks it has handed in.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zt::platform {

class OggVorbisEncoder {
public:
    using Sink = std::function<void(const unsigned char* data, size_t size)>;
    using Tags = std::vector<std::pair<std::string, std::string>>;

    OggVorbisEncoder();
    ~OggVorbisEncoder();
    OggVorbisEncoder(const OggVorbisEncoder&) = delete;
    OggVorbisEncoder& operator=(const OggVorbisEncoder&) = delete;

    // Sets up VBR at `quality` (-0.1 .. 1.0) and writes the three header packets,
    // each flushed onto its own page. `serial` < 0 picks a random stream serial.
    bool begin(int channels, int rate, float quality, const Tags& tags, Sink sink, int64_t serial = -1);
    // Hands in `frames` frames: one float array per channel.
    bool write(const float* const* channelData, int frames);
    bool writeInterleaved(const float* data, int frames);
    // Ends the stream and flushes every page left.
    bool finish();

    // Writes out the pages ready so far; `force` also flushes a page not yet full.
    void flushPages(bool force);

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    int channels() const { return channels_; }
    const std::string& error() const { return error_; }

private:
    void drainPackets();
    struct State;
    std::unique_ptr<State> s_;
    Sink sink_;
    int channels_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::string error_;
};

// Encodes interleaved samples in one go; empty with `error` set on failure.
// `serial` < 0 picks a random stream serial; a fixed one makes the bytes repeatable.
std::string encodeOggVorbis(const float* interleaved, int64_t frames, int channels, int rate, float quality,
                            const OggVorbisEncoder::Tags& tags = {}, std::string* error = nullptr,
                            int64_t serial = -1);

}  // namespace zt::platform
