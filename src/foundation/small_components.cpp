/*
 * Switches scene objects and components on or off as their owner wakes or is first enabled; a
 * handle that yields null is skipped.
 */
#include "foundation/small_components.h"

#include "foundation/persistence.h"
#include "platform/core/gameobject.h"

namespace zt {

void SetActiveAtAwake::awake() {
    for (auto& h : objectsToSetActive)
        if (auto* go = h.get()) go->setActive(true);
}

void SetInactiveOnStart::onEnable() {
    // The flag is set before the object goes inactive, so a later reactivation that calls onEnable
    // again leaves it active.
    if (done_) return;
    done_ = true;
    gameObject()->setActive(false);
}

void DisableAtAwake::awake() { gameObject()->setActive(false); }

void HifiEnabler::awake() {
    if (Persistence::GetVisualQuality() != VisualQuality::High) return;
    for (auto& h : objectsToActivate)
        if (auto* go = h.get()) go->setActive(true);
    for (auto& h : scriptsToActivate)
        if (auto* c = h.get()) c->setEnabled(true);
}

void KvDisableOnPlatform::awake() {
    bool mobile = isMobile();
    // Whatever is not mobile counts as desktop.
    if ((mobile && disableIfPlatformIs == KvPlatform::Mobile) || (!mobile && disableIfPlatformIs == KvPlatform::Desktop))
        gameObject()->setActive(false);
}

}  // namespace zt
