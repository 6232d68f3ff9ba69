// Component: behaviour attached to a GameObject, driven by the frame loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace zt::platform {

class GameObject;
class Transform;
class RenderTexture;
class Scene;
struct PassKey;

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

    // A component that needs no per-frame call switches it off here; it then
    // costs nothing per frame until switched back on.
    void setUpdating(bool on);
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
    // The base forms mean "no such work": the first call takes the component
    // out of that pass for good. An override must not call them.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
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
    friend void retire(const std::vector<GameObject*>&, Component*);
    friend class PassList;
    friend PassKey passKeyOf(const Component*);
    // Where the compiler can tell, marks the base update()/lateUpdate() as
    // "no such work" before the first frame; elsewhere the first call does.
    // A base start() known that way is skipped: the component counts as
    // started once enabled, so a level's many plain parts cost no start pass.
    void notePerFrameWork();
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool updating_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroying_ = false;
    bool noUpdate_ = false;       // update() is the base one
    bool noLateUpdate_ = false;   // lateUpdate() is the base one
    bool noStart_ = false;        // start() is the base one (known where the compiler can tell)
    uint64_t order_ = 0;          // creation order, for stable iteration
    int passSlot_[3] = {-1, -1, -1};  // index in each frame pass's list, -1 when not listed
    uint64_t updatedStep_ = 0, lateUpdatedStep_ = 0;  // once a frame, even if moved mid-pass
};

}  // namespace zt::platform
