/*
 * Works out the program's folders and holds the whole-file helpers that go with them. Data,
 * documents, assets and rendered folders are resolved afresh on each call: a setter's value first,
 * then an environment variable, then a computed default, with an empty string counting as unset at
 * each step. A changed setting therefore takes effect at the next call, but paths handed out
 * earlier keep their old root. Failures come back as return values, such as an empty string, false
 * or a fallback path.
 */
#include "platform/core/paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include "zt_build_paths.h"

namespace fs = std::filesystem;

namespace zt::platform {

namespace {
std::string dataOverride, docsOverride, assetsOverride, renderedOverride;

// An unset variable and one set to nothing both read as empty, so callers need a single test.
std::string env(const char* n) {
    const char* v = std::getenv(n);
    return v ? std::string(v) : std::string();
}

std::string home() {
    std::string h = env("HOME");
    return h.empty() ? std::string("/tmp") : h;
}

// Reads XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs ("$HOME/..." form).
std::string xdgDocuments() {
    std::string cfg = env("XDG_CONFIG_HOME");
    if (cfg.empty()) cfg = home() + "/.config";
    std::ifstream f(cfg + "/user-dirs.dirs");
    std::string line;
    while (std::getline(f, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // The key must start the line, so commented-out entries and other folders' keys are passed
        // over.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With HOME=/home/u, "$HOME/Docs" becomes "/home/u/Docs": the five characters of $HOME are
        // cut and the rest is kept.
        if (v.rfind("$HOME", 0) == 0) v = home() + v.substr(5);
        // An entry that points at the home folder itself is how user-dirs marks a folder as
        // disabled, so it is passed over like a relative path, and the caller falls back to
        // Documents.
        if (!v.empty() && v[0] == '/' && v != home() && v != home() + "/") return v;
    }
    return {};
}

// On Linux this link names the running binary whatever the working directory is. Empty on failure,
// which makes resourceRoot skip the folder beside the executable.
std::string exeDir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}
}  // namespace

std::string Paths::dataDir() {
    if (!dataOverride.empty()) return dataOverride;
    std::string o = env("ZENTORRA_DATA_DIR");
    if (!o.empty()) return o;
    std::string x = env("XDG_DATA_HOME");
    if (x.empty()) x = home() + "/.local/share";
    return x + "/zentorra";
}

std::string Paths::documentsDir() {
    if (!docsOverride.empty()) return docsOverride;
    std::string o = env("ZENTORRA_DOCUMENTS_DIR");
    if (!o.empty()) return o;
    std::string x = xdgDocuments();
    return x.empty() ? home() + "/Documents" : x;
}

std::string Paths::tempDir() {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    return ec ? std::string("/tmp") : t.string();
}

namespace {

// A resource root: the setter's value (tests), the environment's, a folder of
// that name beside the executable, else the build tree's own.
std::string resourceRoot(const std::string& set, const char* variable, const char* folder, const char* built) {
    if (!set.empty()) return set;
    std::string o = env(variable);
    if (!o.empty()) return o;
    std::string e = exeDir();
    if (!e.empty() && dirExists(e + "/" + folder)) return e + "/" + folder;
    return built;
}

}  // namespace

std::string Paths::assetsDir() { return resourceRoot(assetsOverride, "ZENTORRA_ASSETS", "assets", ZT_ASSET_DIR); }

std::string Paths::renderedDir() {
    return resourceRoot(renderedOverride, "ZENTORRA_RENDERED", "rendered", ZT_RENDERED_DIR);
}

std::string Paths::locate(const std::string& path) {
    if (fileExists(path)) return path;
    std::error_code ec;
    const fs::path assets = fs::absolute(assetsDir(), ec).lexically_normal();
    const fs::path file = fs::absolute(path, ec).lexically_normal();
    if (ec) return path;
    const fs::path rel = file.lexically_relative(assets);
    // With assets at /g/assets, /g/assets/Audio/a.wav gives Audio/a.wav, which is then looked up
    // under the rendered folder. A leading ".." means the file lies outside the assets, so it has
    // no counterpart there.
    if (rel.empty() || *rel.begin() == "..") return path;
    const std::string rendered = (fs::path(renderedDir()) / rel).string();
    return fileExists(rendered) ? rendered : path;
}

void Paths::setDataDir(const std::string& d) { dataOverride = d; }
void Paths::setDocumentsDir(const std::string& d) { docsOverride = d; }
void Paths::setAssetsDir(const std::string& d) { assetsOverride = d; }
void Paths::setRenderedDir(const std::string& d) { renderedOverride = d; }

// Leaves out untouched on failure, so a caller can keep a default in it.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) return false;
    out = ss.str();
    return true;
}

// Expects an errno value; codes without a case of their own become Other.
WriteProblem writeProblemOf(int err) {
    switch (err) {
    case 0: return WriteProblem::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return WriteProblem::DiskFull;
    case EROFS: return WriteProblem::ReadOnly;
    case EACCES:
    case EPERM: return WriteProblem::NoPermission;
    default: return WriteProblem::Other;
    }
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error, WriteProblem* problem) {
    // The message names the file being replaced, not our temporary beside it.
    auto fail = [&](const char* what, int err) {
        if (error) *error = std::string(what) + " " + path + ": " + std::strerror(err);
        if (problem) *problem = writeProblemOf(err);
        return false;
    };
    if (problem) *problem = WriteProblem::None;
    fs::path target(path);
    std::error_code ec;
    // The result is not checked here: if the folder could not be made, the fopen below fails and
    // reports why.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Has to be in the target's own folder, because rename cannot move a file across file systems.
    std::string tmp = temporarySibling(path);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail("cannot create a file beside", errno);
    int err = 0;
    // A short write can leave errno at 0, which would read as success below, so EIO stands in.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) err = errno ? errno : EIO;
    // From here on the first error is kept, as it is the cause of later ones. The remaining steps
    // run regardless, so the file gets closed on every path.
    if (std::fflush(f) != 0 && !err) err = errno;
    // The contents must reach the disk before the rename, or a power cut could leave the new name
    // on a file with missing data.
    if (::fsync(fileno(f)) != 0 && !err) err = errno;
    if (std::fclose(f) != 0 && !err) err = errno;
    if (err) {
        std::remove(tmp.c_str());
        return fail("cannot write", err);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first, since the remove below may overwrite errno.
        err = errno;
        std::remove(tmp.c_str());
        return fail("cannot replace", err);
    }
    // The file is whole either way; a folder that cannot be synced only leaves
    // the rename to the system's next flush.
    syncFolder(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    return true;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool dirExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool makeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that was already there, so the outcome is
    // judged by whether the folder exists now.
    return dirExists(path);
}

std::string resolveInside(const std::string& base, const std::string& relative) {
    if (relative.empty()) return {};
    fs::path rel(relative);
    // Joining an absolute path with / would discard the base altogether.
    if (rel.is_absolute()) return {};
    fs::path b = fs::path(base).lexically_normal();
    // With base /d/save, "a/../b" becomes /d/save/b and passes, while "../x" becomes /d/x and
    // fails where "save" is expected.
    fs::path joined = (b / rel).lexically_normal();
    // Compare element by element: "base/../x" and "base2" must both fail.
    auto bi = b.begin(), ji = joined.begin();
    for (; bi != b.end(); ++bi, ++ji) {
        if (bi->empty()) continue;  // trailing slash of base
        if (ji == joined.end() || *bi != *ji) return {};
    }
    // Symlinks inside the folder must not lead out of it either.
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, so a file about to be
    // created can be checked too.
    fs::path canonBase = fs::weakly_canonical(b, ec);
    fs::path canonJoined = fs::weakly_canonical(joined, ec);
    if (!ec) {
        auto cb = canonBase.begin(), cj = canonJoined.begin();
        for (; cb != canonBase.end(); ++cb, ++cj) {
            if (cb->empty()) continue;
            if (cj == canonJoined.end() || *cb != *cj) return {};
        }
    }
    return joined.string();
}

}  // namespace zt::platform
