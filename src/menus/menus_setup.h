#pragma once

namespace zt {

// Fills the service slots the lower layers read of the menus.
void installMenus();

}  // namespace zt
