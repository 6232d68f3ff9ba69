/*
 * Plays a video on a sprite stretched over the game camera's view. update() follows the
 * controller's pause state, while lateUpdate() picks up the player's texture and refits the sprite
 * each frame. Two separate holds, one set by calls and one by the game, meet in applyHold(), and
 * the video runs on only when both are released.
 */
#include "effects/video_background.h"

#include "core/scr_controller.h"
#include "effects/scr_parallax.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/video/video_component.h"

namespace zt {

using namespace platform;

scrVideoBackground* scrVideoBackground::instance() { return Registered<scrVideoBackground>::get(); }

void scrVideoBackground::awake() {
    Registered<scrVideoBackground>::set(this);
    video = gameObject()->getOrAddComponent<VideoPlayerComponent>();
    SpriteRenderer* r = gameObject()->getOrAddComponent<SpriteRenderer>();
    r->setSortingOrder(kSortingOrder);
    screen = r;
}

void scrVideoBackground::onDestroy() { Registered<scrVideoBackground>::clearIf(this); }

void scrVideoBackground::Pause() {
    heldByCall_ = true;
    applyHold();
}

void scrVideoBackground::Resume() {
    heldByCall_ = false;
    applyHold();
}

void scrVideoBackground::applyHold() {
    const bool hold = heldByCall_ || heldByGame_;
    VideoPlayerComponent* v = video.get();
    if (hold == paused_ || !v) {
        paused_ = hold;
        return;
    }
    paused_ = hold;
    if (hold && v->isPlaying()) v->pause();
    // Only a paused player is resumed, so releasing a hold does not start a video that was
    // stopped.
    if (!hold && v->player().isPaused()) v->play();
}

void scrVideoBackground::Stop() {
    // If the game is still paused, the next update() sees the difference and sets its hold again.
    heldByCall_ = heldByGame_ = paused_ = false;
    if (VideoPlayerComponent* v = video.get()) v->stop();
}

void scrVideoBackground::update() {
    // The video holds while the game is paused, whoever paused it.
    if (const bool game = scrController::State().paused; game != heldByGame_) {
        heldByGame_ = game;
        applyHold();
    }
}

void scrVideoBackground::lateUpdate() {
    VideoPlayerComponent* v = video.get();
    SpriteRenderer* r = screen.get();
    if (!v || !r) return;
    const auto& tex = v->targetTexture();
    // A new sprite is made only when the player's texture object changes, not for each frame of
    // video.
    if (tex && tex.get() != spriteTexture_) {
        sprite_ = Sprite::create(tex, 1);
        spriteTexture_ = tex.get();
        r->setSprite(sprite_);
    }
    fitToView();
}

// Covers the game camera's view, turning with it, whatever the clip's shape.
void scrVideoBackground::fitToView() {
    GameObject* camObj = scrParallax::GameCameraObject();
    Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!cam || !sprite_) return;
    const Vec2 size = sprite_->size();
    if (size.x <= 0 || size.y <= 0) return;
    const float H = 2 * cam->orthographicSize(), W = H * cam->aspect();
    // The larger ratio covers the view and lets the other side overflow. For a view of 16 by 10
    // and a sprite of 4 by 2 the ratios are 4 and 5; 5 gives 20 by 10.
    const float s = std::max(W / size.x, H / size.y);
    const Vec3 p = camObj->transform().position();
    transform().setPosition({p.x, p.y, 0});
    transform().setRotation(camObj->transform().rotation());
    transform().setLocalScale({s, s, 1});
}

}  // namespace zt
