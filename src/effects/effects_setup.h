// Registers the templates the floor effects make objects from (the set
// pieces' butterflies, bursts and shapes). Called by installGame, after
// installCore.
#pragma once

namespace zt {

void installEffects();

}  // namespace zt
