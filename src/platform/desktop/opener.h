// Opening addresses and folders in the desktop's own programs (xdg-open).
#pragma once
#include <string>

namespace zt::platform::desktop {

struct OpenOutcome {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Only http(s), mailto and file addresses and absolute paths are passed on;
// anything else (other schemes, option-like or multi-line text) is refused.
bool isOpenableAddress(const std::string& address);

// Hands the address to xdg-open and returns at once.
OpenOutcome openUrl(const std::string& address);

// Shows a folder in the file browser: the folder itself, or the folder that
// holds the given file.
OpenOutcome revealInFileBrowser(const std::string& path);

}  // namespace zt::platform::desktop
