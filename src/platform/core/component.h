// Component: behaviour attached to a GameObject, driven by the frame loop.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace zt::platform {

class GameObject;
class Transform;
class RenderTexture;
class Scene;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // A component that needs no per-frame call switches it off here.
    void setUpdating(bool on) { updating_ = on; }
    bool updating() const { return updating_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Routines run by the frame loop; stopped when this component is destroyed
    // or its object is deactivated.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle, called by the engine.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    // Image pass hook: a camera's image goes through its enabled components in order.
    // Return false when this component does not process images (the default).
    virtual bool onRenderImage(RenderTexture* src, RenderTexture* dst) { return false; }
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationFocus(bool focused) {}
    virtual void onApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    friend void destroyObjectNow(GameObject*);
    friend void destroyComponentNow(Component*);
    friend void teardownObjects(Scene*);
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool updating_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroying_ = false;
    uint64_t order_ = 0;          // creation order, for stable iteration
};

}  // namespace zt::platform
