// Internal bookkeeping shared by the core's .cpp files. Not for use outside the core.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace zt::platform {

class Component;
class Object;

struct CoreState {
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::map<std::string, SceneBuilder> registry;
    std::vector<std::string> registryOrder;
    struct Pending {
        std::string name;
        LoadMode mode;
        bool unload;
    };
    std::vector<Pending> pending;
    std::vector<GameObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    std::vector<std::unique_ptr<Object>> graveyard;  // freed at the end of the frame
    int buildDepth = 0;
    std::vector<Handle<Component>> deferredWake;
    uint64_t nextOrder = 1;
    bool inStep = false;
};

CoreState& core();
Scene& persistentSceneRef();
void destroyObjectNow(GameObject* go);
void destroyComponentNow(Component* c);
void moveToScene(GameObject* go, Scene* to);
void teardownObjects(Scene* s);

}  // namespace zt::platform
