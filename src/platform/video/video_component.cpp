/*
 * Moves the player's current frame into a shared texture, with the last copied version number
 * deciding whether a copy is due.
 */
#include "platform/video/video_component.h"

namespace zt::platform {

void VideoPlayerComponent::setTargetTexture(std::shared_ptr<Texture2D> t) {
    texture_ = std::move(t);
    shownVersion_ = 0;  // the new texture gets the current frame
    refreshTexture();
}

void VideoPlayerComponent::refreshTexture() {
    // With no texture given, targetTexture() stays null until the first frame arrives.
    if (!player_.hasFrame() || player_.frameVersion() == shownVersion_) return;
    const VideoFrame& f = player_.currentFrame();
    if (!texture_) {
        texture_ = std::make_shared<Texture2D>(f.width, f.height);
        texture_->setName("video");
    } else if (texture_->width() != f.width || texture_->height() != f.height) {
        // Resized in place, so holders of the shared pointer keep seeing the video.
        texture_->reinitialize(f.width, f.height);
    }
    if (texture_->setRawPixels(f.rgba)) texture_->apply();
    shownVersion_ = player_.frameVersion();
}

void VideoPlayerComponent::lateUpdate() {
    // Must precede the refresh, or the texture would lag behind the player.
    player_.update();
    refreshTexture();
}

void VideoPlayerComponent::onDisable() { player_.stop(); }

}  // namespace zt::platform
