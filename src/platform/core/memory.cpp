#include "platform/core/memory.h"

#include <malloc.h>

namespace zt::platform {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Trimming gives freed pages back to the system, and large blocks in their
    // own mappings are unmapped when freed; both make the next load fault
    // the same pages in again.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
}

}  // namespace zt::platform
