#include "effects/effects_setup.h"

#include "effects/custom_background.h"
#include "effects/decorations.h"

namespace zt {

void installEffects() {
    installSceneSingleton<scrCustomBackgroundSprite>();
    installSceneSingleton<scrDecorationManager>();
}

}  // namespace zt
