#pragma once

namespace zt {

// Fills the service slots the lower layers read of the level editor.
void installEditor();

}  // namespace zt
