// An assets folder for one run of the binary: the shipped assets linked in
// whole, except the built-in levels, of which only the folders a test writes
// exist (with their own worlds.json), so a small fixture level plays as a
// built-in level of the world table with the pieces it names.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/paths.h"
#include "zt_build_paths.h"

namespace zt::test {

inline std::filesystem::path overlayAssets(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(ZT_ASSET_DIR);
    const fs::path out = root / "assets";
    fs::create_directories(out / "levels" / "worlds");
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "levels"))
        if (e.path().filename() != "worlds") {
            if (e.is_directory()) fs::create_directory_symlink(e.path(), out / "levels" / e.path().filename());
            else fs::create_symlink(e.path(), out / "levels" / e.path().filename());
        }
    return out;
}

// A shipped level's song (rendered by the build), copied into a fixture
// level's folder (a level's files must lie inside its folder, so a link out
// of it is refused).
inline void copyShippedSong(const std::string& level, const std::filesystem::path& into) {
    const std::filesystem::path song = std::filesystem::path(ZT_ASSET_DIR) / "levels" / "worlds" / level / "song.ogg";
    std::filesystem::copy_file(zt::platform::Paths::locate(song.string()), into / "song.ogg");
}

}  // namespace zt::test
