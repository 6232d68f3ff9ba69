// Internal bookkeeping shared by the core's .cpp files. Not for use outside the core.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/pass_list.h"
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
    // Handles: what is queued may be destroyed at once before the queue runs.
    std::vector<Handle<GameObject>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
    std::vector<std::unique_ptr<Object>> graveyard;  // freed at the end of the frame
    int buildDepth = 0;
    std::vector<Handle<Component>> deferredWake;
    uint64_t nextOrder = 1;
    uint64_t nextPlace = 1;
    // Components made after this frame's passes began (order_ at or past it)
    // wait for the next frame.
    uint64_t passOrderLimit = UINT64_MAX;
    uint64_t stepSerial = 0;
    PassList starts{Pass::Start}, updates{Pass::Update}, lateUpdates{Pass::LateUpdate};
    bool inStep = false;
};

CoreState& core();
Scene& persistentSceneRef();
void destroyObjectNow(GameObject* go);
void destroyComponentNow(Component* c);
void moveToScene(GameObject* go, Scene* to);
void teardownObjects(Scene* s);
// The one way components leave: `objects` (each with every component) and/or
// one `component`; see engine.cpp.
void retire(const std::vector<GameObject*>& objects, Component* component);

}  // namespace zt::platform
