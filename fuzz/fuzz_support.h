// What the harnesses share: a scratch folder of this process and a way to
// stop on a broken promise that the sanitizers would not see.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "zt_build_paths.h"

namespace zt::fuzz {

inline std::string input(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A folder under the system's temporary folder, removed at exit; the data
// folder points into it so nothing reaches the player's own files.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zt-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        platform::Paths::setDataDir((d / "data").string());
        setenv("ZENTORRA_ASSETS", ZT_ASSET_DIR, 0);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("zt-fuzz-" + std::to_string(::getpid())), ec);
        });
        platform::Log::setQuiet(true);
        return d;
    }();
    return dir;
}

[[noreturn]] inline void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "broken promise: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace zt::fuzz
