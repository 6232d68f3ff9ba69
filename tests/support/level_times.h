// A built-in level's floors as the song tool times them (`zt_songs --times`):
// the entry on the game's clock, the time in the song file, midspins and holds.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zt::test {

struct FloorTime {
    int floor = 0;
    double entry = 0;  // seconds on the song clock
    double file = 0;   // seconds in the song file
    bool midspin = false;
    int hold = 0;
};

inline std::filesystem::path songTool() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tools" / "songs" /
           "zt_songs";
}

inline std::vector<FloorTime> songToolTimes(const std::filesystem::path& levelFile) {
    std::vector<FloorTime> out;
    FILE* p = ::popen((songTool().string() + " --times " + levelFile.string()).c_str(), "r");
    if (!p) return out;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        FloorTime t;
        if (std::sscanf(line, "floor %d entry %lf s file %lf", &t.floor, &t.entry, &t.file) != 3) continue;
        t.midspin = std::strstr(line, "midspin") != nullptr;
        if (const char* h = std::strstr(line, "hold ")) t.hold = std::atoi(h + 5);
        out.push_back(t);
    }
    ::pclose(p);
    return out;
}

}  // namespace zt::test
