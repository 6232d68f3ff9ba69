// Where files live: data folder, documents folder, temporary folder, assets.
#pragma once
#include <string>
#include <vector>

namespace zt::platform {

class Paths {
public:
    // $XDG_DATA_HOME/zentorra (default ~/.local/share/zentorra); ZENTORRA_DATA_DIR overrides.
    static std::string dataDir();
    // The XDG documents folder (user-dirs.dirs), else ~/Documents; ZENTORRA_DOCUMENTS_DIR overrides.
    static std::string documentsDir();
    static std::string tempDir();
    // The assets folder: ZENTORRA_ASSETS, else beside the executable, else the source tree's.
    static std::string assetsDir();
    // What the build renders from the assets (the built-in songs), kept under
    // the same relative paths as the assets that name them:
    // ZENTORRA_RENDERED, else "rendered" beside the executable, else the build tree's.
    static std::string renderedDir();
    // A file under the assets folder: the path itself when it is there, else
    // its rendered counterpart when that exists; any other path unchanged.
    static std::string locate(const std::string& path);
    static void setDataDir(const std::string& d);       // tests
    static void setDocumentsDir(const std::string& d);  // tests
    static void setAssetsDir(const std::string& d);
    static void setRenderedDir(const std::string& d);  // tests
};

// Whole-file helpers. Writes go to a temporary file renamed over the target,
// so a crash never leaves a half-written file.
bool readFile(const std::string& path, std::string& out);
// Why a write failed, in the kinds a player can act on.
enum class WriteProblem { None, DiskFull, ReadOnly, NoPermission, Other };
WriteProblem writeProblemOf(int err);
// The folder is synced after the rename, so the new name survives a power cut.
// On failure *error names the file and the system's reason, *problem its kind.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                     WriteProblem* problem = nullptr);

// Temporary files and folders of our atomic writes: "<path>.tmp<pid>-<n>",
// beside what they will replace. Every writer that renames into place names
// its temporaries so, and one sweep at start-up removes those of processes
// that died before the rename (a crash, a kill in the middle of a save).
std::string temporarySibling(const std::string& path);
// Removes the temporaries directly in `dir` whose process is gone; those of
// running processes (another copy of the game) stay. Returns how many went.
int removeStaleTemporaries(const std::string& dir);
// Makes a rename or a new file in `dir` durable.
bool syncFolder(const std::string& dir);
bool fileExists(const std::string& path);
bool dirExists(const std::string& path);
bool makeDirs(const std::string& path);
// Joins a relative path under a base folder; empty when the result would leave it.
std::string resolveInside(const std::string& base, const std::string& relative);

}  // namespace zt::platform
