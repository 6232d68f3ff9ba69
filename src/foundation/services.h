// The typed service registry: how a layer reaches what a later layer provides.
//
// A layer declares a `Service<Signature>` slot for each thing it needs from
// above, with a name; the installer (scenes/install_game.h) fills every slot
// once, in layer order. `Services::unfilled()` names the slots still empty, and
// calling an empty slot logs an error naming it (once) and gives a default
// value, so a missing wire is never silent.
//
// Scene controllers are not slots: each registers itself when it wakes
// (`Registered<T>::set(this)`) and is read as a weak handle, so a destroyed
// controller counts as absent. T may be only declared where it is read.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace zt {

class ServiceSlot {
public:
    explicit ServiceSlot(std::string_view name);
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;
    virtual ~ServiceSlot();

    const std::string& name() const { return name_; }
    virtual bool filled() const = 0;

protected:
    // Logs "service slot NAME called but never filled" the first time.
    void reportEmptyCall() const;

private:
    std::string name_;
    mutable bool reported_ = false;
};

template <class Signature> class Service;

template <class R, class... A> class Service<R(A...)> final : public ServiceSlot {
public:
    using Fn = std::function<R(A...)>;
    using ServiceSlot::ServiceSlot;

    void fill(Fn f) { fn_ = std::move(f); }
    // Tests replace a slot's provider the same way; nullptr empties it.
    Service& operator=(Fn f) {
        fn_ = std::move(f);
        return *this;
    }
    bool filled() const override { return bool(fn_); }
    explicit operator bool() const { return filled(); }

    R operator()(A... args) const {
        if (!fn_) {
            reportEmptyCall();
            if constexpr (!std::is_void_v<R>) return R{};
            else return;
        }
        return fn_(std::forward<A>(args)...);
    }

private:
    Fn fn_;
};

class Services {
public:
    // Every declared slot, in declaration order.
    static const std::vector<ServiceSlot*>& all();
    // The names of the slots nothing filled.
    static std::vector<std::string> unfilled();
    // Logs one error per unfilled slot; returns how many there were.
    static int reportUnfilled();

private:
    friend class ServiceSlot;
    static std::vector<ServiceSlot*>& list();
};

// A scene controller that registers itself and is read without a search.
template <class T> class Registered {
public:
    static T* get() { return ref().get(); }
    static bool exists() { return ref().get() != nullptr; }
    // Needs U complete: called where the controller is defined.
    template <class U> static void set(U* p) {
        ref() = p ? platform::Handle<T>(p, static_cast<const platform::Object*>(p)->lifeToken())
                  : platform::Handle<T>();
    }
    // Fills the slot only while it is empty (a later controller of the same kind waits).
    template <class U> static void setIfEmpty(U* p) {
        if (!exists()) set(p);
    }
    // Forgets `p` if it is the registered one (a controller disabled or leaving).
    template <class U> static void clearIf(U* p) {
        if (ref().get() == p) ref().reset();
    }
    static void clear() { ref().reset(); }

private:
    static platform::Handle<T>& ref() {
        static platform::Handle<T> h;
        return h;
    }
};

}  // namespace zt
