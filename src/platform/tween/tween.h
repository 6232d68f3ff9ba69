// The tween engine: values animated over time through a getter and a setter,
// with eases, delays, loops, sequences, shakes and punches, driven once per frame
// by the Tweens manager.
//
//   tween::to([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
//       .setEase(Ease::OutBack).setDelay(0.2f).setUpdate(true).setTarget(this);
//
// Factories return a Tween, a weak handle: once the tween is dead (completed,
// killed, or its linked object destroyed) every call on it does nothing.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_core.h"

namespace zt::platform {

class Transform;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<tween::detail::Core> c) : core_(std::move(c)) {}

    // --- settings: for a tween that has not started yet (a nested tween takes
    // them before it goes into its sequence).
    Tween& setEase(Ease e);
    Tween& setEase(Ease e, float overshootOrAmplitude);
    Tween& setEase(Ease e, float amplitude, float period);
    Tween& setEase(EaseFunction f);
    Tween& setEase(const Curve& c);
    Tween& setDelay(float seconds);
    // loops: 1 plays once, -1 for ever.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // true: driven by unscaled time, so it runs while the game's time scale is 0.
    Tween& setUpdate(bool independentOfTimeScale);
    Tween& setTimeScale(float s);
    // false: a finished tween stays (paused at its end) so it can be rewound or replayed.
    Tween& setAutoKill(bool on);
    // The end value is an offset from the start value.
    Tween& setRelative(bool on = true);
    // The duration is a speed in units per second (not inside sequences).
    Tween& setSpeedBased(bool on = true);
    Tween& setSnapping(bool on = true);
    // Plays from the given end value (or current + end when relative) to the current
    // value; the value jumps to that start at once.
    Tween& from(bool relative = false);
    // Opaque key for Tweens::kill(target) and the like.
    Tween& setTarget(const void* key);
    // The key, and the tween dies silently with the object.
    Tween& setTarget(const Object* obj);
    // The transform is the key; the tween dies with its object.
    Tween& setTarget(const Transform* t);
    // Dies silently with `obj`, the key unchanged.
    Tween& setLink(const Object* obj);

    Tween& onStart(std::function<void()> f);
    Tween& onPlay(std::function<void()> f);
    Tween& onPause(std::function<void()> f);
    Tween& onUpdate(std::function<void()> f);
    Tween& onStepComplete(std::function<void()> f);
    Tween& onComplete(std::function<void()> f);
    Tween& onKill(std::function<void()> f);
    Tween& onRewind(std::function<void()> f);

    // --- control (ignored on tweens nested in a sequence: drive the sequence)
    void pause();
    void play();
    void togglePause();
    void restart(bool includeDelay = true);
    void rewind(bool includeDelay = true);
    // Moves to `seconds` over all loops (delay excluded), without the callbacks on the
    // way; reaching the end completes it. Pauses unless `andPlay`.
    void goTo(float seconds, bool andPlay = false);
    // Jumps to the end; the last loop for endless tweens.
    void complete(bool withCallbacks = true);
    void kill(bool complete = false);

    // --- queries
    bool isActive() const;
    bool isPlaying() const;
    bool isComplete() const;
    bool hasStarted() const;
    bool isNested() const;
    float elapsed(bool includeLoops = true) const;
    float duration(bool includeLoops = true) const;  // -1 for endless with loops
    float elapsedPercentage(bool includeLoops = true) const;
    float delay() const;
    float elapsedDelay() const;
    int completedLoops() const;
    int loops() const;
    const void* target() const;
    explicit operator bool() const { return isActive(); }
    bool operator==(const Tween& o) const { return core() == o.core(); }

    tween::detail::Core* core() const;
    std::shared_ptr<tween::detail::Core> lock() const { return core_.lock(); }

protected:
    std::weak_ptr<tween::detail::Core> core_;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<tween::detail::Core> c) : Tween(std::move(c)) {}

    // Each returns *this; changes are ignored once the sequence has started.
    Sequence& append(const Tween& t);
    Sequence& prepend(const Tween& t);
    Sequence& insert(float atSeconds, const Tween& t);
    // At the start time of the tween added last.
    Sequence& join(const Tween& t);
    Sequence& appendInterval(float seconds);
    Sequence& prependInterval(float seconds);
    Sequence& appendCallback(std::function<void()> f);
    Sequence& insertCallback(float atSeconds, std::function<void()> f);

private:
    tween::detail::SequenceCore* seq() const;
};

enum class PathType { Linear, CatmullRom };
enum class RotateMode {
    Fast,           // the shortest way to the target rotation
    FastBeyond360,  // the Euler angles run numerically (a turn of 720 spins twice)
    WorldAxisAdd,   // the angles are added about the world axes
    LocalAxisAdd,   // the angles are added about the local axes
};

// Value types a tween can drive.
template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, double> ||
                                   std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
                                   std::is_same_v<T, Vec3> || std::is_same_v<T, Color>;

namespace tween {

namespace detail {
template <class T>
Tween makeTo(std::function<T()> g, std::function<void(T)> s, T end, float duration, bool blendable);
template <class T>
Tween makeFromTo(std::function<T()> g, std::function<void(T)> s, T start, T end, float duration);
template <class G> using ValueOf = std::decay_t<std::invoke_result_t<G&>>;
}  // namespace detail

// From the current value (read when the tween starts) to `end`.
template <class G, class S>
Tween to(G&& getter, S&& setter, detail::ValueOf<G> end, float duration) {
    using T = detail::ValueOf<G>;
    static_assert(kTweenable<T>, "tween::to: unsupported value type");
    return detail::makeTo<T>(std::function<T()>(std::forward<G>(getter)),
                             std::function<void(T)>(std::forward<S>(setter)), end, duration, false);
}
// A field tweened in place; tie it to its owner (setTarget/setLink) when it can die first.
template <class T>
Tween to(T* field, std::type_identity_t<T> end, float duration) {
    static_assert(kTweenable<T>, "tween::to: unsupported value type");
    return detail::makeTo<T>([field] { return *field; }, [field](T v) { *field = v; }, end, duration,
                             false);
}
// From `start` (set at the tween's first update) to `end`.
template <class G, class S>
Tween fromTo(G&& getter, S&& setter, detail::ValueOf<G> start, detail::ValueOf<G> end, float duration) {
    using T = detail::ValueOf<G>;
    static_assert(kTweenable<T>, "tween::fromTo: unsupported value type");
    return detail::makeFromTo<T>(std::function<T()>(std::forward<G>(getter)),
                                 std::function<void(T)>(std::forward<S>(setter)), start, end, duration);
}
// Adds its change to the value on every update instead of setting it, so several
// blendable tweens on one value add up.
template <class G, class S>
Tween blendableTo(G&& getter, S&& setter, detail::ValueOf<G> end, float duration) {
    using T = detail::ValueOf<G>;
    static_assert(kTweenable<T>, "tween::blendableTo: unsupported value type");
    return detail::makeTo<T>(std::function<T()>(std::forward<G>(getter)),
                             std::function<void(T)>(std::forward<S>(setter)), end, duration, true);
}
// A value from `start` to `end`, handed to `onValue` on every update.
Tween value(float start, float end, float duration, std::function<void(float)> onValue);
// The alpha of a colour, other channels left as they are at each update.
Tween fade(std::function<Color()> getter, std::function<void(Color)> setter, float alpha, float duration);

// Shakes a value around where it starts, and puts it back there at the end.
// vibrato: direction changes per second; randomness: degrees (0..180) a new
// direction may turn away from the reverse of the previous one.
Tween shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
            Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tween shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
            float strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
// Swings toward `punch` and back, `vibrato` times, settling on the start value;
// elasticity (0..1) is how far it swings back past the start.
Tween punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
            float duration, int vibrato = 10, float elasticity = 1);
// Along the waypoints (after the current value) at an even speed.
Tween path(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> waypoints,
           float duration, PathType type = PathType::Linear, bool closed = false);
// A rotation to Euler angles (degrees).
Tween rotate(std::function<Quat()> getter, std::function<void(Quat)> setter, Vec3 endEuler,
             float duration, RotateMode mode = RotateMode::Fast);

// `f` once, `delay` seconds from now (scaled or unscaled time).
Tween delayedCall(float delay, std::function<void()> f, bool unscaled = false);
Sequence sequence();

}  // namespace tween

// The one manager of every running tween, updated once per frame.
class Tweens {
public:
    static void update(float scaledDt, float unscaledDt);

    // Room reserved up front so that levels do not grow the lists while they play.
    static void setCapacity(int tweens, int sequences);
    static int capacity();
    static void setDefaultEase(Ease e);
    static Ease defaultEase();
    static void setDefaultAutoKill(bool on);
    // A global factor on every tween's time.
    static void setTimeScale(float s);
    static float timeScale();
    // Shakes draw their directions from this stream.
    static void setRandomSeed(uint64_t seed);

    // By target key; each returns how many tweens it touched.
    static int kill(const void* target, bool complete = false);
    static int complete(const void* target, bool withCallbacks = true);
    static int pause(const void* target);
    static int play(const void* target);
    static int restart(const void* target);
    static bool isTweening(const void* target, bool playingOnly = false);
    static std::vector<Tween> tweensOf(const void* target, bool playingOnly = false);

    static int killAll(bool complete = false);
    static int completeAll(bool withCallbacks = true);
    static int pauseAll();
    static int playAll();

    static int playingCount();  // top-level tweens playing now
    static int activeCount();   // top-level tweens alive (playing, paused or waiting)
    // Kills everything at once, without callbacks, and restores the defaults (tests).
    static void reset();
};

// Runs Tweens::update after each frame's updates with the frame's scaled and
// unscaled time. Idempotent; returns the frame hook's id.
int installTweenUpdates();

}  // namespace zt::platform
