/*
 * Drives the frame and the life of components, from waking to freeing. Flags on each component are
 * the truth, and relist turns them into membership of the start, update and late-update lists that
 * step runs. Destroying has two stages: queueing marks the target and takes it out of the passes,
 * then flushDestroys runs the handlers and removes it. While a step runs, removed memory waits in
 * the graveyard, so pointers held by a running pass stay readable.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <array>

#include "platform/core/core_state.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace zt::platform {

// Built on first use, so other static initialisers may call it in any order.
CoreState& core() {
    static CoreState s;
    return s;
}

namespace {

struct HookEntry {
    int id;
    Engine::Hook fn;
};
std::array<std::vector<HookEntry>, size_t(FramePhase::Count)>& hooks() {
    static std::array<std::vector<HookEntry>, size_t(FramePhase::Count)> h;
    return h;
}
int nextHookId = 1;

// Every live component of the loaded scenes, in scene then creation order
// (application events only: they are rare).
std::vector<Component*> everyComponent() {
    std::vector<Component*> out;
    auto add = [&](Scene* s) {
        s->forEachObject([&](GameObject* o) {
            for (auto& c : o->components()) out.push_back(c.get());
        });
    };
    for (auto& s : core().scenes) add(s.get());
    add(&persistentSceneRef());
    return out;
}

// Keeps one failing handler from ending the pass. Only std::exception is caught. Callers set their
// flags before the call, so a start that throws still counts as started and is not tried again.
template <class F>
void guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::exception(std::string(what) + " of '" + c->name() + "' failed: " + e.what());
    }
}

// Depth first, with a parent ahead of its children; retire runs handlers in this order.
void subtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform().children()) subtree(t->gameObject(), out);
}

}  // namespace

int Engine::addHook(FramePhase p, Hook h) {
    int id = nextHookId++;
    hooks()[size_t(p)].push_back({id, std::move(h)});
    return id;
}

// Ids are unique across phases, so the caller need not say which one; an unknown id does nothing.
void Engine::removeHook(int id) {
    for (auto& v : hooks())
        v.erase(std::remove_if(v.begin(), v.end(), [id](auto& e) { return e.id == id; }), v.end());
}

void Engine::runHooks(FramePhase p) {
    // Runs over a copy because a hook may add or remove hooks. One added now waits for the phase's
    // next run, and one removed now may still run this time.
    auto copy = hooks()[size_t(p)];
    for (auto& h : copy) h.fn();
}

void Engine::step(float dt) {
    CoreState& st = core();
    SceneManager::applyPendingLoads();
    Time::advance(dt);
    st.inStep = true;
    runHooks(FramePhase::BeginFrame);
    runHooks(FramePhase::Input);

    // If nextOrder is 41 here, components 1 to 40 are due this frame; one made by a start handler
    // gets 41 and waits.
    st.passOrderLimit = st.nextOrder;
    const uint64_t serial = ++st.stepSerial;
    auto due = [&st](Component* c) { return c->order_ < st.passOrderLimit; };
    st.starts.run([&](Component* c) {
        if (!due(c)) return;
        // Marked before relist, which then moves the component from the start list to the update
        // lists, so its first update comes in this same frame.
        c->started_ = true;
        relist(c);
        guarded(c, "start", [&] { c->start(); });
    });
    st.updates.run([&](Component* c) {
        if (!due(c) || c->updatedStep_ == serial) return;
        c->updatedStep_ = serial;
        guarded(c, "update", [&] { c->update(); });
        // The base update() has just set this flag. Reading c is fine even if update() destroyed
        // it, as the graveyard holds it until the step ends.
        if (c->noUpdate_) relist(c);
    });
    Routines::tick();
    runHooks(FramePhase::AfterUpdate);
    st.lateUpdates.run([&](Component* c) {
        if (!due(c) || c->lateUpdatedStep_ == serial) return;
        c->lateUpdatedStep_ = serial;
        guarded(c, "lateUpdate", [&] { c->lateUpdate(); });
        if (c->noLateUpdate_) relist(c);
    });
    st.passOrderLimit = UINT64_MAX;
    runHooks(FramePhase::AfterLateUpdate);
    runHooks(FramePhase::Render);
    // Runs with inStep still set, so what it removes is parked and freed together by the clear
    // below, after the last handler. EndFrame hooks come after that and see inStep false, so an
    // immediate destroy there frees at once.
    flushDestroys();
    st.inStep = false;
    st.graveyard.clear();
    runHooks(FramePhase::EndFrame);
}

// Returns false for null and for a component already started, which includes one with only the
// base start() where relist could tell.
bool Engine::startNow(Component* c) {
    if (!c || c->started_ || c->destroying_ || !c->enabledCalled_ || !c->owner_) return false;
    // Out of the start pass before the call, as the pass itself does.
    c->started_ = true;
    relist(c);
    guarded(c, "start", [&] { c->start(); });
    return true;
}

// Works out membership afresh from the flags, so callers change a flag first and then call this. A
// live component that has not started is in the start list alone; once started it moves to the
// update lists.
void Engine::relist(Component* c) {
    CoreState& st = core();
    // onEnable has run and no onDisable since: awake, enabled and active.
    bool live = !c->destroying_ && c->enabledCalled_ && c->owner_;
    if (live && c->noStart_) c->started_ = true;  // nothing to call: started as it goes live
    // updating_ holds back both update passes but not start.
    bool running = live && c->started_ && c->updating_;
    auto put = [c](PassList& l, bool in) {
        if (in) l.add(c);
        else l.remove(c);
    };
    put(st.starts, live && !c->started_);
    put(st.updates, running && !c->noUpdate_);
    put(st.lateUpdates, running && !c->noLateUpdate_);
}

// Leaves all the lists first, so that relist inserts it anew at its new place.
void Engine::relistMoved(Component* c) {
    CoreState& st = core();
    st.starts.remove(c);
    st.updates.remove(c);
    st.lateUpdates.remove(c);
    relist(c);
}

Engine::PassSizes Engine::passSizes() {
    CoreState& st = core();
    return {st.starts.size(), st.updates.size(), st.lateUpdates.size()};
}

void Engine::componentAttached(Component* c) {
    // A handle, since the component may be destroyed before the build scope closes.
    if (core().buildDepth > 0) core().deferredWake.push_back(Handle<Component>(c));
    else wake(c);
}

// May be called repeatedly: awake runs once in a lifetime, onEnable once per enabling. On an
// inactive object nothing happens, and propagateActive calls again when it becomes active.
void Engine::wake(Component* c) {
    if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        guarded(c, "awake", [&] { c->awake(); });
    }
    // Tested again because awake may have disabled, deactivated or destroyed it. If awake switched
    // it off and on, setEnabled has already run onEnable, and enabledCalled_ stops a second call.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && c->owner_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        relist(c);
        guarded(c, "onEnable", [&] { c->onEnable(); });
    }
}

bool Engine::inBuildScope() { return core().buildDepth > 0; }
void Engine::pushBuildScope() { ++core().buildDepth; }
void Engine::popBuildScope() {
    CoreState& st = core();
    // Scopes nest: going from 2 to 1 wakes nothing, going from 1 to 0 wakes the whole list.
    if (--st.buildDepth > 0) return;
    // Wake in creation order; waking may create more components, which wake at once.
    auto list = std::move(st.deferredWake);
    // An awake may open its own build scope and defer into this list, so it must start empty,
    // which a moved-from vector does not promise.
    st.deferredWake.clear();
    for (auto& h : list)
        if (Component* c = h.get()) wake(c);
}

// Marks the whole subtree now, so lookups and passes skip it at once, while onDisable and
// onDestroy wait for the flush. Only the top is queued, since destroyObjectNow gathers the subtree
// again, with children added meanwhile.
void Engine::queueDestroy(GameObject* go) {
    std::vector<GameObject*> all;
    subtree(go, all);
    for (GameObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            relist(c.get());
        }
    }
    core().destroyObjects.push_back(Handle<GameObject>(go));
}

void Engine::queueDestroy(Component* c) {
    c->destroying_ = true;
    relist(c);
    core().destroyComponents.push_back(Handle<Component>(c));
}

void Engine::flushDestroys() {
    CoreState& st = core();
    // Destroying may queue more (onDestroy handlers): loop until quiet.
    while (!st.destroyComponents.empty() || !st.destroyObjects.empty()) {
        auto comps = std::move(st.destroyComponents);
        st.destroyComponents.clear();
        // A handle reads empty when its target was destroyed at once after being queued.
        for (auto& h : comps)
            if (Component* c = h.get()) destroyComponentNow(c);
        auto objs = std::move(st.destroyObjects);
        st.destroyObjects.clear();
        for (auto& h : objs)
            if (GameObject* g = h.get()) destroyObjectNow(g);
    }
}

// Everything going is marked first, so handlers see the whole batch as going;
// then every onDisable, then every onDestroy; then handles read empty.
void retire(const std::vector<GameObject*>& objects, Component* component) {
    std::vector<Component*> comps;
    // Objects carry one or two components on the whole: a scene's teardown
    // gathers them without growing the list again and again.
    comps.reserve(objects.size() * 2 + (component ? 1 : 0));
    if (component) comps.push_back(component);
    for (GameObject* g : objects) {
        g->destroying_ = true;
        for (auto& c : g->components_) comps.push_back(c.get());
    }
    for (Component* c : comps) {
        c->destroying_ = true;
        Engine::relist(c);
    }
    for (Component* c : comps) {
        Routines::stopOwnedBy(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            guarded(c, "onDisable", [&] { c->onDisable(); });
        }
    }
    // A component that never woke gets no onDestroy, just as it got no awake.
    for (Component* c : comps)
        if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
    if (component) component->expireHandles();
    for (GameObject* g : objects) {
        // Walks the objects' lists again instead of comps, because a handler may have attached a
        // component since; attach marked it as going without waking it.
        for (auto& c : g->components_) c->expireHandles();
        g->expireHandles();
        g->gone_ = true;
    }
}

void destroyComponentNow(Component* c) {
    CoreState& st = core();
    auto& list = c->gameObject()->components_;
    auto at = [&] { return std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }); };
    if (at() == list.end()) return;  // already gone
    retire({}, c);
    // Find again: handlers may have changed the list.
    auto it = at();
    // A handler may have destroyed this same component, so a second erase must not happen.
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // Outside a step, owned frees it on return, when the object's list no longer holds it.
    if (st.inStep) st.graveyard.push_back(std::move(owned));
}

void destroyObjectNow(GameObject* go) {
    CoreState& st = core();
    if (go->gone_) return;
    std::vector<GameObject*> all;
    subtree(go, all);
    retire(all, nullptr);
    // Only the top is unlinked; links inside the subtree can stay, as its objects go together.
    if (Transform* p = go->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go->transform()), sib.end());
        go->transform_.parent_ = nullptr;
    }
    for (GameObject* g : all)
        if (g->gone_)
            if (auto owned = g->scene_->takeObject(g)) st.graveyard.push_back(std::move(owned));
    if (!st.inStep) st.graveyard.clear();
}

// Disabled components and those on inactive objects hear this too, provided they have woken. The
// destroying_ test comes just before each call, so one queued by an earlier handler is skipped.
void Engine::sendApplicationPause(bool paused) {
    for (Component* c : everyComponent())
        if (!c->destroying_ && c->awoken_) c->onApplicationPause(paused);
}
void Engine::sendApplicationFocus(bool focused) {
    for (Component* c : everyComponent())
        if (!c->destroying_ && c->awoken_) c->onApplicationFocus(focused);
}
void Engine::sendApplicationQuit() {
    for (Component* c : everyComponent())
        if (!c->destroying_ && c->awoken_) c->onApplicationQuit();
}

// Scenes go first, and whatever gets queued while they unload is dropped by the clears that
// follow. Hooks, the scene registry and the order counters are not touched here.
void Engine::reset() {
    SceneManager::unloadAll();
    Routines::clear();
    CoreState& st = core();
    st.pending.clear();
    st.destroyObjects.clear();
    st.destroyComponents.clear();
    st.graveyard.clear();
    st.deferredWake.clear();
    st.buildDepth = 0;
    st.starts.clear();
    st.updates.clear();
    st.lateUpdates.clear();
    st.passOrderLimit = UINT64_MAX;
    quit_ = false;
    Time::reset();
}

}  // namespace zt::platform

namespace zt::platform {

void teardownObjects(Scene* s) {
    CoreState& st = core();
    std::vector<GameObject*> all;
    all.reserve(s->objects_.size());
    s->forEachObject([&](GameObject* o) { all.push_back(o); });
    retire(all, nullptr);
    // Moved out before anything is freed, so the scene's list is already empty when destructors
    // run. Outside a step they run as dead goes out of scope.
    auto dead = std::move(s->objects_);
    s->objects_.clear();
    s->holes_ = 0;
    if (st.inStep) {
        st.graveyard.reserve(st.graveyard.size() + dead.size());
        // Null entries are slots left by objects taken out earlier.
        for (auto& o : dead)
            if (o) st.graveyard.push_back(std::move(o));
    }
}

}  // namespace zt::platform
