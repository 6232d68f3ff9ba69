// Installs the floor effects: the slots the rhythm core reads of them and the
// templates their set pieces make objects from. Called by installGame, after
// installCore.
#pragma once

namespace zt {

void installEffects();

}  // namespace zt
