// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine blink(Handle<Sprite> s) {
//       co_await waitSeconds(0.5f);      // scaled game time
//       co_await nextFrame();
//       co_await waitUntil([&] { return ready; });
//       co_await otherRoutine();         // runs the child to its end first
//   }
//
// A routine started through Component::startRoutine runs synchronously up to
// its first wait, then once per frame after the components' update calls.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/object.h"

namespace zt::platform {

using RoutineId = uint64_t;

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;          // wait condition; empty = ready
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { destroy(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { destroy(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

    // Awaiting a routine runs it as a child to its end.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
        ~ChildAwaiter() { if (child) child.destroy(); }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    void destroy() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// A wait: suspends the routine until `ready` holds (checked once per frame).
struct WaitAwaiter {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().ready = std::move(ready); }
    void await_resume() {}
};

WaitAwaiter nextFrame();
WaitAwaiter waitFrames(int n);
WaitAwaiter waitSeconds(float seconds);       // scaled time: stalls at time scale 0
WaitAwaiter waitRealSeconds(float seconds);   // unscaled time
WaitAwaiter waitUntil(std::function<bool()> condition);
WaitAwaiter waitWhile(std::function<bool()> condition);
// Waits for anything with isDone() (a request, a load).
template <class R>
WaitAwaiter waitFor(std::shared_ptr<R> request) {
    return waitUntil([request] { return !request || request->isDone(); });
}

// The scheduler the frame loop drives. Routines can be owned by any Object:
// when the owner dies the routine is dropped without being resumed.
class Routines {
public:
    static RoutineId start(Routine r, std::weak_ptr<LifeToken> owner = {}, const void* ownerKey = nullptr);
    static void stop(RoutineId id);
    static void stopOwnedBy(const void* ownerKey);
    static bool running(RoutineId id);
    static void tick();          // resume every routine whose wait is over
    static void clear();         // drop everything (engine shutdown, tests)
    static size_t count();
};

}  // namespace zt::platform
