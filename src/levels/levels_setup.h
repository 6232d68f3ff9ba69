// Fills the slots the level files and the custom-level player provide: the
// event schema records, level captions, the player's level path, and the
// restart of a custom level. Called by installGame, after installCore.
#pragma once

namespace zt {

void installLevels();

}  // namespace zt
