/*
 * Scene builders are registered by name, load and unload requests wait in a queue in the shared
 * core state, and applyPendingLoads drains that queue through build and teardown; loadSceneNow
 * goes straight to build. A scene owns its objects in an array of slots, and each object remembers
 * its slot, so it can leave or change scene without a search. Scene builders and template builders
 * both run inside a BuildScope, which holds back the waking of components until the builder is
 * done.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/core_state.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace zt::platform {

// Made on first use and kept apart from st.scenes, so a Single load does not tear it down and
// sceneByName does not find it. Its build index stays -1.
Scene& persistentSceneRef() {
    CoreState& st = core();
    if (!st.persistent) {
        st.persistent = std::make_unique<Scene>();
        st.persistent->name_ = "DontDestroyOnLoad";
        st.persistent->loaded_ = true;
        st.persistent->serial_ = UINT64_MAX;  // its objects come after every loaded scene's
    }
    return *st.persistent;
}

// The result is a snapshot, so the caller may add or destroy objects while walking it. Objects
// already being destroyed are left out even if they still hold a slot.
std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject* o) {
        if (!o->transform().parent() && !o->isDestroying()) out.push_back(o);
    });
    return out;
}

void Scene::addObject(std::unique_ptr<GameObject> go) {
    // Must be read before the push, while the size is still the index the object is about to get.
    go->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(go));
}

// Hands ownership to the caller, or returns nullptr when the object is not held here. The
// remembered slot is checked against the pointer, so a slot number from another scene cannot take
// out the wrong object.
std::unique_ptr<GameObject> Scene::takeObject(GameObject* go) {
    size_t i = go->sceneSlot_;
    if (i >= objects_.size() || objects_[i].get() != go) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[i]);
    if (i + 1 == objects_.size()) {
        objects_.pop_back();
    } else {
        ++holes_;
        // Both conditions must hold: 65 holes in 100 slots close up, 65 in 130 do not yet, and a
        // small scene waits until it has more than 64.
        if (holes_ > 64 && holes_ * 2 > objects_.size()) closeUp();
    }
    return out;
}

// Slides the objects down over the holes in their old order and renumbers them: A, hole, B, hole,
// C becomes A, B, C with slots 0, 1, 2. Before the first hole an element is moved onto itself,
// which unique_ptr survives because it releases before it resets.
void Scene::closeUp() {
    size_t n = 0;
    for (auto& o : objects_) {
        if (!o) continue;
        o->sceneSlot_ = n;
        objects_[n++] = std::move(o);
    }
    objects_.resize(n);
    holes_ = 0;
}

void moveToScene(GameObject* go, Scene* to) {
    if (!to) return;
    // Gathers the whole subtree, parents before children. The list grows during the walk, so the
    // outer loop goes by index; an iterator would dangle after a reallocation.
    std::vector<GameObject*> all{go};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* t : all[i]->transform().children()) all.push_back(t->gameObject());
    for (GameObject* g : all) {
        Scene* from = g->scene_;
        if (from == to) continue;
        std::unique_ptr<GameObject> owned = from->takeObject(g);
        if (!owned) continue;
        to->addObject(std::move(owned));
        g->scene_ = to;
        // A fresh number puts the object behind those placed earlier, and parents get theirs
        // before their children.
        g->placeSerial_ = core().nextPlace++;
        // Its place in the frame passes moved with it.
        for (auto& c : g->components()) Engine::relistMoved(c.get());
    }
}

namespace {

struct LoadListeners {
    int nextId = 1;
    std::vector<std::pair<int, SceneManager::LoadListener>> list;
};

LoadListeners& loadListeners() {
    // Built on the first call, so a listener may also be added while other statics are still being
    // initialised.
    static LoadListeners l;
    return l;
}

// Tears a whole scene down in one pass: disable callbacks for every
// component, then destroy callbacks, then drop the objects.
void teardown(Scene* s) {
    teardownObjects(s);
}


}  // namespace

// Returns nullptr only for an unknown name, and that check comes before any teardown, so a wrong
// name leaves the loaded scenes alone. If the builder throws a std::exception, the error is logged
// and the partly built scene stays loaded and is still returned.
Scene* SceneManager::build(const std::string& name, LoadMode mode) {
    CoreState& st = core();
    auto it = st.registry.find(name);
    if (it == st.registry.end()) {
        Log::error("Scene '" + name + "' is not registered");
        return nullptr;
    }
    // Runs over a copy, so a listener may add or remove listeners during the call. The old scenes
    // are still in place at this point.
    for (auto& [id, fn] : std::vector(loadListeners().list)) fn(name);
    if (mode == LoadMode::Single) {
        // The list is emptied and the active scene cleared first, so callbacks run by the teardown
        // no longer find the old scenes. The Scene objects themselves live until this block ends.
        auto old = std::move(st.scenes);
        st.scenes.clear();
        st.active = nullptr;
        for (auto& s : old) {
            s->loaded_ = false;
            teardown(s.get());
        }
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = int(std::find(st.registryOrder.begin(), st.registryOrder.end(), name) -
                             st.registryOrder.begin());
    scene->loaded_ = true;
    Scene* raw = scene.get();
    st.scenes.push_back(std::move(scene));
    // An additive load leaves the active scene as it is, unless there is none.
    if (mode == LoadMode::Single || !st.active) st.active = raw;
    // Saved because a builder can call loadSceneNow, which runs a second build inside this one.
    Scene* prevBuilding = st.building;
    st.building = raw;
    {
        // Components wake when the scope closes; what they create while waking
        // belongs to this scene too.
        BuildScope scope;
        try {
            it->second(*raw);
        } catch (const std::exception& e) {
            Log::exception("Building scene '" + name + "' failed: " + e.what());
        }
    }
    st.building = prevBuilding;
    // Comes after the scope has closed, so components waking above still see the level time of the
    // previous load.
    if (mode == LoadMode::Single) Time::markLevelLoad();
    return raw;
}

int SceneManager::addLoadListener(LoadListener fn) {
    auto& l = loadListeners();
    l.list.emplace_back(l.nextId, std::move(fn));
    return l.nextId++;
}

void SceneManager::removeLoadListener(int id) {
    auto& v = loadListeners().list;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& e) { return e.first == id; }), v.end());
}

// Registering a name again replaces its builder but keeps its place in the order, and with it the
// build index.
void SceneManager::registerScene(const std::string& name, SceneBuilder b) {
    CoreState& st = core();
    if (!st.registry.count(name)) st.registryOrder.push_back(name);
    st.registry[name] = std::move(b);
}

bool SceneManager::hasScene(const std::string& name) { return core().registry.count(name) > 0; }

std::vector<std::string> SceneManager::registeredScenes() { return core().registryOrder; }

bool SceneManager::loadScene(const std::string& name, LoadMode mode) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    core().pending.push_back({name, mode, false});
    return true;
}

// The mode is only a filler here, since an unload request never reads it. A name that is not
// loaded by then is skipped.
void SceneManager::unloadScene(const std::string& name) { core().pending.push_back({name, LoadMode::Additive, true}); }

// Being a Single load, this also drops every scene that was added beside the active one.
void SceneManager::reloadActiveScene() {
    if (Scene* s = activeScene()) loadScene(s->name(), LoadMode::Single);
}

bool SceneManager::loadSceneNow(const std::string& name, LoadMode mode) { return build(name, mode) != nullptr; }

Scene* SceneManager::activeScene() { return core().active; }

void SceneManager::setActiveScene(Scene* s) {
    if (s && s->isLoaded()) core().active = s;
}

Scene* SceneManager::sceneByName(const std::string& name) {
    for (auto& s : core().scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : core().scenes) out.push_back(s.get());
    return out;
}

int SceneManager::sceneCount() { return int(core().scenes.size()); }
Scene* SceneManager::persistentScene() { return &persistentSceneRef(); }
Scene* SceneManager::sceneBeingBuilt() { return core().building; }
bool SceneManager::hasPendingLoads() { return !core().pending.empty(); }

void SceneManager::applyPendingLoads() {
    CoreState& st = core();
    // Builders and teardown callbacks may queue more requests. They land in the emptied queue, not
    // in the list being walked, and the outer loop applies them in this same call.
    while (!st.pending.empty()) {
        auto list = std::move(st.pending);
        st.pending.clear();
        for (auto& p : list) {
            if (!p.unload) {
                build(p.name, p.mode);
                continue;
            }
            auto it = std::find_if(st.scenes.begin(), st.scenes.end(), [&](auto& s) { return s->name() == p.name; });
            if (it == st.scenes.end()) continue;
            std::unique_ptr<Scene> s = std::move(*it);
            st.scenes.erase(it);
            s->loaded_ = false;
            // Needs the erase above to have happened, so that front() is another scene: with A, B,
            // C loaded and A active, unloading A makes B active.
            if (st.active == s.get()) st.active = st.scenes.empty() ? nullptr : st.scenes.front().get();
            teardown(s.get());
        }
    }
}

void SceneManager::unloadAll() {
    CoreState& st = core();
    auto old = std::move(st.scenes);
    st.scenes.clear();
    st.active = nullptr;
    for (auto& s : old) teardown(s.get());
    if (st.persistent) teardown(st.persistent.get());
}

// ---- Templates ----

namespace {
std::map<std::string, TemplateBuilder>& templates() {
    static std::map<std::string, TemplateBuilder> t;
    return t;
}
}  // namespace

void Templates::registerTemplate(const std::string& name, TemplateBuilder b) { templates()[name] = std::move(b); }
bool Templates::has(const std::string& name) { return templates().count(name) > 0; }

GameObject* Templates::instantiate(const std::string& name, Transform* parent) {
    auto it = templates().find(name);
    if (it == templates().end()) {
        Log::error("Template '" + name + "' is not registered");
        return nullptr;
    }
    // Closes after the builder has returned its object and before the caller receives it.
    BuildScope scope;
    return it->second(parent);
}

BuildScope::BuildScope() { Engine::pushBuildScope(); }
BuildScope::~BuildScope() { Engine::popBuildScope(); }

}  // namespace zt::platform
