#include "effects/effects_setup.h"

namespace zt {

void installEffects() {}

}  // namespace zt
