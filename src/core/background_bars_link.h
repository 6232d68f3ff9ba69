// The background bars a level scene may place flash on every judged press: the
// hit colour when a press is in time, the miss colour when it costs damage.
// The bars register themselves (Registered<BackgroundBarsFlash>::set) when
// they wake; a scene without bars has none, and the press flashes nothing.
#pragma once
#include <array>
#include <string_view>

#include "foundation/services.h"

namespace zt {

enum class BarStatus { idle = 0, hit = 1, miss = 2, special = 3 };

class BackgroundBarsFlash {
public:
    virtual ~BackgroundBarsFlash() = default;
    virtual void FlashBars(BarStatus status) = 0;

    // The scene's bars, when it has any.
    static void Flash(BarStatus status) {
        if (BackgroundBarsFlash* b = Registered<BackgroundBarsFlash>::get()) b->FlashBars(status);
    }
};

}  // namespace zt
