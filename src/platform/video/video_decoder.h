// Video decoding with FFmpeg into RGBA8 frames (rows bottom-up, like Texture2D).
//
// Only local files are read, through our own file reader: containers that could
// name other files or addresses (playlists, concat lists, references) are not
// accepted, so a level's video cannot make the game open anything else.
// Audio streams are ignored.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace zt::platform {

struct VideoInfo {
    int width = 0, height = 0;
    double frameRate = 0;     // frames per second (a guess for variable rates)
    double length = 0;        // seconds; 0 when the file does not say
    int64_t frameCount = 0;   // from the container, else length x rate
    std::string codec;
};

struct VideoFrame {
    std::vector<uint8_t> rgba;  // width x height x 4, rows bottom-up
    int width = 0, height = 0;
    double time = 0;            // presentation time in seconds from the start
    int64_t index = 0;          // time x frame rate, rounded
};

// Limits checked before decoding, so a hostile header cannot ask for huge frames.
struct VideoLimits {
    int maxSide = 8192;
    int64_t maxPixels = int64_t(4096) * 4096;
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a local file; false with error() set when it is not a video we can play.
    bool open(const std::string& path, const VideoLimits& limits = {});
    void close();
    bool isOpen() const;
    const VideoInfo& info() const { return info_; }
    const std::string& error() const { return error_; }

    // The next frame in presentation order; false at the end of the stream
    // (a damaged stream ends at its last decodable frame).
    bool decodeNext(VideoFrame& out);
    // After this, decodeNext() gives the frame shown at `seconds`: the last one
    // starting at or before it (the first frame when the stream starts later,
    // the last when `seconds` is past the end). False when nothing decodes.
    bool seek(double seconds);

private:
    struct Impl;
    struct Raw {
        AVFrame* frame = nullptr;  // owned; null at the end
        double time = 0;
    };
    Raw readRaw();   // from the decoder
    Raw nextRaw();   // what seek() queued first, then the decoder
    bool convert(AVFrame* src, VideoFrame& out);
    double frameTime(AVFrame* f);
    bool rewind(int64_t ts);
    void dropQueued();

    std::unique_ptr<Impl> impl_;
    std::deque<Raw> queued_;  // decoded ahead by seek()
    VideoInfo info_;
    VideoLimits limits_;
    std::string path_;
    std::string error_;
};

}  // namespace zt::platform
