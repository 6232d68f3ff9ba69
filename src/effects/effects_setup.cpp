#include "effects/effects_setup.h"

#include "effects/set_pieces.h"

namespace zt {

void installEffects() { setpiece::RegisterTemplates(); }

}  // namespace zt
