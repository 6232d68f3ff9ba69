/*
 * Keeps a component's own flags in step with the engine's pass lists and with the routines it
 * owns. A setter stores its flag first, because Engine::relist works out list membership from the
 * flags, and handlers run last. Name, tag and transform are read through the owning object, so
 * they need an owner.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"

namespace zt::platform {

Component::~Component() { Routines::stopOwnedBy(this); }

namespace {
#if defined(__GNUC__) && !defined(__clang__)
// GCC resolves a virtual through an object to the function it would call, so
// a class that keeps the base per-frame calls is known before its first frame.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using Call = void (*)(Component*);
Call resolved(Component* c, void (Component::*m)()) { return reinterpret_cast<Call>(c->*m); }
#pragma GCC diagnostic pop
// One base instance to compare against; its calls resolve to the empty base versions.
const Component& plain() {
    static const Component* c = new Component;  // never destroyed: used at any time
    return *c;
}
#endif
}  // namespace

// Needs a fully built object: during construction a virtual still resolves to the base.
// GameObject::attach calls it before the first relist, which reads these flags.
void Component::notePerFrameWork() {
#if defined(__GNUC__) && !defined(__clang__)
    Component* base = const_cast<Component*>(&plain());
    if (resolved(this, &Component::update) == resolved(base, &Component::update)) noUpdate_ = true;
    if (resolved(this, &Component::lateUpdate) == resolved(base, &Component::lateUpdate)) noLateUpdate_ = true;
    if (resolved(this, &Component::start) == resolved(base, &Component::start)) noStart_ = true;
#endif
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before awake, or on an inactive object, only the flag is kept; Engine::wake reads it later.
    if (!awoken_ || destroying_ || !owner_->activeInHierarchy()) return;
    if (on && !enabledCalled_) {
        // Set before the handler, so an onEnable that calls setEnabled(false) gets its matching
        // onDisable.
        enabledCalled_ = true;
        Engine::relist(this);
        onEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        Engine::relist(this);
        onDisable();
    }
}

void Component::setUpdating(bool on) {
    if (updating_ == on) return;
    updating_ = on;
    Engine::relist(this);
}

RoutineId Component::startRoutine(Routine r) {
    // Being disabled does not refuse a routine, only an inactive or departing object does; 0 means
    // nothing was started.
    if (destroying_ || !owner_ || !owner_->activeInHierarchy()) return 0;
    return Routines::start(std::move(r), lifeToken(), this);
}

void Component::stopRoutine(RoutineId id) { Routines::stop(id); }
void Component::stopAllRoutines() { Routines::stopOwnedBy(this); }

}  // namespace zt::platform
