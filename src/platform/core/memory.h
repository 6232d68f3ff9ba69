// Process-wide allocator settings for a game that builds and tears down large
// scenes: memory freed by one level stays with the process for the next, so
// loading again does not fault every page in anew.
#pragma once

namespace zt::platform {

// Call once, early, before large allocations.
void keepFreedMemoryForReuse();

}  // namespace zt::platform
