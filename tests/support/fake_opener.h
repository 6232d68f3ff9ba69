// A stand-in for xdg-open on PATH: it writes the arguments it was given, one
// a line, to a file, so a test sees what the game asked the desktop to open
// without any browser or file manager starting.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/paths.h"

namespace zt::test {

// Installs "xdg-open" into `bin`; its calls land in `out` (written whole, then renamed).
inline void installFakeOpener(const std::filesystem::path& bin, const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                    << out.string() << ".tmp' && mv '" << out.string() << ".tmp' '"
                                    << out.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
}

// Installs an "xdg-open" into `bin` that appends the address of each call, a
// line each, to `out`: for runs that open several.
inline void installAppendingFakeOpener(const std::filesystem::path& bin, const std::filesystem::path& out) {
    namespace fs = std::filesystem;
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
}

// What the opener was given, once it has run (it runs detached); empty after
// about three seconds without a call.
inline std::string openedArguments(const std::filesystem::path& out) {
    for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string s;
    zt::platform::readFile(out.string(), s);
    return s;
}

}  // namespace zt::test
