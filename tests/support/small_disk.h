// A small disk of its own for a test: a 256 KB tmpfs mounted on a folder, to be
// filled up or made read-only, so a write fails as it does on a player's full
// or read-only disk (even root cannot write there). Mounting needs root, as
// the suite has here and in CI; `mounted` says whether it worked.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zt::test {

struct SmallDisk {
    std::filesystem::path dir;
    bool mounted = false;
    explicit SmallDisk(const std::filesystem::path& d) : dir(d) {
        std::filesystem::create_directories(dir);
        mounted = ::getuid() == 0 &&
                  std::system(("mount -t tmpfs -o size=256k tmpfs '" + dir.string() + "' 2>/dev/null").c_str()) == 0;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (mounted) std::system(("umount '" + dir.string() + "'").c_str());
    }
    // Takes what room is left.
    void fill() {
        std::ofstream f(dir / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (f.write(block.data(), std::streamsize(block.size()))) {}
    }
    bool makeReadOnly() { return std::system(("mount -o remount,ro '" + dir.string() + "'").c_str()) == 0; }
};

}  // namespace zt::test
