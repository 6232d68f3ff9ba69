// The moving floors (gems) of a world map: floors that ride with the planet
// on them between areas of the map. While one rides, its object tagged
// "MovingFloor" moves and the play controller carries the planet along.
#pragma once
#include <string>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Collider2D;
}

namespace zt {

// A ride set in the scene: restarted by the moving floors by its id
// ("MoveGemDown" or "MoveGemUp"), it moves its object from where it rests to
// `localTo` over `duration`.
class scrGemAnimation : public QorBase {
public:
    std::string id;
    platform::Vec3 localTo;
    float duration = 1;
    platform::Ease ease = platform::Ease::InOutSine;
    void awake() override;
    void Restart();

private:
    platform::Vec3 localFrom_;
    platform::Tween ride_;
};

class scrMenuMovingFloor : public QorBase {
public:
    bool moving = false;
    int xtraState = 0;  // 0 at the front, 1 on the extra island
    bool xtraHidden = false;
    platform::Vec3 originalPos;
    platform::Handle<platform::Collider2D> coll;
    platform::Vec2 xtraIslandEntrance{-9, 10};
    platform::Vec2 entranceToXtraIsland{0, 3};

    void awake() override;
    void onDestroy() override;

    void ResetPos();
    void RunAnimationGlobal(bool down);
    void RunAnimation(bool down);
    void XtraPop(bool popIn);
    void Hop();
    void Hop2Xtra();
    void Xtra2Front();
    void MoveCamera(bool down);
    void MoveCameraX(bool down);

private:
    void setCollider(bool on);
    void startRide();
    void arrive(int state);
    platform::Sequence ride_;
    platform::Tween pop_;
};

}  // namespace zt
