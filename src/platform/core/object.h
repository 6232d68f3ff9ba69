// Base of everything that lives in a scene, and the weak handles that refer to it.
//
// Every Object owns a life token; a Handle keeps only a weak reference to that
// token, so it reads as empty the moment its target is destroyed. Raw pointers
// to objects are for the duration of the current call only.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace zt::platform {

struct LifeToken {};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Weak view of this object's lifetime, for anything that must not outlive it.
    std::weak_ptr<LifeToken> lifeToken() const { return life_; }

protected:
    friend class Engine;
    friend void destroyObjectNow(class GameObject*);
    friend void destroyComponentNow(class Component*);
    friend void teardownObjects(class Scene*);
    friend void retire(const std::vector<class GameObject*>&, class Component*);
    // Makes every handle to this object read empty now, before its memory goes.
    void expireHandles() { life_.reset(); }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) token_ = static_cast<const Object*>(p)->lifeToken();
    }
    // From a target and its life token: works where T is only declared.
    Handle(T* p, std::weak_ptr<LifeToken> token) : ptr_(p), token_(p ? std::move(token) : std::weak_ptr<LifeToken>{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(o.get()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; token_.reset(); }

    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

// Tries to cast a handle's target; empty when dead or of another type.
template <class U, class T>
Handle<U> handleCast(const Handle<T>& h) {
    return Handle<U>(dynamic_cast<U*>(h.get()));
}

}  // namespace zt::platform
