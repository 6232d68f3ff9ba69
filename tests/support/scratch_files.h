// Scratch files for tests that run the shipped binary: a folder per test
// program and run, input scripts written into it, and whole files read back.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zt::test {

// <temp>/zt-<area>-<pid>/<name>, its folder made.
inline std::filesystem::path scratchFile(const std::string& area, const std::string& name) {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("zt-" + area + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d / name;
}

inline std::filesystem::path writeScratch(const std::string& area, const std::string& name, const std::string& text) {
    std::filesystem::path p = scratchFile(area, name);
    std::ofstream(p) << text;
    return p;
}

inline std::string readWhole(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace zt::test
