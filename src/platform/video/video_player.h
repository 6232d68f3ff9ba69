// VideoPlayer: plays a local video file as a sequence of RGBA frames, muted.
//
// Playback time follows a clock: the engine's scaled or unscaled time, or one
// the caller gives (the song clock, so a level's video keeps to its music).
// While playing, time = time at play() + (clock - clock at play()) x speed.
// update() then brings the shown frame to that time, decoding at most
// maxDecodesPerUpdate() frames (1 by default: a background video must stay cheap);
// a jump back, a loop or a large jump forward seeks instead.
//
// prepare() opens the file at once (it is local) and reports through the
// callbacks; a file that cannot be played gives an error, never a crash.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/video_decoder.h"

namespace zt::platform {

enum class VideoTimeSource { GameTime, UnscaledTime, External };

class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // The file to play (a local path). A new path closes the old file.
    void setUrl(const std::string& path);
    const std::string& url() const { return url_; }

    // Opens the file and shows its first frame; true when prepared.
    bool prepare();
    bool isPrepared() const { return prepared_; }
    // Starts or resumes (preparing first when needed).
    void play();
    void pause();
    // Stops and rewinds to the start; the file stays open.
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    bool isLooping() const { return looping_; }
    void setLooping(bool on) { looping_ = on; }
    double playbackSpeed() const { return speed_; }
    void setPlaybackSpeed(double s);

    // Playback position in seconds. Setting it seeks and shows that frame now.
    double time() const { return time_; }
    void setTime(double seconds);

    // About the prepared file (0 before).
    double length() const { return decoder_.info().length; }
    int width() const { return decoder_.info().width; }
    int height() const { return decoder_.info().height; }
    double frameRate() const { return decoder_.info().frameRate; }
    int64_t frameCount() const { return decoder_.info().frameCount; }
    int64_t frame() const { return hasFrame_ ? current_.index : -1; }  // index of the shown frame

    void setTimeSource(VideoTimeSource s);
    VideoTimeSource timeSource() const { return source_; }
    // Seconds of the caller's clock; used with VideoTimeSource::External.
    void setExternalClock(std::function<double()> clock);

    int maxDecodesPerUpdate() const { return maxDecodes_; }
    void setMaxDecodesPerUpdate(int n) { maxDecodes_ = n < 1 ? 1 : n; }
    void setLimits(const VideoLimits& l) { limits_ = l; }

    // Once per game frame: advances the time and the shown frame.
    void update();

    // The shown frame: RGBA8, rows bottom-up, width() x height().
    bool hasFrame() const { return hasFrame_; }
    const VideoFrame& currentFrame() const { return current_; }
    // Grows whenever the shown frame changes, so a texture is filled only then.
    uint64_t frameVersion() const { return version_; }

    const std::string& lastError() const { return error_; }

    // Events, called from prepare()/play()/update() on the caller's thread.
    std::function<void(VideoPlayer&)> onPrepared;
    std::function<void(VideoPlayer&, const std::string&)> onError;
    std::function<void(VideoPlayer&)> onLoopPointReached;  // the end was reached (looping or not)

private:
    double clockNow() const;
    double rawTime() const;        // the time formula, before wrapping or clamping
    void anchor();                 // restart the time formula from the present
    void showTime(double t, bool exact);
    void seekTo(double t);
    bool fail(const std::string& msg);
    double endTime() const;

    VideoDecoder decoder_;
    VideoLimits limits_;
    std::string url_;
    std::string error_;
    bool prepared_ = false, failed_ = false, playing_ = false, paused_ = false, looping_ = false;
    bool ended_ = false;  // played to the end without looping
    double speed_ = 1.0;
    double time_ = 0;
    double anchorTime_ = 0, anchorClock_ = 0;
    VideoTimeSource source_ = VideoTimeSource::GameTime;
    std::function<double()> clock_;
    int maxDecodes_ = 1;

    VideoFrame current_, next_;
    bool hasFrame_ = false, hasNext_ = false;
    uint64_t version_ = 0;
};

}  // namespace zt::platform
