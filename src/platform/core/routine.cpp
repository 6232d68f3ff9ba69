#include "platform/core/routine.h"

#include <algorithm>
#include <deque>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace zt::platform {

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    child.promise().parent = parent;
    parent.promise().child = child;
    child.resume();  // a child runs at once up to its first wait
    if (child.done()) {
        parent.promise().child = {};
        return false;
    }
    return true;
}

WaitAwaiter nextFrame() { return waitFrames(1); }

WaitAwaiter waitFrames(int n) {
    return {[n]() mutable { return --n <= 0; }};
}

WaitAwaiter waitSeconds(float s) {
    double end = Time::time() + s;
    return {[end] { return Time::time() >= end; }};
}

WaitAwaiter waitRealSeconds(float s) {
    double end = Time::unscaledTime() + s;
    return {[end] { return Time::unscaledTime() >= end; }};
}

WaitAwaiter waitUntil(std::function<bool()> c) { return {std::move(c)}; }

WaitAwaiter waitWhile(std::function<bool()> c) {
    return {[c = std::move(c)] { return !c(); }};
}

namespace {

struct Entry {
    RoutineId id;
    Routine::Handle root;
    std::weak_ptr<LifeToken> owner;
    bool owned;
    const void* key;
    int64_t startFrame;
    bool stopped = false;
    bool finished = false;
};

// A deque: routines started from inside a running routine are appended
// without moving the entry being run. Never destroyed: components that are
// torn down after the static destructors began still stop their routines here.
std::deque<Entry>& entries() {
    static auto* e = new std::deque<Entry>;
    return *e;
}
RoutineId nextId = 1;
int busy = 0;  // nesting of start()/tick(); entries are erased only at 0

Entry* findEntry(RoutineId id) {
    for (auto& e : entries())
        if (e.id == id) return &e;
    return nullptr;
}

// Resumes the innermost routine of a chain while its wait is over. Returns
// false once the whole chain has finished or failed.
bool runChain(Entry& e) {
    for (;;) {
        if (e.stopped) return false;
        if (e.owned && e.owner.expired()) return false;
        Routine::Handle leaf = e.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        auto& pr = leaf.promise();
        if (pr.ready) {
            if (!pr.ready()) return true;
            pr.ready = nullptr;
        }
        leaf.resume();
        if (leaf.done()) {
            if (leaf.promise().error && leaf == e.root) {
                try {
                    std::rethrow_exception(leaf.promise().error);
                } catch (const std::exception& ex) {
                    Log::exception(std::string("routine failed: ") + ex.what());
                } catch (...) {
                    Log::exception("routine failed");
                }
                return false;
            }
            if (leaf == e.root) return false;
            // Child finished: the parent continues in the same frame.
            leaf.promise().parent.promise().child = {};
            continue;
        }
        return true;  // suspended again: on a new wait or inside a new child
    }
}

void cleanup() {
    auto& v = entries();
    v.erase(std::remove_if(v.begin(), v.end(), [](Entry& e) {
                if (e.stopped || e.finished) {
                    if (e.root) e.root.destroy();
                    return true;
                }
                return false;
            }),
            v.end());
}

}  // namespace

RoutineId Routines::start(Routine r, std::weak_ptr<LifeToken> owner, const void* key) {
    if (!r.valid()) return 0;
    Entry e{nextId++, r.release(), owner, !owner.expired(), key, Time::frameCount()};
    RoutineId id = e.id;
    entries().push_back(std::move(e));
    // Runs synchronously to its first wait.
    ++busy;
    bool alive = runChain(entries().back());
    --busy;
    if (Entry* p = findEntry(id); p && !alive) p->finished = true;
    if (!busy) cleanup();
    return alive ? id : 0;
}

void Routines::stop(RoutineId id) {
    if (Entry* e = findEntry(id)) e->stopped = true;
    if (!busy) cleanup();
}

void Routines::stopOwnedBy(const void* key) {
    if (!key) return;
    for (auto& e : entries())
        if (e.key == key) e.stopped = true;
    if (!busy) cleanup();
}

bool Routines::running(RoutineId id) {
    Entry* e = findEntry(id);
    return e && !e->stopped && !e->finished;
}

void Routines::tick() {
    ++busy;
    int64_t frame = Time::frameCount();
    // Index loop: routines started during the tick are appended and wait for the next frame.
    for (size_t i = 0; i < entries().size(); ++i) {
        if (entries()[i].stopped || entries()[i].finished) continue;
        if (entries()[i].startFrame == frame) continue;
        RoutineId id = entries()[i].id;
        bool alive = runChain(entries()[i]);
        if (Entry* p = findEntry(id); p && !alive) p->finished = true;
    }
    --busy;
    if (!busy) cleanup();
}

void Routines::clear() {
    for (auto& e : entries()) e.stopped = true;
    if (!busy) cleanup();
}

size_t Routines::count() {
    size_t n = 0;
    for (auto& e : entries())
        if (!e.stopped && !e.finished) ++n;
    return n;
}

}  // namespace zt::platform
