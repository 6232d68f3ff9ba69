// Scenes: named builders, loaded single or added, applied at the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zt::platform {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // Root objects in creation order.
    std::vector<GameObject*> rootObjects() const;
    // Every object of the scene, in the order they joined it.
    template <class F> void forEachObject(F&& f) const {
        for (auto& o : objects_)
            if (o) f(o.get());
    }
    // Rises with each scene made, so it gives their order; the persistent scene is last.
    uint64_t serial() const { return serial_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend void destroyObjectNow(GameObject*);
    friend void moveToScene(GameObject*, Scene*);
    friend void teardownObjects(Scene*);
    friend class Transform;
    friend Scene& persistentSceneRef();
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    uint64_t serial_ = nextSerial();
    static uint64_t nextSerial() {
        static uint64_t n = 0;
        return ++n;
    }
    // Every object, flat, in joining order. A leaving object leaves an empty
    // slot, so one destroy costs its own subtree, not the scene's length; the
    // list closes up once half of it is empty.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t holes_ = 0;
    void addObject(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> takeObject(GameObject* go);
    void closeUp();
};

enum class LoadMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Builders are registered once, by name, before the frame loop starts.
    static void registerScene(const std::string& name, SceneBuilder builder);
    static bool hasScene(const std::string& name);
    static std::vector<std::string> registeredScenes();

    // Queued; applied at the start of the next frame. Returns false for unknown names.
    static bool loadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    static void unloadScene(const std::string& name);
    static void reloadActiveScene();
    // Loads now (used by the engine at start-up and by tests).
    static bool loadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);

    static Scene* activeScene();
    static void setActiveScene(Scene* s);
    static Scene* sceneByName(const std::string& name);
    // Loaded scenes in load order (the persistent scene is not listed).
    static std::vector<Scene*> loadedScenes();
    static int sceneCount();
    // Holds objects that survive single loads.
    static Scene* persistentScene();
    // The scene new objects go into while a builder runs.
    static Scene* sceneBeingBuilt();

    // Told the name of every scene as its load begins, in load order.
    using LoadListener = std::function<void(const std::string& name)>;
    static int addLoadListener(LoadListener fn);
    static void removeLoadListener(int id);

    static bool hasPendingLoads();
    static void applyPendingLoads();
    static void unloadAll();  // engine shutdown and tests

private:
    static Scene* build(const std::string& name, LoadMode mode);
};

// Templates ("prefabs"): named builders that make an object under a parent.
using TemplateBuilder = std::function<GameObject*(class Transform* parent)>;
class Templates {
public:
    static void registerTemplate(const std::string& name, TemplateBuilder b);
    static bool has(const std::string& name);
    // Builds the object; its components wake once the whole template is built.
    static GameObject* instantiate(const std::string& name, Transform* parent = nullptr);
};

// While one of these lives, new components wait with awake/onEnable until it ends,
// so builders can set fields first (as a loaded scene file would have them).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace zt::platform
