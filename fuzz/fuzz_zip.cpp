// The zip unpacker on hostile archives: whatever it is given, it unpacks
// inside its target or leaves nothing there.
#include <filesystem>

#include "fuzz_support.h"
#include "platform/archive/zip.h"
#include "platform/core/paths.h"

namespace fs = std::filesystem;
namespace archive = zt::platform::archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = zt::fuzz::scratch();
    const fs::path zip = dir / "input.zip", area = dir / "area", target = area / "target";
    zt::platform::writeFileAtomic(zip.string(), zt::fuzz::input(data, size));
    std::error_code ec;
    fs::remove_all(area, ec);
    fs::create_directories(area);
    archive::UnpackLimits limits;
    limits.maxEntries = 200;
    limits.maxTotalBytes = limits.maxEntryBytes = 8 << 20;
    limits.ratioFreeBytes = 1 << 20;
    std::vector<std::string> written;
    archive::Outcome o = archive::unpack(zip.string(), target.string(), limits, &written);
    // Only the target may have appeared, and only on success.
    for (const auto& e : fs::directory_iterator(area))
        if (!o.ok || e.path() != target) zt::fuzz::broken("nothing but the target is left beside it", e.path().string());
    if (o.ok)
        for (const auto& e : fs::recursive_directory_iterator(target))
            if (fs::is_symlink(e.symlink_status())) zt::fuzz::broken("no link is unpacked", e.path().string());
    std::vector<archive::EntryInfo> entries;
    (void)archive::list(zip.string(), entries);
    return 0;
}
