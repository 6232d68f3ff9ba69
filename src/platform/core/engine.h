// The frame loop: one step runs input, updates, routines, tweens, late updates,
// rendering and the end-of-frame destroys, in that order.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace zt::platform {

class Component;
class GameObject;

// Points in a frame where platform services plug in without the core knowing them.
enum class FramePhase {
    BeginFrame,    // after scene loads, before input (audio clock, window events)
    Input,         // input state for this frame
    AfterUpdate,   // after update() and routines (tweens run here)
    AfterLateUpdate,
    Render,
    EndFrame,      // after destroys
    Count
};

class Engine {
public:
    using Hook = std::function<void()>;
    static int addHook(FramePhase phase, Hook h);
    static void removeHook(int id);

    // One frame with the given unscaled frame time in seconds.
    static void step(float dt);
    static bool quitRequested() { return quit_; }
    static void requestQuit() { quit_ = true; }
    static void clearQuit() { quit_ = false; }

    // Application events, passed to every component.
    static void sendApplicationPause(bool paused);
    static void sendApplicationFocus(bool focused);
    static void sendApplicationQuit();

    // Drops every scene, routine and queued destroy, and resets time (tests).
    static void reset();

    // Runs a component's start now when it is waiting for the start pass
    // (awake, enabled, active, not started); true when it ran. For a builder
    // that has just made a great many components and finished setting them
    // up, so the next frame does not carry all their starts.
    static bool startNow(Component* c);

    // Core bookkeeping, used by GameObject and Component.
    static void componentAttached(Component* c);
    static void wake(Component* c);
    // Puts a component in, or takes it out of, the start, update and late-update
    // passes to match its state; called wherever that state changes.
    static void relist(Component* c);
    // The same after its object moved to another scene (its place in the order changed).
    static void relistMoved(Component* c);
    struct PassSizes {
        size_t start = 0, update = 0, lateUpdate = 0;
    };
    // How many components each pass visits now.
    static PassSizes passSizes();
    static void queueDestroy(GameObject* go);
    static void queueDestroy(Component* c);
    static void flushDestroys();
    static bool inBuildScope();
    static void pushBuildScope();
    static void popBuildScope();

private:
    static void runHooks(FramePhase p);
    static inline bool quit_ = false;
};

}  // namespace zt::platform
