#include "platform/video/video_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/time.h"

namespace zt::platform {

namespace {
constexpr double kEps = 1e-4;
// Further behind than this, playback seeks rather than stepping frame by frame.
constexpr double kCatchUpSeconds = 0.25;
}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setUrl(const std::string& path) {
    if (path == url_ && (prepared_ || failed_)) return;
    url_ = path;
    decoder_.close();
    prepared_ = failed_ = playing_ = paused_ = ended_ = false;
    hasFrame_ = hasNext_ = false;
    time_ = 0;
    error_.clear();
}

bool VideoPlayer::fail(const std::string& msg) {
    decoder_.close();
    error_ = msg;
    failed_ = true;
    prepared_ = playing_ = paused_ = false;
    hasFrame_ = hasNext_ = false;
    if (onError) onError(*this, msg);
    return false;
}

bool VideoPlayer::prepare() {
    if (prepared_) return true;
    if (url_.empty()) return fail("No video file given");
    if (!decoder_.open(url_, limits_)) return fail(decoder_.error());
    if (!decoder_.decodeNext(current_)) return fail("No decodable video frame in " + url_);
    hasFrame_ = true;
    ++version_;
    hasNext_ = decoder_.decodeNext(next_);
    prepared_ = true;
    failed_ = false;
    error_.clear();
    if (time_ > 0) showTime(time_, true);  // a time set before preparing
    if (onPrepared) onPrepared(*this);
    return prepared_;
}

double VideoPlayer::clockNow() const {
    switch (source_) {
        case VideoTimeSource::GameTime: return Time::time();
        case VideoTimeSource::UnscaledTime: return Time::unscaledTime();
        case VideoTimeSource::External: return clock_ ? clock_() : 0.0;
    }
    return 0.0;
}

double VideoPlayer::rawTime() const {
    return playing_ ? anchorTime_ + (clockNow() - anchorClock_) * speed_ : time_;
}

void VideoPlayer::anchor() {
    anchorTime_ = time_;
    anchorClock_ = clockNow();
}

void VideoPlayer::play() {
    if (!prepared_ && !prepare()) return;
    if (playing_) return;
    if (ended_ && !looping_) {  // played to the end: play again from the start
        ended_ = false;
        time_ = 0;
        showTime(0, true);
    }
    playing_ = true;
    paused_ = false;
    anchor();
}

void VideoPlayer::pause() {
    if (!playing_) return;
    time_ = std::max(0.0, rawTime());
    playing_ = false;
    paused_ = true;
}

void VideoPlayer::stop() {
    playing_ = paused_ = ended_ = false;
    time_ = 0;
    if (prepared_) showTime(0, true);
}

void VideoPlayer::setPlaybackSpeed(double s) {
    if (!std::isfinite(s)) return;
    if (playing_) time_ = rawTime();
    speed_ = std::max(0.0, s);
    if (playing_) anchor();
}

void VideoPlayer::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    seconds = std::max(0.0, seconds);
    if (length() > 0) seconds = std::min(seconds, length());
    time_ = seconds;
    ended_ = false;
    if (playing_) anchor();
    if (prepared_) showTime(seconds, true);
}

void VideoPlayer::setTimeSource(VideoTimeSource s) {
    if (playing_) time_ = rawTime();
    source_ = s;
    if (playing_) anchor();
}

void VideoPlayer::setExternalClock(std::function<double()> clock) {
    if (playing_) time_ = rawTime();
    clock_ = std::move(clock);
    if (playing_) anchor();
}

double VideoPlayer::endTime() const {
    if (length() > 0) return length();
    // No length in the file: the end is known once the last frame is shown.
    if (hasFrame_ && !hasNext_) return current_.time + (frameRate() > 0 ? 1.0 / frameRate() : 1.0 / 30.0);
    return 0;
}

void VideoPlayer::update() {
    if (!prepared_ || !playing_) return;
    double t = std::max(0.0, rawTime());
    double end = endTime();
    if (end > 0 && t >= end) {
        if (looping_) {
            time_ = std::fmod(t, end);
            anchor();
            showTime(time_, true);  // a jump anyway: land on the right frame
        } else {
            time_ = end;
            playing_ = false;
            ended_ = true;
            showTime(end, true);
        }
        if (onLoopPointReached) onLoopPointReached(*this);
        return;
    }
    time_ = t;
    showTime(t, false);
}

void VideoPlayer::seekTo(double t) {
    if (!decoder_.seek(t)) return;  // nothing decodes there: keep what is shown
    if (decoder_.decodeNext(current_)) {
        hasFrame_ = true;
        ++version_;
    }
    hasNext_ = decoder_.decodeNext(next_);
}

void VideoPlayer::showTime(double t, bool exact) {
    if (!hasFrame_) return seekTo(t);
    if (t + kEps < current_.time) return seekTo(t);  // back: a loop or a rewind
    auto covered = [&] { return !hasNext_ || t + kEps < next_.time; };
    if (covered()) return;
    double step = frameRate() > 0 ? 1.0 / frameRate() : 1.0 / 30.0;
    // Playback steps within its budget and catches up over the next frames; an
    // exact request (setTime) steps a little, then seeks.
    int budget = exact ? 8 : maxDecodes_;
    if (!exact && t > next_.time + kCatchUpSeconds + budget * step) return seekTo(t);  // too far behind
    int steps = 0;
    while (!covered() && steps < budget) {
        std::swap(current_, next_);  // keeps both buffers: no allocation per frame
        hasNext_ = decoder_.decodeNext(next_);
        ++steps;
    }
    if (steps) ++version_;
    if (exact && !covered()) seekTo(t);
}

}  // namespace zt::platform
