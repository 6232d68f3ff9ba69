// Per-scene controllers reached without including their subsystems.
//
// SceneSingleton<T>: a controller looked up by type. The kept instance is a weak
// reference; once its object is destroyed with its scene the next call searches
// the open scenes again, so no controller ever unregisters itself. The subsystem
// that defines T installs the search (installSceneSingleton<T>()); until it does,
// the lookup finds nothing.
//
// RegisteredInstance<T>: a controller that registers itself (or is registered by
// the song clock) and is read without a search; destroyed counts as absent.
//
// Both work with T only declared, so the foundation can hand them out before the
// later subsystems exist.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/gameobject.h"
#include "platform/core/object.h"

namespace zt {

template <class T> class WeakRef {
public:
    WeakRef() = default;
    // Needs T complete: called where the controller is defined.
    template <class U> void assign(U* p) {
        ptr_ = p;
        life_ = p ? static_cast<const platform::Object*>(p)->lifeToken() : std::weak_ptr<platform::LifeToken>{};
    }
    void assign(T* p, std::weak_ptr<platform::LifeToken> life) {
        ptr_ = p;
        life_ = std::move(life);
    }
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<platform::LifeToken> life_;
};

template <class T> class SceneSingleton {
public:
    using Finder = std::function<void(WeakRef<T>&)>;

    static T* instance() {
        if (T* t = kept().get()) return t;
        kept().reset();
        if (finder()) finder()(kept());
        return kept().get();
    }
    static void setFinder(Finder f) { finder() = std::move(f); kept().reset(); }
    static bool installed() { return bool(finder()); }
    // Forgets the kept instance (the next call searches); for tests.
    static void forget() { kept().reset(); }

private:
    static WeakRef<T>& kept() { static WeakRef<T> k; return k; }
    static Finder& finder() { static Finder f; return f; }
};

// Installs the search by type: the first active, enabled T in the open scenes.
template <class T> void installSceneSingleton() {
    SceneSingleton<T>::setFinder([](WeakRef<T>& out) { out.assign(platform::GameObject::findObjectOfType<T>()); });
}

template <class T> class RegisteredInstance {
public:
    static T* get() { return ref().get(); }
    static bool exists() { return ref().get() != nullptr; }
    template <class U> static void set(U* p) { ref().assign(p); }
    // The song clock fills a field only while it is empty.
    template <class U> static void setIfEmpty(U* p) {
        if (!exists()) set(p);
    }
    static void clear() { ref().reset(); }

private:
    static WeakRef<T>& ref() { static WeakRef<T> r; return r; }
};

}  // namespace zt
