// Generic singleton component bases.
//
// Singleton<T> finds its instance in the open scenes or makes one that survives
// scene loads; SingletonOneScene<T> belongs to one scene and insists on being
// placed there.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace zt {

namespace detail {
// The type's own name without namespaces, as log texts show it.
template <class T> std::string shortTypeName() {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string n = (status == 0 && d) ? d : typeid(T).name();
    std::free(d);
    size_t p = n.rfind("::");
    return p == std::string::npos ? n : n.substr(p + 2);
}
}  // namespace detail

template <class T> class Singleton : public platform::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            platform::Log::warning("[Singleton] Instance '" + detail::shortTypeName<T>() +
                                   "' already destroyed on application quit. Won't create again - returning null.\n");
            return nullptr;
        }
        std::lock_guard<std::mutex> g(_lock);
        if (!_instance) {
            auto all = platform::GameObject::findObjectsOfType<T>();
            if (!all.empty()) {
                if (all.size() > 1)
                    platform::Log::error(
                        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                        "Reopenning the scene might fix it.\n");
                _instance = all.front();
            } else {
                platform::GameObject* go = platform::GameObject::create("(singleton) " + detail::shortTypeName<T>());
                _instance = go->addComponent<T>();
                go->dontDestroyOnLoad();
            }
        }
        return _instance.get();
    }

    // Creation marks the object to survive scene loads; a derived singleton that
    // overrides awake calls this first.
    void awake() override {
        if (auto* go = gameObject()) go->transform().root()->gameObject()->dontDestroyOnLoad();
    }
    void onDestroy() override { applicationIsQuitting = true; }

    static bool isQuitting() { return applicationIsQuitting; }
    // A new process starts with the flag clear; tests that tear scenes down use this.
    static void resetQuitting() { applicationIsQuitting = false; }

private:
    static inline platform::Handle<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};

template <class T> class SingletonOneScene : public platform::Component {
public:
    static T* Instance() {
        if (!_instance) _instance = platform::GameObject::findObjectOfType<T>();
        if (!_instance)
            platform::Log::error("An instance of " + detail::shortTypeName<T>() + " is needed in the scene, but there is none.");
        return _instance.get();
    }

    void awake() override {
        T* self = static_cast<T*>(this);
        if (!_instance) _instance = self;
        else if (_instance.get() != self) platform::GameObject::destroy(this);
    }

private:
    static inline platform::Handle<T> _instance;
};

}  // namespace zt
