// Zip archives: pack a list of files, list entries, unpack into a folder.
//
// Unpacking treats the archive as hostile: every entry must stay inside the
// target folder (no absolute paths, no "..", no symbolic links), the entry
// count and the unpacked size are bounded, and the archive is unpacked into a
// fresh staging folder that is moved into place only when every entry came
// out whole. On failure nothing of the archive is left in the target.
// The sizes are measured while unpacking, not taken from the headers, so an
// archive that lies about them is stopped as soon as it goes past a limit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt::platform::archive {

// Why an archive could not be read or unpacked, in the kinds a player is told.
enum class Problem { None, Missing, NotAZip, Damaged, TooManyEntries, TooLarge, Bomb, Unsafe, Encrypted, WriteFailed };

struct Outcome {
    bool ok = false;
    std::string error;                 // why it failed, naming the file or entry
    Problem problem = Problem::None;
    std::string entry;   // the entry it concerns, when one
    uint64_t limit = 0;  // the bound that was passed: bytes, or entries for TooManyEntries
    int sysError = 0;    // the system's error of a write that failed
    std::vector<std::string> skipped;  // packing: sources left out, with the reason
    explicit operator bool() const { return ok; }
};

// One file to pack: where it is on disk and its name inside the archive
// ("/"-separated, relative).
struct PackItem {
    std::string source;
    std::string name;
};

struct PackOptions {
    // A missing source is left out (and listed in skipped) rather than failing
    // the whole archive; a second item with the same name is always left out.
    bool skipMissing = true;
};

// Writes the archive to a temporary file beside zipPath and renames it over
// zipPath when complete. Fails when no item could be packed.
Outcome pack(const std::string& zipPath, const std::vector<PackItem>& items, const PackOptions& options = {});

// Each file at the archive's root under its own file name, as level packages hold them.
std::vector<PackItem> atRoot(const std::vector<std::string>& paths);

struct EntryInfo {
    std::string name;  // as stored
    uint64_t size = 0;  // unpacked size the archive declares
    uint64_t compressedSize = 0;
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
};

Outcome list(const std::string& zipPath, std::vector<EntryInfo>& entries);

// Far above what a level package holds (a song and a video fit easily) and far
// below what fills a disk or memory.
struct UnpackLimits {
    uint64_t maxEntries = 20000;
    uint64_t maxTotalBytes = uint64_t(1) << 30;
    uint64_t maxEntryBytes = uint64_t(768) << 20;
    // An entry that grows past ratioFreeBytes may not unpack to more than
    // maxRatio times its stored bytes: real level files, songs and images stay
    // well under it, a block of zeros packed for the purpose goes far over it.
    uint64_t maxRatio = 200;
    uint64_t ratioFreeBytes = uint64_t(16) << 20;
};

// Unpacks into targetDir (created when missing; existing files of the same
// name are replaced). `written`, when given, receives the relative paths of
// the files unpacked.
Outcome unpack(const std::string& zipPath, const std::string& targetDir, const UnpackLimits& limits = {},
               std::vector<std::string>* written = nullptr);

// The entry name as a clean relative path ("a/b.png"; directories end in
// "/"), or empty when it would leave the target folder.
std::string safeEntryPath(const std::string& name);

}  // namespace zt::platform::archive
