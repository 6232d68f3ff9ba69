// VideoPlayerComponent: a VideoPlayer on a scene object, filling a Texture2D
// with the shown frame that other code draws (a level's background).
//
// The frame is brought up to date after every update() of the frame, so a
// play() or setTime() made during the frame is seen in the same frame. A new
// frame is copied into the texture only when it changed.
#pragma once
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/texture.h"
#include "platform/video/video_player.h"

namespace zt::platform {

class VideoPlayerComponent : public Component {
public:
    VideoPlayer& player() { return player_; }
    const VideoPlayer& player() const { return player_; }

    // Where frames go. When none is given one is made at the video's size; a
    // given texture is resized to the video's size.
    void setTargetTexture(std::shared_ptr<Texture2D> t);
    const std::shared_ptr<Texture2D>& targetTexture() const { return texture_; }

    // The player's common calls, for brevity at the call site.
    void setUrl(const std::string& path) { player_.setUrl(path); }
    const std::string& url() const { return player_.url(); }
    bool prepare() { return player_.prepare(); }
    void play() { player_.play(); }
    void pause() { player_.pause(); }
    void stop() { player_.stop(); }
    bool isPlaying() const { return player_.isPlaying(); }
    bool isPrepared() const { return player_.isPrepared(); }
    void setLooping(bool on) { player_.setLooping(on); }
    bool isLooping() const { return player_.isLooping(); }
    void setPlaybackSpeed(double s) { player_.setPlaybackSpeed(s); }
    double time() const { return player_.time(); }
    void setTime(double t) { player_.setTime(t); }
    double length() const { return player_.length(); }

    // Copies a changed frame into the texture now (lateUpdate does it each frame).
    void refreshTexture();

    void lateUpdate() override;
    void onDisable() override;  // a hidden video stops, as nothing shows it

private:
    VideoPlayer player_;
    std::shared_ptr<Texture2D> texture_;
    uint64_t shownVersion_ = 0;
};

}  // namespace zt::platform
