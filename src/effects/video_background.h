// A custom level's background video, drawn behind the level over the whole
// view. It lives on the level's video object, which is active only while the
// level names a video, so a level without one pays nothing per frame.
//
// The effect timeline starts it (scrVfxPlus::StartBackgroundVideo); this
// component holds its frame while the play controller is paused (Pause() and
// Resume() do it at once, for a pause that must not wait for the next frame),
// draws it, and a scene reset stops it with Stop().
#pragma once
#include <memory>

#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform {
class GameObject;
class Sprite;
class SpriteRenderer;
class VideoPlayerComponent;
}  // namespace zt::platform

namespace zt {

class scrVideoBackground : public QorBase {
public:
    static scrVideoBackground* instance();
    // Far behind the tiles, in front of a level's background image.
    static constexpr int kSortingOrder = -950;

    platform::Handle<platform::VideoPlayerComponent> video;
    platform::Handle<platform::SpriteRenderer> screen;

    // Holds the shown frame; Resume() plays on from it.
    void Pause();
    void Resume();
    bool pausedByGame() const { return paused_; }
    // Back to the start, for the timeline to start again.
    void Stop();

    void awake() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

private:
    void fitToView();
    std::shared_ptr<platform::Sprite> sprite_;
    const void* spriteTexture_ = nullptr;
    void applyHold();
    bool paused_ = false, heldByCall_ = false, heldByGame_ = false;
};

}  // namespace zt
