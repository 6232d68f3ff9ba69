#pragma once

namespace zt {

// Fills the service slots the rhythm core reads of the floor effects.
void installEffects();

}  // namespace zt
