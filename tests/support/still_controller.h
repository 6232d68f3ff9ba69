// A play controller that takes no part in the frame: its object stays inactive,
// so it never wakes, but it is the registered one, so floors, the path maker
// and the effects read its values (paused, gameworld, isbigtiles, ...).
#pragma once
#include "core/scr_controller.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"

namespace zt::test {

inline scrController* stillController() {
    platform::GameObject* go = platform::GameObject::create("StillController");
    go->setActive(false);
    auto* c = go->addComponent<scrController>();
    Registered<scrController>::set(c);
    return c;
}

}  // namespace zt::test
