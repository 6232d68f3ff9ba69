/*
 * Moves tweens along their play head and decides when values are shown, callbacks run and tweens
 * end. Frame time enters at advance(), which uses up the delay and passes the rest to
 * setElapsed(); that splits the step into loops, calls render() and fires the callbacks. A
 * sequence is itself a core, whose render() turns its position into each child's local time and
 * calls the child's setElapsed(). Callbacks may kill or complete the tween that runs them, so
 * killed is tested again after them, and busy_ holds back a completion until the step is over.
 */
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace zt::platform::tween::detail {
namespace {
// A huge frame over a tiny endless loop would otherwise spin here: past this many
// loops in one step only the last ones are shown and reported.
constexpr int64_t kMaxLoopSteps = 64;

// The room a child takes in a sequence, delay included: a delay of 0.5 and 3 loops of 1 make 3.5.
// Endless loops count as one because insert() cuts them to one.
double lengthOf(const Core& c) {
    int l = c.loops < 0 ? 1 : std::max(1, c.loops);
    return double(c.delay) + double(c.duration) * l;
}
}  // namespace

Core::Core() {
    ease = defaultEase();
    EaseParams p = defaultEaseParams();
    easeA = p.a;
    easeB = p.b;
    autoKill = defaultAutoKill();
}

double Core::totalDuration() const {
    if (infinite()) return std::numeric_limits<double>::infinity();
    return double(duration) * std::max(1, loops);
}

int64_t Core::loopOf(double e) const {
    if (duration <= 0) return 0;
    double l = std::floor(e / double(duration));
    if (l < 0) l = 0;
    // The end belongs to the last loop, not to a new one: with a duration of 2 and 3 loops, 6
    // gives index 2. The cap below keeps the conversion to int64_t in range.
    if (!infinite()) l = std::min(l, double(std::max(1, loops) - 1));
    return int64_t(std::min(l, 9e15));
}

int64_t Core::completedLoops() const {
    if (duration <= 0) return completed ? std::max(1, loops) : 0;
    double l = std::floor(elapsed / double(duration));
    // Unlike loopOf, this may reach the full count: 3 in the same example.
    if (!infinite()) l = std::min(l, double(std::max(1, loops)));
    return int64_t(std::min(l, 9e15));
}

void Core::start(Fire f) {
    started = true;
    startup();
    if (f == Fire::All) {
        if (!fire(onStart)) return;
        fire(onPlay);
    }
}

void Core::advance(float dt) {
    if (killed || !playing || completed || parent) return;
    if (linkDead()) { killSilently(); return; }
    double step = double(dt) * double(timeScale);
    // Negative and NaN steps become 0. A zero step still goes on to setElapsed(), so onUpdate
    // keeps firing.
    if (!(step > 0)) step = 0;
    step = std::min(step, 1e7);  // keeps the play head finite whatever the clock says
    if (!delayDone()) {
        // Time left over from the delay moves the play head in the same frame: with a delay of
        // 0.5, 0.4 of it spent and a step of 0.3, the tween starts 0.2 in.
        double d = double(delayElapsed) + step;
        if (d < double(delay)) { delayElapsed = float(d); return; }
        step = d - double(delay);
        delayElapsed = delay;
    }
    setElapsed(elapsed + step, Fire::All);
}

void Core::setElapsed(double e, Fire f) {
    if (killed) return;
    if (linkDead()) { killSilently(); return; }
    // While this is above zero, complete() and completeAndKill() only note the request. It is a
    // counter because a callback may call goTo() and enter here again.
    ++busy_;
    bool ok = true;
    if (!started) {
        start(f);
        ok = !killed;
    }
    if (ok) {
        double total = totalDuration();
        if (!(e > 0)) e = 0;
        if (!infinite() && e > total) e = total;
        if (e < total) completed = false;
        int64_t oldLoop = loopOf(elapsed), newLoop = loopOf(e);
        if (e > elapsed && newLoop > oldLoop && duration > 0) {
            // Each loop passed is shown at its end before the new one begins. Going from 0.5 to
            // 3.2 with a duration of 1 renders loops 0, 1 and 2 in full, then loop 3 at 0.2. A
            // jump from loop 0 to loop 1000 starts at 936.
            for (int64_t l = std::max(oldLoop, newLoop - kMaxLoopSteps); l < newLoop && ok; ++l) {
                render(l, duration, f);
                ok = !killed;
                if (ok && f == Fire::All) ok = fire(onStepComplete);
            }
        }
        if (ok) {
            elapsed = e;
            double pos = duration > 0 ? e - double(newLoop) * double(duration) : 0;
            render(newLoop, std::clamp(pos, 0.0, double(duration)), f);
            ok = !killed;
            if (ok && f == Fire::All) ok = fire(onUpdate);
        }
        // The last loop's onStepComplete fires here, since the catch-up above stops short of
        // newLoop. completed is set first so that callbacks see it. A nested tween stays alive at
        // its end so that its sequence can rewind it.
        if (ok && !infinite() && e >= total && !completed) {
            completed = true;
            if (f == Fire::All) ok = fire(onStepComplete);
            if (ok && f != Fire::None) ok = fire(onComplete);
            if (ok && !parent) {
                if (autoKill) kill(f != Fire::None);
                else playing = false;
            }
        }
    }
    --busy_;
    finishOperation();
}

void Core::finishOperation() {
    // Only the outermost step carries out requests. Completion goes before the kill so that
    // onComplete runs ahead of onKill, and each flag is cleared first because complete() leads
    // back here.
    if (busy_ > 0 || killed) return;
    if (pendingComplete_) {
        bool withCallbacks = pendingComplete_ == 2;
        pendingComplete_ = 0;
        complete(withCallbacks);
    }
    if (pendingKill_ && !killed) {
        pendingKill_ = false;
        kill(true);
    }
}

void Core::pause() {
    if (killed || !playing) return;
    playing = false;
    fire(onPause);
}

void Core::play() {
    // A completed tween needs restart(), rewind() or goTo() before it can play. Before the start,
    // onPlay is left to start(), so it does not fire twice.
    if (killed || playing || completed) return;
    playing = true;
    if (started) fire(onPlay);
}

void Core::restart(bool includeDelay) {
    if (killed) return;
    completed = false;
    playing = true;
    // Skipping the delay means marking it as already spent.
    delayElapsed = includeDelay ? 0 : delay;
    if (started) {
        setElapsed(0, Fire::None);
        if (killed) return;
        rewound();
    }
}

void Core::rewind(bool includeDelay) {
    if (killed) return;
    restart(includeDelay);
    if (killed) return;
    playing = false;
    fire(onRewind);
}

void Core::goTo(double t, bool andPlay) {
    if (killed) return;
    delayElapsed = delay;
    if (!started) start(Fire::None);
    if (killed) return;
    setElapsed(t, Fire::CompletionOnly);
    if (killed) return;
    if (!(t > 0)) rewound();
    // Set last, so that reaching the end wins over andPlay.
    playing = andPlay && !completed;
}

void Core::complete(bool withCallbacks) {
    if (killed || completed) return;
    if (busy_ > 0) {
        // 2 asks for callbacks and 1 for silence; max lets a request with callbacks win over a
        // silent one.
        pendingComplete_ = std::max(pendingComplete_, withCallbacks ? 2 : 1);
        return;
    }
    Fire f = withCallbacks ? Fire::All : Fire::None;
    delayElapsed = delay;
    if (!started) {
        // Raised so that a complete() called from onStart is noted rather than run inside this
        // one.
        ++busy_;
        start(f);
        --busy_;
        if (killed) return;
    }
    if (!infinite()) {
        setElapsed(totalDuration(), f);
        return;
    }
    // Endless loops complete at the end of the loop they are in.
    setElapsed(double(completedLoops() + 1) * double(duration), f);
    // setElapsed() does not mark endless tweens as completed, so the ending steps are done here.
    if (killed) return;
    completed = true;
    if (withCallbacks && !fire(onComplete)) return;
    if (!parent) {
        if (autoKill) kill(withCallbacks);
        else playing = false;
    }
}

void Core::kill(bool withCallbacks) {
    if (killed) return;
    // Set before onKill runs, so a kill() from inside that callback returns at once. Children die
    // without their own onKill.
    killed = true;
    playing = false;
    killChildren();
    if (withCallbacks && onKill) onKill();
}

void Core::completeAndKill() {
    if (killed) return;
    if (busy_ > 0) {
        pendingComplete_ = 2;
        pendingKill_ = true;
        return;
    }
    // With autoKill on, the completion has already killed the core and the next call does nothing,
    // so onKill runs once.
    complete(true);
    kill(true);
}

void Core::killSilently() {
    if (killed) return;
    killed = true;
    playing = false;
    killChildren();
}

// --- sequences

SequenceCore::SequenceCore() {
    isSequence = true;
    // Replaces the default ease set by Core(), which would otherwise warp the timing of the
    // children.
    ease = Ease::Linear;
}

bool SequenceCore::acceptable(const std::shared_ptr<Core>& c) const {
    if (!c || c.get() == this || c->killed) return false;
    if (started) {
        Log::warning("tween: a sequence cannot change once it has started");
        return false;
    }
    if (c->parent || c->started) {
        Log::warning("tween: only new, free tweens can be nested in a sequence");
        return false;
    }
    return true;
}

void SequenceCore::place(Entry e) {
    // upper_bound puts a new entry after those with the same start, so equal times run in the
    // order they were added.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e.start,
                               [](double s, const Entry& x) { return s < x.start; });
    entries_.insert(it, std::move(e));
}

bool SequenceCore::insert(double at, const std::shared_ptr<Core>& c) {
    if (!acceptable(c)) return false;
    if (!(at > 0)) at = 0;
    if (c->infinite()) {
        Log::warning("tween: endless loops inside a sequence play once");
        c->loops = 1;
    }
    if (c->speedBased) {
        Log::warning("tween: speed-based tweens inside a sequence use their speed as a duration");
        c->speedBased = false;
    }
    // The delay becomes part of the start time: at 1 with a delay of 0.5 and a length of 2, the
    // child runs from 1.5 to 3.5. lastStart_ keeps the 1, from before the delay.
    double start = at + double(c->delay);
    c->delay = 0;
    c->delayElapsed = 0;
    c->parent = this;
    c->playing = true;
    lastStart_ = at;
    double end = start + c->totalDuration();
    place({c, {}, start});
    duration = float(std::max(double(duration), end));
    return true;
}

void SequenceCore::shift(double d) {
    for (Entry& e : entries_) e.start += d;
    duration = float(double(duration) + d);
}

bool SequenceCore::prepend(const std::shared_ptr<Core>& c) {
    if (!acceptable(c)) return false;
    // Checked before shifting, so that a refused tween leaves the sequence unchanged.
    shift(lengthOf(*c));
    return insert(0, c);
}

void SequenceCore::appendInterval(double d) {
    if (started || !(d > 0)) return;
    // No entry is stored; the gap exists only as added length.
    duration = float(double(duration) + d);
}

void SequenceCore::prependInterval(double d) {
    if (started || !(d > 0)) return;
    shift(d);
}

void SequenceCore::insertCallback(double at, std::function<void()> f) {
    if (started || !f) return;
    if (!(at > 0)) at = 0;
    // The null core is what tells render() that this entry is a callback.
    place({nullptr, std::move(f), at});
    duration = float(std::max(double(duration), at));
}

void SequenceCore::rewindChildren() {
    // Back to front, so that when several children drive one value, the earliest child writes its
    // start last and that is what remains.
    for (size_t k = entries_.size(); k-- > 0;) {
        Core* c = entries_[k].core.get();
        if (!c || !c->started || c->killed) continue;
        c->setElapsed(0, Fire::None);
        // Needed for children of zero length, which setElapsed(0) marks as completed again.
        c->completed = false;
        c->rewound();
    }
}

void SequenceCore::rewound() {
    // -1 lies before any start time, so a callback at 0 counts as crossed on the next pass.
    lastP_ = -1;
    lastLoop_ = 0;
    for (Entry& e : entries_)
        if (e.core && !e.core->killed) {
            e.core->completed = false;
            e.core->rewound();
        }
}

void SequenceCore::killChildren() {
    for (Entry& e : entries_)
        if (e.core) e.core->killSilently();
}

void SequenceCore::render(int64_t loop, double pos, Fire f) {
    double dur = duration;
    double p = pos;
    if (dur > 0 && ease != Ease::Linear) p = double(easeValue(float(pos / dur))) * dur;
    // Odd yoyo loops run backwards: with a length of 4, position 1 becomes 3.
    if (loopType == LoopType::Yoyo && (loop & 1)) p = dur - p;
    if (loop != lastLoop_) {
        // Other loop types begin again from rewound children, and callbacks may fire anew. Yoyo
        // keeps lastP_ and simply turns round.
        if (lastLoop_ >= 0 && loopType != LoopType::Yoyo) {
            rewindChildren();
            if (killed) return;
            lastP_ = -1;
        }
        lastLoop_ = loop;
    }
    double prev = lastP_;
    bool forward = p >= prev;
    size_t n = entries_.size();
    for (size_t k = 0; k < n; ++k) {
        Entry& en = entries_[forward ? k : n - 1 - k];
        if (!en.core) {
            if (f != Fire::All) continue;
            // The old position is left out and the new one included, so a callback at 2 fires once
            // over steps 1.5, 2, 2.5.
            bool crossed = forward ? (prev < en.start && en.start <= p) : (p <= en.start && en.start < prev);
            if (crossed) {
                en.callback();
                if (killed) return;
            }
            continue;
        }
        Core* c = en.core.get();
        if (c->killed) continue;
        if (c->linkDead()) { c->killSilently(); continue; }
        double local = p - en.start;
        // A child not yet reached is left unstarted, so its startup() waits until its turn.
        if (!c->started && local < 0) continue;
        double total = c->totalDuration();
        double target = std::clamp(local, 0.0, total);
        // Children already in place are skipped, except one standing at its end without having
        // completed, which must still go through setElapsed() to complete.
        if (c->started && target == c->elapsed && (c->completed || target < total)) continue;
        c->setElapsed(target, f);
        if (killed) return;
    }
    lastP_ = p;
}

}  // namespace zt::platform::tween::detail
