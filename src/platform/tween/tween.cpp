// Tween handles: every call goes through a weak reference, so a dead tween is a no-op.
#include "platform/tween/tween.h"

#include <limits>

#include "platform/core/gameobject.h"

namespace zt::platform {

using tween::detail::Core;
using tween::detail::SequenceCore;
using tween::detail::retarget;

namespace {
// Settings only take on a tween that has not started and is not yet nested.
template <class F>
void configure(const std::weak_ptr<Core>& w, F&& f) {
    // The lock keeps the core alive while f runs. Only killed cores are turned away here, so
    // setters that depend on the start or on nesting, such as setDelay and setLoops, test started
    // and parent themselves.
    if (auto c = w.lock())
        if (!c->killed) f(*c);
}
// Control only takes on a live top-level tween.
template <class F>
void control(const std::weak_ptr<Core>& w, F&& f) {
    // The shared reference lasts until f returns, so a core whose callback kills it is still valid
    // memory here. Nested cores are skipped because SequenceCore::render sets their position from
    // the sequence's own.
    if (auto c = w.lock())
        if (!c->killed && !c->parent) f(*c);
}
}  // namespace

// The pointer is borrowed: the shared reference ends with this call and does not keep the core
// alive. operator== compares these pointers, so two handles whose cores are gone compare equal.
Core* Tween::core() const {
    auto c = core_.lock();
    return c.get();
}

Tween& Tween::setEase(Ease e) {
    // Both parameters go back to their defaults so that values given for an earlier ease do not
    // carry over. The overloads below call this first and then overwrite what they were given.
    configure(core_, [&](Core& c) {
        c.ease = e == Ease::Unset ? Tweens::defaultEase() : e;
        EaseParams p = defaultEaseParams();
        c.easeA = p.a;
        c.easeB = p.b;
    });
    return *this;
}
Tween& Tween::setEase(Ease e, float a) {
    setEase(e);
    configure(core_, [&](Core& c) { c.easeA = a; });
    return *this;
}
Tween& Tween::setEase(Ease e, float a, float b) {
    setEase(e);
    configure(core_, [&](Core& c) { c.easeA = a; c.easeB = b; });
    return *this;
}
Tween& Tween::setEase(EaseFunction f) {
    // A later setEase(Ease) replaces the marker in ease but leaves the stored function in place.
    configure(core_, [&](Core& c) {
        c.ease = Ease::INTERNAL_Custom;
        c.easeFn = std::move(f);
    });
    return *this;
}
Tween& Tween::setEase(const Curve& curve) {
    // The lambda holds its own copy of the curve, so the caller's may go away.
    return setEase(EaseFunction([curve](float t) { return curve.evaluate(t); }));
}
Tween& Tween::setDelay(float s) {
    configure(core_, [&](Core& c) {
        // Negative and NaN delays fail the comparison and become 0. A nested tween is refused
        // because SequenceCore::insert has already turned its delay into a start time.
        if (!c.started && !c.parent) c.delay = s > 0 ? s : 0;
    });
    return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
    configure(core_, [&](Core& c) {
        if (c.started || c.parent) return;
        // Any negative count becomes -1 and 0 becomes 1, so -5 loops for ever and 0 plays once.
        // Nested tweens are refused because the sequence's length was worked out from the loop
        // count on insertion.
        c.loops = loops < 0 ? -1 : std::max(1, loops);
        c.loopType = type;
    });
    return *this;
}
Tween& Tween::setUpdate(bool independent) {
    configure(core_, [&](Core& c) { c.unscaled = independent; });
    return *this;
}
Tween& Tween::setTimeScale(float s) {
    // Zero holds the tween still, and negative or NaN factors become zero. The factor is applied
    // in advance(), which returns early for nested tweens.
    configure(core_, [&](Core& c) { c.timeScale = s > 0 ? s : 0; });
    return *this;
}
Tween& Tween::setAutoKill(bool on) {
    configure(core_, [&](Core& c) { c.autoKill = on; });
    return *this;
}

namespace {
template <class T>
bool withProperty(Core& c, auto&& f) {
    // The cast fails for a core of another value type, and the false result lets forProperty try
    // the next one.
    if (auto* p = dynamic_cast<tween::detail::PropertyCore<T>*>(&c)) {
        f(*p);
        return true;
    }
    return false;
}
template <class F>
void forProperty(Core& c, F&& f) {
    // The || chain stops at the first type that matches; a core that matches none is left
    // untouched. A new tweenable type has to be added here too, or the property setters would pass
    // over it.
    withProperty<float>(c, f) || withProperty<double>(c, f) || withProperty<int>(c, f) ||
        withProperty<Vec2>(c, f) || withProperty<Vec3>(c, f) || withProperty<Color>(c, f);
}
}  // namespace

Tween& Tween::setRelative(bool on) {
    configure(core_, [&](Core& c) {
        if (!c.started) forProperty(c, [&](auto& p) { p.relative = on; });
    });
    return *this;
}
Tween& Tween::setSpeedBased(bool on) {
    configure(core_, [&](Core& c) {
        // Refused once nested, as SequenceCore::insert clears the flag and takes the number as a
        // duration.
        if (!c.started && !c.parent) c.speedBased = on;
    });
    return *this;
}
Tween& Tween::setSnapping(bool on) {
    configure(core_, [&](Core& c) { forProperty(c, [&](auto& p) { p.snapping = on; }); });
    return *this;
}
Tween& Tween::from(bool relative) {
    configure(core_, [&](Core& c) { forProperty(c, [&](auto& p) { p.makeFrom(relative); }); });
    return *this;
}
Tween& Tween::setTarget(const void* key) {
    configure(core_, [&](Core& c) { retarget(c, key); });
    return *this;
}
Tween& Tween::setTarget(const Object* obj) {
    // The cast selects the const void* overload; without it this method would call itself without
    // end.
    setTarget(static_cast<const void*>(obj));
    return setLink(obj);
}
Tween& Tween::setTarget(const Transform* t) {
    setTarget(static_cast<const void*>(t));
    return setLink(t ? t->gameObject() : nullptr);
}
Tween& Tween::setLink(const Object* obj) {
    configure(core_, [&](Core& c) {
        // A null object leaves an earlier link in place rather than removing it.
        if (!obj) return;
        c.link = obj->lifeToken();
        c.linked = true;
    });
    return *this;
}

// The method and the Core field share one name, so a single argument serves both. Setting a
// callback replaces the earlier one; callbacks do not add up.
#define ZT_TWEEN_CALLBACK(name)                                        \
    Tween& Tween::name(std::function<void()> f) {                      \
        configure(core_, [&](Core& c) { c.name = std::move(f); });     \
        return *this;                                                  \
    }
ZT_TWEEN_CALLBACK(onStart)
ZT_TWEEN_CALLBACK(onPlay)
ZT_TWEEN_CALLBACK(onPause)
ZT_TWEEN_CALLBACK(onUpdate)
ZT_TWEEN_CALLBACK(onStepComplete)
ZT_TWEEN_CALLBACK(onComplete)
ZT_TWEEN_CALLBACK(onKill)
ZT_TWEEN_CALLBACK(onRewind)
#undef ZT_TWEEN_CALLBACK

void Tween::pause() { control(core_, [](Core& c) { c.pause(); }); }
void Tween::play() { control(core_, [](Core& c) { c.play(); }); }
void Tween::togglePause() {
    // A finished tween kept by setAutoKill(false) stays stopped, because Core::play() refuses
    // completed tweens.
    control(core_, [](Core& c) { c.playing ? c.pause() : c.play(); });
}
void Tween::restart(bool includeDelay) { control(core_, [&](Core& c) { c.restart(includeDelay); }); }
void Tween::rewind(bool includeDelay) { control(core_, [&](Core& c) { c.rewind(includeDelay); }); }
void Tween::goTo(float s, bool andPlay) { control(core_, [&](Core& c) { c.goTo(s, andPlay); }); }
void Tween::complete(bool withCallbacks) {
    control(core_, [&](Core& c) { c.complete(withCallbacks); });
}
void Tween::kill(bool complete) {
    control(core_, [&](Core& c) {
        // completeAndKill() waits for the end of a running update, while a plain kill takes effect
        // at once, even from inside a callback.
        if (complete) c.completeAndKill();
        else c.kill(true);
    });
}

bool Tween::isActive() const {
    auto c = core_.lock();
    // A dead linked object counts at once, before the next update has marked the core as killed.
    return c && !c->killed && !c->linkDead();
}
bool Tween::isPlaying() const {
    auto c = core_.lock();
    return c && c->isPlaying() && !c->linkDead();
}
bool Tween::isComplete() const {
    auto c = core_.lock();
    return c && c->completed;
}
bool Tween::hasStarted() const {
    auto c = core_.lock();
    return c && c->started;
}
bool Tween::isNested() const {
    auto c = core_.lock();
    return c && c->parent;
}
float Tween::elapsed(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    if (includeLoops || c->duration <= 0) return float(c->elapsed);
    // With a duration of 2 and 3 loops, 5 seconds elapsed gives loop 2 and 1 second within it. At
    // 6 loopOf still answers 2, so the finished tween reports 2 and not 0.
    double inLoop = c->elapsed - double(c->loopOf(c->elapsed)) * double(c->duration);
    return float(inLoop);
}
float Tween::duration(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    return c->infinite() ? -1.0f : float(c->totalDuration());
}
float Tween::elapsedPercentage(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    // Endless tweens have no total to divide by, so they fall through to the share of the current
    // loop. A length of zero gives 0 or 1 according to completed.
    if (includeLoops && !c->infinite()) {
        double tot = c->totalDuration();
        return tot > 0 ? float(c->elapsed / tot) : (c->completed ? 1.0f : 0.0f);
    }
    if (c->duration <= 0) return c->completed ? 1.0f : 0.0f;
    return elapsed(false) / c->duration;
}
float Tween::delay() const {
    auto c = core_.lock();
    return c ? c->delay : 0;
}
float Tween::elapsedDelay() const {
    auto c = core_.lock();
    return c ? c->delayElapsed : 0;
}
int Tween::completedLoops() const {
    auto c = core_.lock();
    // The core counts in 64 bits, so the count is capped before it is narrowed.
    return c ? int(std::min<int64_t>(c->completedLoops(), std::numeric_limits<int>::max())) : 0;
}
int Tween::loops() const {
    auto c = core_.lock();
    return c ? c->loops : 0;
}
const void* Tween::target() const {
    auto c = core_.lock();
    return c ? c->target : nullptr;
}

// --- sequences

SequenceCore* Sequence::seq() const {
    auto c = core_.lock();
    // The cast is unchecked: a Sequence handle must be built around a SequenceCore, as sequence()
    // does.
    return c && !c->killed ? static_cast<SequenceCore*>(c.get()) : nullptr;
}
Sequence& Sequence::append(const Tween& t) {
    if (auto* s = seq()) s->append(t.lock());
    return *this;
}
Sequence& Sequence::prepend(const Tween& t) {
    // An expired handle locks to null, which acceptable() refuses.
    if (auto* s = seq()) s->prepend(t.lock());
    return *this;
}
Sequence& Sequence::insert(float at, const Tween& t) {
    if (auto* s = seq()) s->insert(at, t.lock());
    return *this;
}
Sequence& Sequence::join(const Tween& t) {
    if (auto* s = seq()) s->join(t.lock());
    return *this;
}
Sequence& Sequence::appendInterval(float d) {
    if (auto* s = seq()) s->appendInterval(d);
    return *this;
}
Sequence& Sequence::prependInterval(float d) {
    if (auto* s = seq()) s->prependInterval(d);
    return *this;
}
Sequence& Sequence::appendCallback(std::function<void()> f) {
    // Placed at the present end, so the length does not change. Callbacks at the same time keep
    // the order they were added in.
    if (auto* s = seq()) s->insertCallback(s->duration, std::move(f));
    return *this;
}
Sequence& Sequence::insertCallback(float at, std::function<void()> f) {
    if (auto* s = seq()) s->insertCallback(at, std::move(f));
    return *this;
}

// --- factories

namespace tween {
namespace detail {

template <class T>
Tween makeTo(std::function<T()> g, std::function<void(T)> s, T end, float duration, bool blendable) {
    auto c = std::make_shared<PropertyCore<T>>(std::move(g), std::move(s), end, duration);
    c->blendable = blendable;
    // The returned handle is weak, so registerCore must take hold of the core before c goes out of
    // scope, or the Tween would come back dead.
    registerCore(c);
    return Tween(c);
}
template <class T>
Tween makeFromTo(std::function<T()> g, std::function<void(T)> s, T start, T end, float duration) {
    auto c = std::make_shared<PropertyCore<T>>(std::move(g), std::move(s), end, duration);
    c->setStart(start);
    registerCore(c);
    return Tween(c);
}

// The templates are declared in the header but defined only here, so each type allowed by
// kTweenable needs an instantiation below or its callers will not link.
#define ZT_TWEEN_TYPE(T)                                                                          \
    template Tween makeTo<T>(std::function<T()>, std::function<void(T)>, T, float, bool);        \
    template Tween makeFromTo<T>(std::function<T()>, std::function<void(T)>, T, T, float);
ZT_TWEEN_TYPE(float)
ZT_TWEEN_TYPE(double)
ZT_TWEEN_TYPE(int)
ZT_TWEEN_TYPE(Vec2)
ZT_TWEEN_TYPE(Vec3)
ZT_TWEEN_TYPE(Color)
#undef ZT_TWEEN_TYPE

}  // namespace detail

Tween value(float start, float end, float duration, std::function<void(float)> onValue) {
    // Getter and setter share this one float, so the getter reads back the last value written,
    // beginning with start.
    auto sink = std::make_shared<float>(start);
    return detail::makeFromTo<float>(
        [sink] { return *sink; },
        [sink, f = std::move(onValue)](float v) {
            *sink = v;
            if (f) f(v);
        },
        start, end, duration);
}

Tween fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration) {
    std::function<float()> g = [getter] { return getter ? getter().a : 0.0f; };
    std::function<void(float)> s = [getter, setter](float a) {
        if (!setter) return;
        // The colour is read again on each write, so changes made to the other channels while the
        // fade runs are kept.
        Color c = getter ? getter() : Color{};
        c.a = a;
        setter(c);
    };
    return detail::makeTo<float>(std::move(g), std::move(s), alpha, duration, false);
}

Tween delayedCall(float delay, std::function<void()> f, bool unscaled) {
    // A tween of zero length: once the delay is used up, the first setElapsed() already stands at
    // the end and fires onComplete. Killing the handle earlier cancels the call, and setting
    // onComplete on it replaces f.
    auto c = std::make_shared<detail::PropertyCore<float>>(nullptr, nullptr, 0.0f, 0.0f);
    c->delay = delay > 0 ? delay : 0;
    c->unscaled = unscaled;
    c->ease = Ease::Linear;
    c->onComplete = std::move(f);
    detail::registerCore(c);
    return Tween(c);
}

Sequence sequence() {
    auto c = std::make_shared<detail::SequenceCore>();
    detail::registerCore(c);
    return Sequence(c);
}

}  // namespace tween
}  // namespace zt::platform
