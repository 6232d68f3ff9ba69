// A custom level's background video, drawn behind the level over the whole
// view. It lives on the level's video object, which is active only while the
// level names a video, so a level without one pays nothing per frame.
//
// Once the song reaches the level's video offset (after a separate
// countdown), it plays at the song's pitch from where the song stands,
// wrapped into the clip when it loops. It holds its frame while the play
// controller is paused (Pause()/Resume() do it at once, for a pause that must
// not wait for the next frame); a scene reset stops it with Stop().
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
    platform::Handle<platform::GameObject> editorBG;  // the plain backdrop, hidden once the video plays

    // Holds the shown frame; Resume() plays on from it.
    void Pause();
    void Resume();
    bool pausedByGame() const { return paused_; }
    // Back to the start, waiting for the song again.
    void Stop();

    // The video time for a song position, or a negative time while the video
    // should still wait.
    double VideoTimeAt(double songPosition) const;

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
