// Scene objects and their transforms.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform {

class GameObject;
class Scene;

// Hears when a transform's world pose may have changed (its own or an
// ancestor's local pose, or its parent). Told once per change after the pose
// was last read; a watcher reads it again to hear the next one.
class TransformWatcher {
public:
    virtual void worldPoseChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

// World poses are cached: reading one costs nothing while nothing above it
// moved; a change marks the subtree below it stale. Setting a pose to the very
// value it has is no change: a pass that lays out every object again marks
// only the ones that moved.
class Transform {
public:
    explicit Transform(GameObject* go) : go_(go) {}
    GameObject* gameObject() const { return go_; }

    // Local pose.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        if (sameBits(localPos_, p)) return;
        localPos_ = p;
        invalidate();
    }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q) {
        q = q.normalized();
        if (sameBits(localRot_, q)) return;
        localRot_ = q;
        invalidate();
    }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) {
        const Quat q = Quat::euler(deg);
        if (sameBits(localRot_, q)) return;
        localRot_ = q;
        invalidate();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        if (sameBits(localScale_, s)) return;
        localScale_ = s;
        invalidate();
    }

    // World pose.
    Vec3 position() const { return refreshed().worldPos_; }
    void setPosition(Vec3 p);
    Quat rotation() const { return refreshed().worldRot_; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Vec3 lossyScale() const { return refreshed().worldScale_; }
    Mat4 localToWorld() const { return refreshed().world_; }
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    void translate(Vec3 d) { setPosition(position() + d); }
    void rotateZ(float deg) { setLocalRotation(localRot_ * Quat::euler(0, 0, deg)); }

    // Hierarchy. Reparenting keeps the world pose unless asked not to.
    Transform* parent() const { return parent_; }
    void setParent(Transform* p, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int i) const { return children_.at(size_t(i)); }
    // Child by name, or a "a/b/c" path; finds inactive children too.
    Transform* find(const std::string& path) const;
    Transform* findDeep(const std::string& name) const;
    Transform* root() const;
    int siblingIndex() const;
    void setSiblingIndex(int i);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(int(1u << 30)); }
    bool isChildOf(const Transform* other) const;

    void addWatcher(TransformWatcher* w);
    void removeWatcher(TransformWatcher* w);

private:
    friend class GameObject;
    friend void destroyObjectNow(GameObject*);
    // Bit for bit: -0 and 0 differ, and a NaN is never the same.
    template <class T> static bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
    // Stale implies every descendant is stale too, so marking stops at one.
    void invalidate();
    const Transform& refreshed() const {
        if (stale_) refresh();
        return *this;
    }
    void refresh() const;
    GameObject* go_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    mutable bool stale_ = true;
    mutable Mat4 world_;
    mutable Vec3 worldPos_{};
    mutable Quat worldRot_{};
    mutable Vec3 worldScale_{1, 1, 1};
    TransformWatcher* watchers_ = nullptr;
};

class GameObject : public Object {
public:
    // Creates an object in the scene being built, else the active scene.
    static GameObject* create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeCache_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T> T* getOrAddComponent() {
        if (T* c = getComponent<T>()) return c;
        return addComponent<T>();
    }
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Keeps this (root) object alive across single scene loads.
    void dontDestroyOnLoad();
    bool isDestroying() const { return destroying_; }

    // Destroy at the end of the frame (objects and components alike).
    static void destroy(GameObject* go);
    static void destroy(Component* c);
    // Destroy now: for the few callers that must not see the target again this frame.
    static void destroyImmediate(GameObject* go);
    static void destroyImmediate(Component* c);

    // Lookups across the loaded scenes (active objects only unless said).
    static GameObject* find(const std::string& name);
    static GameObject* findWithTag(const std::string& tag);
    static std::vector<GameObject*> findAllWithTag(const std::string& tag);
    template <class T> static T* findObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> findObjectsOfType(bool includeInactive = false);

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend void destroyObjectNow(GameObject*);
    friend void destroyComponentNow(Component*);
    friend void teardownObjects(Scene*);
    friend void retire(const std::vector<GameObject*>&, Component*);
    friend void moveToScene(GameObject*, Scene*);
    friend PassKey passKeyOf(const Component*);
    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);
    bool computeActive() const;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject()->collectInChildren<T>(out, includeInactive);
    }
    static std::vector<GameObject*> allObjects(bool includeInactive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeCache_ = true;  // active in the hierarchy, kept by propagateActive
    bool destroying_ = false;
    bool gone_ = false;  // removed from its scene (memory may wait for the frame's end)
    Scene* scene_ = nullptr;
    uint64_t placeSerial_ = 0;  // when it joined its scene's list: that list's order
    size_t sceneSlot_ = 0;      // its place in that list
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const { return owner_->getComponentInChildren<T>(inc); }
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }

template <class T> T* GameObject::findObjectOfType(bool includeInactive) {
    for (GameObject* go : allObjects(includeInactive))
        for (auto& c : go->components_) {
            if (c->destroying_) continue;
            if (!includeInactive && !c->enabled()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    return nullptr;
}
template <class T> std::vector<T*> GameObject::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : allObjects(includeInactive))
        for (auto& c : go->components_) {
            if (c->destroying_) continue;
            if (!includeInactive && !c->enabled()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    return out;
}

}  // namespace zt::platform
