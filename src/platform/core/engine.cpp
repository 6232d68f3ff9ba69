#include "platform/core/engine.h"

#include <algorithm>
#include <array>

#include "platform/core/core_state.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace zt::platform {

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

// Every live component of the loaded scenes, in scene then creation order.
std::vector<Component*> snapshot() {
    std::vector<Component*> out;
    auto add = [&](Scene* s) {
        for (auto& o : s->objects())
            for (auto& c : o->components()) out.push_back(c.get());
    };
    for (auto& s : core().scenes) add(s.get());
    add(&persistentSceneRef());
    return out;
}

template <class F>
void guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::exception(std::string(what) + " of '" + c->name() + "' failed: " + e.what());
    }
}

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

void Engine::removeHook(int id) {
    for (auto& v : hooks())
        v.erase(std::remove_if(v.begin(), v.end(), [id](auto& e) { return e.id == id; }), v.end());
}

void Engine::runHooks(FramePhase p) {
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

    std::vector<Component*> comps = snapshot();
    for (Component* c : comps) {
        if (c->destroying_ || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        guarded(c, "start", [&] { c->start(); });
    }
    for (Component* c : comps) {
        if (c->destroying_ || !c->started_ || !c->updating_ || !c->isActiveAndEnabled()) continue;
        guarded(c, "update", [&] { c->update(); });
    }
    Routines::tick();
    runHooks(FramePhase::AfterUpdate);
    for (Component* c : comps) {
        if (c->destroying_ || !c->started_ || !c->updating_ || !c->isActiveAndEnabled()) continue;
        guarded(c, "lateUpdate", [&] { c->lateUpdate(); });
    }
    runHooks(FramePhase::AfterLateUpdate);
    runHooks(FramePhase::Render);
    flushDestroys();
    st.inStep = false;
    st.graveyard.clear();
    runHooks(FramePhase::EndFrame);
}

void Engine::componentAttached(Component* c) {
    if (core().buildDepth > 0) core().deferredWake.push_back(Handle<Component>(c));
    else wake(c);
}

void Engine::wake(Component* c) {
    if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        guarded(c, "awake", [&] { c->awake(); });
    }
    if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && c->owner_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        guarded(c, "onEnable", [&] { c->onEnable(); });
    }
}

bool Engine::inBuildScope() { return core().buildDepth > 0; }
void Engine::pushBuildScope() { ++core().buildDepth; }
void Engine::popBuildScope() {
    CoreState& st = core();
    if (--st.buildDepth > 0) return;
    // Wake in creation order; waking may create more components, which wake at once.
    auto list = std::move(st.deferredWake);
    st.deferredWake.clear();
    for (auto& h : list)
        if (Component* c = h.get()) wake(c);
}

void Engine::queueDestroy(GameObject* go) {
    std::vector<GameObject*> all;
    subtree(go, all);
    for (GameObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
    }
    core().destroyObjects.push_back(go);
}

void Engine::queueDestroy(Component* c) {
    c->destroying_ = true;
    core().destroyComponents.push_back(c);
}

void Engine::flushDestroys() {
    CoreState& st = core();
    // Destroying may queue more (onDestroy handlers): loop until quiet.
    while (!st.destroyComponents.empty() || !st.destroyObjects.empty()) {
        auto comps = std::move(st.destroyComponents);
        st.destroyComponents.clear();
        for (auto& h : comps) destroyComponentNow(h);
        auto objs = std::move(st.destroyObjects);
        st.destroyObjects.clear();
        for (GameObject* g : objs) destroyObjectNow(g);
    }
}

void destroyComponentNow(Component* c) {
    CoreState& st = core();
    GameObject* go = c->gameObject();
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it == list.end()) return;  // already gone
    c->destroying_ = true;
    Routines::stopOwnedBy(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        guarded(c, "onDisable", [&] { c->onDisable(); });
    }
    if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
    // Find again: handlers may have changed the list.
    it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned->expireHandles();
    if (st.inStep) st.graveyard.push_back(std::move(owned));
}

void destroyObjectNow(GameObject* go) {
    CoreState& st = core();
    if (go->gone_) return;
    std::vector<GameObject*> all;
    subtree(go, all);
    for (GameObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
    }
    for (GameObject* g : all)
        for (auto& c : g->components_) {
            Component* raw = c.get();
            Routines::stopOwnedBy(raw);
            if (raw->enabledCalled_) {
                raw->enabledCalled_ = false;
                guarded(raw, "onDisable", [&] { raw->onDisable(); });
            }
        }
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* raw = g->components_[i].get();
            if (raw->awoken_) guarded(raw, "onDestroy", [&] { raw->onDestroy(); });
        }
    if (Transform* p = go->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go->transform()), sib.end());
        go->transform_.parent_ = nullptr;
    }
    for (GameObject* g : all) {
        for (auto& c : g->components_) c->expireHandles();
        g->expireHandles();
        g->gone_ = true;
    }
    // One pass over each scene's list, so a large subtree costs linear time.
    std::vector<Scene*> scenes;
    for (GameObject* g : all)
        if (std::find(scenes.begin(), scenes.end(), g->scene_) == scenes.end()) scenes.push_back(g->scene_);
    for (Scene* sc : scenes) {
        auto& list = sc->objects_;
        auto keep = std::stable_partition(list.begin(), list.end(), [](auto& p) { return !p->gone_; });
        for (auto it = keep; it != list.end(); ++it) st.graveyard.push_back(std::move(*it));
        list.erase(keep, list.end());
    }
    if (!st.inStep) st.graveyard.clear();
}

void Engine::sendApplicationPause(bool paused) {
    for (Component* c : snapshot())
        if (!c->destroying_ && c->awoken_) c->onApplicationPause(paused);
}
void Engine::sendApplicationFocus(bool focused) {
    for (Component* c : snapshot())
        if (!c->destroying_ && c->awoken_) c->onApplicationFocus(focused);
}
void Engine::sendApplicationQuit() {
    for (Component* c : snapshot())
        if (!c->destroying_ && c->awoken_) c->onApplicationQuit();
}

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
    quit_ = false;
    Time::reset();
}

}  // namespace zt::platform

namespace zt::platform {

void teardownObjects(Scene* s) {
    CoreState& st = core();
    auto& objs = s->objects_;
    for (auto& o : objs) {
        o->destroying_ = true;
        for (auto& c : o->components_) c->destroying_ = true;
    }
    for (size_t i = 0; i < objs.size(); ++i)
        for (size_t j = 0; j < objs[i]->components_.size(); ++j) {
            Component* c = objs[i]->components_[j].get();
            Routines::stopOwnedBy(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                guarded(c, "onDisable", [&] { c->onDisable(); });
            }
        }
    for (size_t i = 0; i < objs.size(); ++i)
        for (size_t j = 0; j < objs[i]->components_.size(); ++j) {
            Component* c = objs[i]->components_[j].get();
            if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
        }
    for (auto& o : objs) {
        for (auto& c : o->components_) c->expireHandles();
        o->expireHandles();
        o->gone_ = true;
    }
    auto dead = std::move(objs);
    objs.clear();
    if (st.inStep)
        for (auto& o : dead) st.graveyard.push_back(std::move(o));
}

}  // namespace zt::platform
