/*
 * Moves the gem floors of the map and steers the camera along with them. A ride starts with
 * startRide, which marks the floor as moving and turns its collider off, and ResetPos undoes both.
 * Rides to and from the extra island end in arrive, which makes the stopping place the new home;
 * xtraState then tells Hop2Xtra which way to go next. The camera is only told its state and
 * targets here.
 */
#include "menus/map_props_moving_floor.h"

#include "core/scr_camera.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"

namespace zt {

using namespace platform;

namespace {

const char* animationId(bool down) { return down ? "MoveGemDown" : "MoveGemUp"; }

// A move of the object's world (or local) position, dying with it.
Tween moveTo(Transform* t, Vec3 to, float seconds, Ease ease, bool local = false) {
    auto get = [t, local] { return local ? t->localPosition() : t->position(); };
    auto set = [t, local](Vec3 v) { local ? t->setLocalPosition(v) : t->setPosition(v); };
    return tween::to(get, set, to, seconds).setEase(ease).setTarget(t);
}

void setCameraFlag() {
    if (scrCamera* c = scrCamera::instance()) c->isMoveTweening = true;
}

}  // namespace

void scrGemAnimation::awake() { localFrom_ = transform().localPosition(); }

// The old ride is stopped and the object put back at its starting point before the new tween
// begins, so a restart halfway still covers the full path.
void scrGemAnimation::Restart() {
    ride_.kill();
    transform().setLocalPosition(localFrom_);
    ride_ = moveTo(&transform(), localTo, duration, ease, true);
}

void scrMenuMovingFloor::awake() {
    originalPos = transform().position();
    coll = gameObject()->getComponent<Collider2D>();
    if (gameObject()->name() == "MovingGem_Bottom") {
        gameObject()->setActive(false);
    } else if (gameObject()->name() == "MovingGem_Hop") {
        // This gem starts unseen and without collision; XtraPop turns it white again and enables
        // the collider once it has risen.
        setCollider(false);
        if (auto* s = gameObject()->getComponent<SpriteRenderer>()) s->setColor(s->color().withAlpha(0));
    }
}

void scrMenuMovingFloor::onDestroy() {
    ride_.kill();
    pop_.kill();
}

void scrMenuMovingFloor::setCollider(bool on) {
    if (Collider2D* c = coll.get()) c->setEnabled(on);
}

void scrMenuMovingFloor::ResetPos() {
    transform().setPosition(originalPos);
    moving = false;
    setCollider(true);
}

// The end of a ride between the front and the extra island: the floor rests
// where it stopped.
void scrMenuMovingFloor::arrive(int state) {
    // The home must be updated before ResetPos, which moves the floor to originalPos and would
    // otherwise throw it back to where the ride began.
    originalPos = transform().position();
    ResetPos();
    xtraState = state;
}

void scrMenuMovingFloor::startRide() {
    moving = true;
    setCollider(false);
}

void scrMenuMovingFloor::RunAnimationGlobal(bool down) {
    if (!gameObject()->activeInHierarchy()) return;
    // Restarts matching animations across the scene, where RunAnimation restarts only those on
    // this object. Neither waits for them to end, so it takes a ResetPos to clear moving and turn
    // the collider back on.
    for (scrGemAnimation* a : GameObject::findObjectsOfType<scrGemAnimation>())
        if (a->id == animationId(down)) a->Restart();
    startRide();
    setCameraFlag();
}

void scrMenuMovingFloor::RunAnimation(bool down) {
    if (!gameObject()->activeInHierarchy()) return;
    for (scrGemAnimation* a : gameObject()->getComponents<scrGemAnimation>())
        if (a->id == animationId(down)) a->Restart();
    startRide();
    setCameraFlag();
}

void scrMenuMovingFloor::XtraPop(bool popIn) {
    if (!gameObject()->activeInHierarchy()) return;
    // Popping in and out share pop_, so a reversal stops the earlier move. xtraHidden is the
    // second guard: the collider comes on only if the gem is still meant to be out when the rise
    // completes.
    pop_.kill();
    if (!popIn) {
        pop_ = moveTo(&transform(), originalPos, 0.5f, Ease::OutSine);
        xtraHidden = true;
        return;
    }
    auto* own = gameObject()->getComponent<SpriteRenderer>();
    // The children include inactive ones, so parts switched on later are white as well.
    if (own && !(own->color() == Color::white()))
        for (SpriteRenderer* s : gameObject()->getComponentsInChildren<SpriteRenderer>(true)) s->setColor(Color::white());
    xtraHidden = false;
    Handle<scrMenuMovingFloor> self(this);
    pop_ = moveTo(&transform(), originalPos + Vec3{0, 1, 0}, 0.5f, Ease::OutSine).onComplete([self] {
        if (scrMenuMovingFloor* m = self.get(); m && !m->xtraHidden) m->setCollider(true);
    });
}

void scrMenuMovingFloor::Hop() {
    if (!gameObject()->activeInHierarchy()) return;
    if (Persistence::GetUnlockedXF()) {
        Hop2Xtra();
        return;
    }
    // The island is still locked: the gem leaps and settles a step up, and
    // stays there until the scene puts it back.
    startRide();
    ride_.kill();
    // Up 4 units in 0.35 s, a pause of 0.2 s, then down to 1 unit above home in 0.35 s: 0.9 s in
    // all. originalPos is unchanged, so ResetPos brings the gem fully down.
    ride_ = tween::sequence();
    ride_.append(moveTo(&transform(), originalPos + Vec3{0, 4, 0}, 0.35f, Ease::OutQuad))
        .appendInterval(0.2f)
        .append(moveTo(&transform(), originalPos + Vec3{0, 1, 0}, 0.35f, Ease::InQuad))
        .setTarget(static_cast<const Object*>(this));
}

void scrMenuMovingFloor::Hop2Xtra() {
    if (!gameObject()->activeInHierarchy()) return;
    if (xtraState == 1) {
        Xtra2Front();
        return;
    }
    Log::info("hop2xtra");
    // Hop comes here only with XF already unlocked; this covers a direct call.
    if (!Persistence::GetUnlockedXF()) Persistence::SetUnlockedXF(true);
    startRide();
    scrCamera* cam = scrCamera::instance();
    if (cam) {
        cam->isMoveTweening = true;
        cam->positionState = scrCamera::gemToXtra;
    }
    Handle<scrMenuMovingFloor> self(this);
    Transform* t = &transform();
    ride_.kill();
    ride_ = tween::sequence();
    ride_.append(moveTo(t, {xtraIslandEntrance.x, xtraIslandEntrance.y, 0}, 1.0f, Ease::InOutSine).onUpdate([t] {
             // The view rides with the gem.
             if (scrCamera* c = scrCamera::instance()) {
                 const Vec3 p = t->position();
                 c->topos = {p.x, p.y, c->topos.z};
             }
         }))
        .appendInterval(0.1f)
        .appendCallback([self] {
            scrMenuMovingFloor* m = self.get();
            if (!m) return;
            m->arrive(1);
            if (scrCamera* c = scrCamera::instance()) {
                c->positionState = scrCamera::moveToXtra;
                // The camera's next move starts from where following the gem has left it, with its
                // timer at zero, so the view doesn't jump back.
                c->frompos = c->transform().localPosition();
                c->timer = 0;
            }
        })
        .setTarget(static_cast<const Object*>(this));
}

void scrMenuMovingFloor::Xtra2Front() {
    Log::info("xtra2front");
    startRide();
    if (scrCamera* cam = scrCamera::instance()) {
        cam->isMoveTweening = true;
        cam->positionState = 0;
        cam->topos = {0, 0, cam->topos.z};
    }
    Handle<scrMenuMovingFloor> self(this);
    ride_.kill();
    ride_ = tween::sequence();
    // This goal is a local position, while the outward ride uses a world one. arrive then stores
    // the world position reached, and state 0 makes the next Hop2Xtra go out again.
    ride_.append(moveTo(&transform(), {entranceToXtraIsland.x, entranceToXtraIsland.y, 0}, 0.8f, Ease::OutQuad, true))
        .appendInterval(0.1f)
        .appendCallback([self] {
            if (scrMenuMovingFloor* m = self.get()) m->arrive(0);
        })
        .setTarget(static_cast<const Object*>(this));
}

void scrMenuMovingFloor::MoveCamera(bool down) {
    // Sets only the state. scrFlavourText reads moveToDLC as well, to put its text at the top of
    // the screen.
    if (scrCamera* c = scrCamera::instance()) c->positionState = down ? scrCamera::moveToDLC : scrCamera::moveToLevels;
}

void scrMenuMovingFloor::MoveCameraX(bool down) {
    if (scrCamera* c = scrCamera::instance()) c->positionState = down ? scrCamera::moveToXtra : scrCamera::moveToOrigin;
}

}  // namespace zt
