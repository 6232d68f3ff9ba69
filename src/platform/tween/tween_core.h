// Internals of the tween engine: the timeline every tween shares (delay, loops,
// callbacks, completion) and the kinds that render a position onto a value.
// Game code uses tween.h; this header is for the engine's own files and tests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace zt::platform {

enum class LoopType { Restart, Yoyo, Incremental };

namespace tween::detail {

class SequenceCore;

// Which callbacks a move of the play head fires.
enum class Fire { None, CompletionOnly, All };

class Core : public std::enable_shared_from_this<Core> {
public:
    Core();
    virtual ~Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // --- settings
    float delay = 0;
    float duration = 0;  // one loop; for speed-based tweens the speed until start
    int loops = 1;       // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease;
    float easeA, easeB;
    EaseFunction easeFn;
    bool unscaled = false;
    bool autoKill = true;
    bool speedBased = false;
    float timeScale = 1;
    const void* target = nullptr;  // set through retarget(), which keeps the index by target
    std::weak_ptr<LifeToken> link;
    bool linked = false;
    bool isSequence = false;
    std::function<void()> onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill,
        onRewind;

    // --- state
    bool playing = true;
    bool started = false;
    bool killed = false;
    bool completed = false;
    SequenceCore* parent = nullptr;
    uint64_t serial = 0;   // registration order, the order of the top-level list
    bool indexed = false;  // listed by target (registered, not yet swept)
    size_t indexSlot = 0;  // its place in its target's list
    float delayElapsed = 0;
    double elapsed = 0;  // play head over all loops, delay excluded

    bool infinite() const { return loops < 0; }
    double totalDuration() const;  // infinity for endless loops
    int64_t loopOf(double e) const;
    int64_t completedLoops() const;
    bool linkDead() const { return linked && link.expired(); }
    bool delayDone() const { return delayElapsed >= delay; }
    float easeValue(float t) const { return evaluateEase(ease, t, easeA, easeB, &easeFn); }
    // Playing and not finished: what "is playing" means to callers.
    bool isPlaying() const { return !killed && playing && !completed && !parent; }

    // One frame for a top-level tween: delay, start, then the play head.
    void advance(float dt);
    // Moves the play head to `e` (clamped), rendering and firing as asked.
    void setElapsed(double e, Fire fire);
    void start(Fire fire);

    void pause();
    void play();
    void restart(bool includeDelay);
    void rewind(bool includeDelay);
    void goTo(double t, bool andPlay);
    void complete(bool withCallbacks);
    void kill(bool withCallbacks);
    // Completes with callbacks, then kills; from inside its own callbacks both wait
    // until the running step has ended.
    void completeAndKill();
    // Dies without a word (its linked object is gone).
    void killSilently();

    // Reads start values; called once, when the tween first starts.
    virtual void startup() {}
    // Shows loop `loop` at in-loop time `pos` (0..duration).
    virtual void render(int64_t loop, double pos, Fire fire) = 0;
    // The play head went back to the start (restart, rewind, go-to).
    virtual void rewound() {}
    virtual void killChildren() {}

protected:
    // Calls `f`; false when the tween died meanwhile and the caller must stop.
    bool fire(const std::function<void()>& f) {
        if (f) f();
        return !killed;
    }

private:
    void finishOperation();
    int busy_ = 0;
    int pendingComplete_ = 0;  // 1: without callbacks, 2: with
    bool pendingKill_ = false;
};

// A timeline of tweens and callbacks. Built before it starts; nested tweens are
// driven by it and no longer by the manager.
class SequenceCore : public Core {
public:
    struct Entry {
        std::shared_ptr<Core> core;       // a tween, or
        std::function<void()> callback;   // a callback at `start`
        double start = 0;
    };
    SequenceCore();

    bool insert(double at, const std::shared_ptr<Core>& c);
    bool append(const std::shared_ptr<Core>& c) { return insert(duration, c); }
    bool join(const std::shared_ptr<Core>& c) { return insert(lastStart_, c); }
    bool prepend(const std::shared_ptr<Core>& c);
    void appendInterval(double d);
    void prependInterval(double d);
    void insertCallback(double at, std::function<void()> f);
    const std::vector<Entry>& entries() const { return entries_; }

    void render(int64_t loop, double pos, Fire fire) override;
    void rewound() override;
    void killChildren() override;

private:
    bool acceptable(const std::shared_ptr<Core>& c) const;
    void place(Entry e);
    void shift(double d);
    void rewindChildren();
    std::vector<Entry> entries_;
    double lastStart_ = 0;
    int64_t lastLoop_ = -1;
    double lastP_ = -1;
};

// Settings the manager gives every new tween.
Ease defaultEase();
bool defaultAutoKill();
// Adds a new tween to the manager's list (it plays from the next update on).
void registerCore(const std::shared_ptr<Core>& c);
// Sets the tween's target key, keeping the manager's index by target true.
void retarget(Core& c, const void* target);
// The manager's seeded random stream, for shakes that must replay the same way.
uint64_t nextSeed();

// Value types a property tween can drive.
template <class T> struct Traits;

template <class T>
class PropertyCore : public Core {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    PropertyCore(Getter g, Setter s, T end, float dur);

    // Start and end are swapped: from `end` (or current + end) to the current value.
    void makeFrom(bool relative);
    void setStart(T v) { start_ = v; hasStart_ = true; }
    bool relative = false;
    bool blendable = false;
    bool snapping = false;

protected:
    void startup() override;
    void render(int64_t loop, double pos, Fire fire) override;

private:
    Getter get_;
    Setter set_;
    T start_{}, end_{};
    T last_{};
    bool hasStart_ = false;
};

// Position and scale shakes, punches: an offset wave around the start value.
struct WaveShape {
    bool punch = false;
    Vec3 strength;  // shake strength per axis, or the punch vector
    int vibrato = 10;
    float randomness = 90;  // degrees of direction change between shakes
    float elasticity = 1;   // punch: share of the swing back past the start
    bool fadeOut = true;
    bool snapping = false;
    uint64_t seed = 0;
};

}  // namespace tween::detail
}  // namespace zt::platform
