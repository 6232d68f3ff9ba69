// Fills the foundation's own service slots: the platform bridges' sources.
#pragma once

namespace zt {

void installFoundation();

}  // namespace zt
