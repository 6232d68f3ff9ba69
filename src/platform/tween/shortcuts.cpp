#include "platform/tween/shortcuts.h"

namespace zt::platform {
namespace tween {
namespace {
Tween keyed(Tween t, Transform& tr) { return t.setTarget(&tr); }
}  // namespace

Tween move(Transform& t, Vec3 end, float d) {
    Transform* p = &t;
    return keyed(to([p] { return p->position(); }, [p](Vec3 v) { p->setPosition(v); }, end, d), t);
}
Tween moveLocal(Transform& t, Vec3 end, float d) {
    Transform* p = &t;
    return keyed(to([p] { return p->localPosition(); }, [p](Vec3 v) { p->setLocalPosition(v); }, end, d), t);
}
Tween scale(Transform& t, Vec3 end, float d) {
    Transform* p = &t;
    return keyed(to([p] { return p->localScale(); }, [p](Vec3 v) { p->setLocalScale(v); }, end, d), t);
}
Tween scale(Transform& t, float end, float d) { return scale(t, Vec3{end, end, end}, d); }
Tween rotate(Transform& t, Vec3 endEuler, float d, RotateMode mode) {
    Transform* p = &t;
    return keyed(rotate([p] { return p->rotation(); }, [p](Quat q) { p->setRotation(q); }, endEuler, d, mode), t);
}
Tween rotateLocal(Transform& t, Vec3 endEuler, float d, RotateMode mode) {
    Transform* p = &t;
    return keyed(rotate([p] { return p->localRotation(); }, [p](Quat q) { p->setLocalRotation(q); }, endEuler,
                        d, mode),
                 t);
}

namespace {
// Euler angles read back wrapped to 0..360; a shake around them only needs the
// rotation to come out right, which Quat::euler gives for any angles.
std::function<Vec3()> eulerGetter(Transform* p) { return [p] { return p->localEulerAngles(); }; }
std::function<void(Vec3)> eulerSetter(Transform* p) { return [p](Vec3 v) { p->setLocalEulerAngles(v); }; }
std::function<Vec3()> posGetter(Transform* p) { return [p] { return p->localPosition(); }; }
std::function<void(Vec3)> posSetter(Transform* p) { return [p](Vec3 v) { p->setLocalPosition(v); }; }
std::function<Vec3()> scaleGetter(Transform* p) { return [p] { return p->localScale(); }; }
std::function<void(Vec3)> scaleSetter(Transform* p) { return [p](Vec3 v) { p->setLocalScale(v); }; }
}  // namespace

Tween shakePosition(Transform& t, float d, Vec3 s, int v, float r, bool f) {
    return keyed(shake(posGetter(&t), posSetter(&t), d, s, v, r, f), t);
}
Tween shakeRotation(Transform& t, float d, Vec3 s, int v, float r, bool f) {
    return keyed(shake(eulerGetter(&t), eulerSetter(&t), d, s, v, r, f), t);
}
Tween shakeScale(Transform& t, float d, Vec3 s, int v, float r, bool f) {
    return keyed(shake(scaleGetter(&t), scaleSetter(&t), d, s, v, r, f), t);
}
Tween punchPosition(Transform& t, Vec3 p, float d, int v, float e) {
    return keyed(punch(posGetter(&t), posSetter(&t), p, d, v, e), t);
}
Tween punchRotation(Transform& t, Vec3 p, float d, int v, float e) {
    return keyed(punch(eulerGetter(&t), eulerSetter(&t), p, d, v, e), t);
}
Tween punchScale(Transform& t, Vec3 p, float d, int v, float e) {
    return keyed(punch(scaleGetter(&t), scaleSetter(&t), p, d, v, e), t);
}

}  // namespace tween

Tween& TweenDescription::applyTo(Tween& t) const {
    if (!curve.empty()) t.setEase(curve);
    else t.setEase(ease);
    t.setDelay(delay).setLoops(loops, loopType).setUpdate(unscaled).setRelative(relative);
    return t;
}

Tween TweenDescription::make(std::function<Vec3()> g, std::function<void(Vec3)> s) const {
    Tween t = tween::to(std::move(g), std::move(s), endValue, duration);
    return applyTo(t);
}

Tween TweenDescription::make(std::function<float()> g, std::function<void(float)> s) const {
    Tween t = tween::to(std::move(g), std::move(s), endValue.x, duration);
    return applyTo(t);
}

Tween TweenDescription::makeRotation(Transform& tr, RotateMode mode) const {
    Tween t = relative ? tween::rotateLocal(tr, endValue, duration, RotateMode::LocalAxisAdd)
                       : tween::rotateLocal(tr, endValue, duration, mode);
    return applyTo(t);
}

void PathAnimation::build() {
    if (built_) return;
    built_ = true;
    Transform* tr = &transform();
    std::vector<Vec3> pts = waypoints;
    if (relative) {
        Vec3 base = tr->localPosition();
        for (Vec3& p : pts) p += base;
    }
    tween_ = tween::path([tr] { return tr->localPosition(); }, [tr](Vec3 v) { tr->setLocalPosition(v); },
                         std::move(pts), duration, pathType, closed);
    tween_.setTarget(this).setLink(gameObject()).setEase(ease).setDelay(delay).setLoops(loops, loopType)
        .setUpdate(unscaled).setAutoKill(false);
    if (!autoPlay) tween_.pause();
}

void PathAnimation::start() { build(); }

void PathAnimation::play() {
    build();
    if (tween_.isComplete()) tween_.restart();
    else tween_.play();
}
void PathAnimation::pause() { tween_.pause(); }
void PathAnimation::restart() {
    build();
    tween_.restart();
}
void PathAnimation::rewind() { tween_.rewind(); }
void PathAnimation::onDestroy() { tween_.kill(); }

}  // namespace zt::platform
