// Tweens of scene objects: transform moves, rotations, scales, shakes and punches
// (each keyed by the transform and dying with its object), a tween description
// that scenes place on components, and a component that plays a path.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/gameobject.h"
#include "platform/tween/tween.h"

namespace zt::platform {

namespace tween {

Tween move(Transform& t, Vec3 end, float duration);
Tween moveLocal(Transform& t, Vec3 end, float duration);
Tween scale(Transform& t, Vec3 end, float duration);
Tween scale(Transform& t, float end, float duration);
Tween rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween rotateLocal(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);

// Local position, local Euler angles (degrees) or local scale around where they start.
Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween shakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween shakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);
Tween punchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween punchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween punchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace tween

// A tween as a scene describes it; the component that owns it makes the tween.
struct TweenDescription {
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    Curve curve;  // used instead of `ease` when it has keys
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Vec3 endValue;
    bool relative = false;
    bool unscaled = false;

    // Applies the shared settings to a tween made elsewhere.
    Tween& applyTo(Tween& t) const;
    Tween make(std::function<Vec3()> getter, std::function<void(Vec3)> setter) const;
    Tween make(std::function<float()> getter, std::function<void(float)> setter) const;  // endValue.x
    // The transform's local rotation to `endValue` (Euler degrees).
    Tween makeRotation(Transform& t, RotateMode mode = RotateMode::FastBeyond360) const;
};

// Moves its object's local position along waypoints; played and paused by effects.
class PathAnimation : public Component {
public:
    std::vector<Vec3> waypoints;
    bool relative = false;  // waypoints are offsets from the start position
    float duration = 1;
    float delay = 0;
    PathType pathType = PathType::Linear;
    bool closed = false;
    Ease ease = Ease::Linear;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool unscaled = false;

    void play();
    void pause();
    void restart();
    void rewind();
    bool isPlaying() const { return tween_.isPlaying(); }
    Tween tween() const { return tween_; }

    void start() override;
    void onDestroy() override;

private:
    void build();
    Tween tween_;
    bool built_ = false;
};

}  // namespace zt::platform
