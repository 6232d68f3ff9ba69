/*
 * Packs, lists and unpacks zip archives through libzip, reporting each result in an Outcome
 * instead of throwing for a bad archive. Neither direction builds in place: pack writes a
 * temporary sibling and renames it over the target, and unpack fills a staging folder beside the
 * target and moves it in at the end. Unpacking first checks each entry's name, kind and declared
 * size, then counts the real bytes again during extraction. Stored names pass through
 * safeEntryPath before they become paths.
 */
#include "platform/archive/zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/core/paths.h"

namespace zt::platform::archive {

namespace fs = std::filesystem;

namespace {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string openError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Copied out before zip_error_fini, which frees the text that strerror returned.
    std::string m = zip_error_strerror(&e);
    zip_error_fini(&e);
    return m;
}

// Opens for reading, telling a missing file, a non-zip and a damaged zip apart.
zip_t* openForReading(const std::string& path, Outcome& out) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the directory with the entry headers at opening; the
    // Damaged case and the trust in stored sizes later on depend on it. The caller owns the
    // returned handle.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (za) return za;
    std::string& error = out.error;
    switch (code) {
    case ZIP_ER_NOENT:
        error = "archive " + inQuotes(path) + " does not exist";
        out.problem = Problem::Missing;
        break;
    case ZIP_ER_NOZIP:
        error = inQuotes(path) + " is not a zip archive";
        out.problem = Problem::NotAZip;
        break;
    case ZIP_ER_INCONS:
        error = "archive " + inQuotes(path) + " is damaged (" + openError(code) + ")";
        out.problem = Problem::Damaged;
        break;
    default:
        error = "cannot open archive " + inQuotes(path) + ": " + openError(code);
        out.problem = Problem::Damaged;
        break;
    }
    return nullptr;
}

// Records a failure of the kind given on `out`.
void failWith(Outcome& out, Problem p, std::string error, std::string entry = {}, uint64_t limit = 0, int err = 0) {
    out.ok = false;
    out.error = std::move(error);
    out.problem = p;
    out.entry = std::move(entry);
    out.limit = limit;
    out.sysError = err;
}

// Discards on the way out, which closes the archive without writing any changes. pack clears the
// pointer after a successful zip_close, because that has already freed the handle.
struct ZipCloser {
    zip_t* za;
    ~ZipCloser() {
        if (za) zip_discard(za);
    }
};

bool isSymlinkEntry(zip_t* za, zip_uint64_t i) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0) return false;
    // Unix archivers keep the file mode in the upper 16 bits: attributes of 0xA1FF0000 give mode
    // 0xA1FF, whose type bits 0xA000 mean a symbolic link. Entries marked as made on other systems
    // are not taken for links.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool readEntry(zip_t* za, zip_uint64_t i, EntryInfo& info) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name) return false;
    info.name = st.name;
    // A size the archive does not state becomes 0, so extractFile refuses such an entry at its
    // first byte.
    info.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    info.directory = !info.name.empty() && info.name.back() == '/';
    info.symlink = isSymlinkEntry(za, i);
    info.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    return true;
}

// Moves everything in `from` into `to`, replacing what has the same name.
// Only real directories are merged into: a symbolic link in the target is
// replaced, never followed.
void moveInto(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::directory_iterator(from)) {
        fs::path dest = to / e.path().filename();
        fs::file_status ds = fs::symlink_status(dest);
        if (e.is_directory() && fs::is_directory(ds)) {
            moveInto(e.path(), dest);
            continue;
        }
        // Clears the way when the kinds differ, a file where a folder was or the reverse, since
        // rename cannot replace one with the other. Files in the target that the archive does not
        // have stay untouched.
        if (fs::exists(ds)) fs::remove_all(dest);
        fs::rename(e.path(), dest);
    }
}

// Writes one entry to `dest` and returns false with `out` filled in on failure. `total` runs on
// across the entries of one unpack, so the archive-wide limit sees their sum. A partly written
// file is left for the caller, which removes the whole staging folder.
bool extractFile(zip_t* za, zip_uint64_t index, const EntryInfo& info, const fs::path& dest, uint64_t& total,
                 const UnpackLimits& limits, Outcome& out) {
    zip_file_t* zf = zip_fopen_index(za, index, 0);
    if (!zf) {
        failWith(out, Problem::Damaged, "cannot read entry " + inQuotes(info.name) + ": " + zip_strerror(za), info.name);
        return false;
    }
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. Files get
    // mode 0644 less the umask; the mode stored in the archive is not carried over.
    int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, as building the message or closing the entry may change errno.
        const int e = errno;
        failWith(out, Problem::WriteFailed, "cannot create " + inQuotes(info.name) + ": " + std::generic_category().message(e),
                 info.name, 0, e);
        zip_fclose(zf);
        return false;
    }
    char buf[1 << 16];
    uint64_t got = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buf, sizeof buf);
        if (n < 0) {
            failWith(out, Problem::Damaged, "entry " + inQuotes(info.name) + " is damaged: " + zip_file_strerror(zf),
                     info.name);
            ok = false;
            break;
        }
        if (n == 0) break;
        got += uint64_t(n);
        total += uint64_t(n);
        // The declared sizes were checked up front; these catch an archive that
        // lies. The stored size is bounded by the archive's own length (the
        // consistency check at opening), so the ratio cannot be talked up.
        if (got > info.size) {
            failWith(out, Problem::Damaged,
                     "entry " + inQuotes(info.name) + " unpacks to more than the " + std::to_string(info.size) +
                         " bytes it declares",
                     info.name);
            ok = false;
            break;
        }
        if (got > limits.maxEntryBytes) {
            failWith(out, Problem::TooLarge,
                     "entry " + inQuotes(info.name) + " unpacks to more than " + std::to_string(limits.maxEntryBytes) +
                         " bytes",
                     info.name, limits.maxEntryBytes);
            ok = false;
            break;
        }
        // Small files are exempt, as short repetitive data packs very tightly. Past that, a packed
        // size of 1000 and a maxRatio of 200 stop the entry once 200000 bytes are out. The max
        // with 1 avoids a division by zero.
        if (got > limits.ratioFreeBytes && got / std::max<uint64_t>(info.compressedSize, 1) >= limits.maxRatio) {
            failWith(out, Problem::Bomb,
                     "entry " + inQuotes(info.name) + " unpacks to more than " + std::to_string(limits.maxRatio) +
                         " times its packed size",
                     info.name, limits.maxRatio);
            ok = false;
            break;
        }
        if (total > limits.maxTotalBytes) {
            failWith(out, Problem::TooLarge, "archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes",
                     {}, limits.maxTotalBytes);
            ok = false;
            break;
        }
        // write may take less than it was offered: if 40000 of 65536 bytes go out, the next round
        // offers the other 25536. An interrupted call is repeated.
        for (zip_int64_t off = 0; off < n;) {
            ssize_t w = ::write(fd, buf + off, size_t(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                const int e = errno;
                failWith(out, Problem::WriteFailed,
                         "cannot write " + inQuotes(info.name) + ": " + std::generic_category().message(e), info.name, 0, e);
                ok = false;
                break;
            }
            off += w;
        }
        if (!ok) break;
    }
    // The call stands before the test of `ok`, so the entry is closed after a failure too, while
    // the first error recorded is kept. The same holds for the descriptor below, where close can
    // still report a failed write.
    if (zip_fclose(zf) != 0 && ok) {
        failWith(out, Problem::Damaged, "entry " + inQuotes(info.name) + " is damaged", info.name);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        const int e = errno;
        failWith(out, Problem::WriteFailed, "cannot write " + inQuotes(info.name) + ": " + std::generic_category().message(e),
                 info.name, 0, e);
        ok = false;
    }
    return ok;
}

}  // namespace

// Turns a stored name into a clean relative path, or an empty string if it must be refused.
// "./a//b/" becomes "a/b/", with the trailing slash kept as the mark of a folder. Any ".." part is
// refused, even in "a/../b", which would stay inside. Absolute paths and drive letters are refused
// as well.
std::string safeEntryPath(const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';  // some packers write Windows separators
    if (n.empty() || n[0] == '/') return {};
    // The cast matters: isalpha is undefined for the negative values a plain char can hold.
    if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) return {};
    bool directory = n.back() == '/';
    std::string out;
    size_t start = 0;
    // Runs once more when start equals the length, so a last part without a slash is handled;
    // after a trailing slash that part is empty and skipped.
    while (start <= n.size()) {
        size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        std::string part = n.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return {};
        if (part.find('\0') != std::string::npos) return {};
        if (!out.empty()) out += '/';
        out += part;
    }
    // Nothing is left of names such as "./", so they are refused too.
    if (out.empty()) return {};
    if (directory) out += '/';
    return out;
}

std::vector<PackItem> atRoot(const std::vector<std::string>& paths) {
    std::vector<PackItem> items;
    items.reserve(paths.size());
    // Folders are dropped, so "x/a.txt" and "y/a.txt" both become "a.txt", and pack then stores
    // the first and reports the second as skipped.
    for (const auto& p : paths) items.push_back({p, fs::path(p).filename().string()});
    return items;
}

Outcome pack(const std::string& zipPath, const std::vector<PackItem>& items, const PackOptions& options) {
    Outcome out;
    fs::path target(zipPath);
    std::error_code ec;
    // The error is not looked at here: if the folder cannot be made, opening the temporary file
    // fails next and is reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = platform::temporarySibling(zipPath);
    int code = 0;
    zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za) {
        out.error = "cannot create archive " + inQuotes(zipPath) + ": " + openError(code);
        return out;
    }
    ZipCloser closer{za};
    std::set<std::string> names;
    for (const auto& item : items) {
        std::string name = safeEntryPath(item.name);
        // Only files are packed, so a name with a folder's trailing slash is an error, whatever
        // skipMissing says.
        if (name.empty() || name.back() == '/') {
            out.error = "bad name inside the archive: " + inQuotes(item.name);
            return out;
        }
        struct stat st;
        // stat follows links, so a link to a regular file is packed as that file's content.
        // Folders and other kinds take the same path as missing files.
        if (::stat(item.source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::string why = inQuotes(item.source) + (::access(item.source.c_str(), F_OK) == 0 ? " is not a file" : " is missing");
            if (!options.skipMissing) {
                out.error = "cannot pack " + why;
                return out;
            }
            out.skipped.push_back(why);
            continue;
        }
        // Comes after the check of the source, so a skipped file does not claim its name and a
        // later one can still use it.
        if (!names.insert(name).second) {
            out.skipped.push_back(inQuotes(item.source) + ": another file is already stored as " + inQuotes(name));
            continue;
        }
        // This records the path; libzip reads the contents during zip_close, so the sources must
        // stay in place until then.
        zip_source_t* src = zip_source_file(za, item.source.c_str(), 0, -1);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes ownership of the source when it succeeds; after a failure it is
            // still ours to free.
            if (src) zip_source_free(src);
            out.error = "cannot add " + inQuotes(item.source) + ": " + zip_strerror(za);
            return out;
        }
    }
    // Reached when there were no items or all were skipped. It is a failure, so an existing
    // archive at zipPath is left alone.
    if (names.empty()) {
        out.error = "nothing to pack into " + inQuotes(zipPath);
        return out;
    }
    if (zip_close(za) != 0) {
        out.error = "cannot write archive " + inQuotes(zipPath) + ": " + zip_strerror(za);
        fs::remove(tmp, ec);
        return out;
    }
    closer.za = nullptr;
    // The finished file takes the target's name in one step, so a reader finds either the old
    // archive or the new one.
    fs::rename(tmp, target, ec);
    if (!ec) platform::syncFolder(target.has_parent_path() ? target.parent_path().string() : ".");
    if (ec) {
        // The message is built before the clean-up, which reuses `ec`.
        out.error = "cannot write archive " + inQuotes(zipPath) + ": " + ec.message();
        fs::remove(tmp, ec);
        return out;
    }
    out.ok = true;
    return out;
}

// Names are returned as stored, without safeEntryPath, so they must not be used as paths directly.
// One unreadable entry fails the call and empties the list, so no partial result gets out.
Outcome list(const std::string& zipPath, std::vector<EntryInfo>& entries) {
    Outcome out;
    entries.clear();
    zip_t* za = openForReading(zipPath, out);
    if (!za) return out;
    ZipCloser closer{za};
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        EntryInfo info;
        if (!readEntry(za, zip_uint64_t(i), info)) {
            out.error = "archive " + inQuotes(zipPath) + " is damaged: entry " + std::to_string(i) + " is unreadable";
            entries.clear();
            return out;
        }
        entries.push_back(std::move(info));
    }
    out.ok = true;
    return out;
}

// One bad entry refuses the whole archive before a byte is written. `written` gets the relative
// paths of the files, without folders, and stays empty unless the call succeeds.
Outcome unpack(const std::string& zipPath, const std::string& targetDir, const UnpackLimits& limits,
               std::vector<std::string>* written) {
    Outcome out;
    if (written) written->clear();
    zip_t* za = openForReading(zipPath, out);
    if (!za) return out;
    ZipCloser closer{za};

    // Check everything before writing anything.
    zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0 || uint64_t(n) > limits.maxEntries) {
        failWith(out, Problem::TooManyEntries, "archive has more than " + std::to_string(limits.maxEntries) + " entries", {},
                 limits.maxEntries);
        return out;
    }
    std::vector<EntryInfo> infos(static_cast<size_t>(n));
    std::vector<std::string> paths(static_cast<size_t>(n));
    uint64_t declared = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        EntryInfo& info = infos[size_t(i)];
        if (!readEntry(za, zip_uint64_t(i), info)) {
            failWith(out, Problem::Damaged,
                     "archive " + inQuotes(zipPath) + " is damaged: entry " + std::to_string(i) + " is unreadable");
            return out;
        }
        paths[size_t(i)] = safeEntryPath(info.name);
        if (paths[size_t(i)].empty()) {
            failWith(out, Problem::Unsafe, "entry " + inQuotes(info.name) + " would land outside the target folder", info.name);
            return out;
        }
        if (info.symlink) {
            failWith(out, Problem::Unsafe, "entry " + inQuotes(info.name) + " is a symbolic link", info.name);
            return out;
        }
        if (info.encrypted) {
            failWith(out, Problem::Encrypted, "entry " + inQuotes(info.name) + " is encrypted", info.name);
            return out;
        }
        if (info.size > limits.maxEntryBytes) {
            failWith(out, Problem::TooLarge,
                     "entry " + inQuotes(info.name) + " unpacks to more than " + std::to_string(limits.maxEntryBytes) +
                         " bytes",
                     info.name, limits.maxEntryBytes);
            return out;
        }
        // Entries that fit singly can be too much together: with a total limit of 100, sizes 60
        // and 50 stop here at 110.
        declared += info.size;
        if (declared > limits.maxTotalBytes) {
            failWith(out, Problem::TooLarge, "archive unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes",
                     {}, limits.maxTotalBytes);
            return out;
        }
    }

    // With the slash left on, "out/" would have an empty file name and "out" as its parent, which
    // would put the staging folder inside the target. A lone "/" is kept.
    std::string clean = targetDir;
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    fs::path target(clean.empty() ? "." : clean);
    fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(parent, ec);
    // Beside the target, so the later renames normally stay on one file system, where a rename can
    // work.
    fs::path staging = platform::temporarySibling((parent / ("." + target.filename().string())).string());
    // An existing folder also gives false, so files left there by something else are not mixed in.
    if (!fs::create_directory(staging, ec)) {
        failWith(out, Problem::WriteFailed, "cannot create a folder beside " + inQuotes(target.string()) + ": " + ec.message(),
                 {}, 0, ec.value());
        return out;
    }

    std::vector<std::string> files;
    uint64_t total = 0;
    bool ok = true;
    try {
        for (zip_int64_t i = 0; i < n && ok; ++i) {
            const std::string& rel = paths[size_t(i)];
            fs::path dest = staging / rel;
            if (rel.back() == '/') {
                fs::create_directories(dest);
                continue;
            }
            // Archives need not list their folders, so the parents are made for each file.
            fs::create_directories(dest.parent_path());
            ok = extractFile(za, zip_uint64_t(i), infos[size_t(i)], dest, total, limits, out);
            if (ok) files.push_back(rel);
        }
        if (ok) {
            // A new target appears complete through one rename; an existing folder is merged into.
            // symlink_status does not follow links, so a target that is a link to a folder falls
            // to the last case and is refused.
            if (!fs::exists(fs::symlink_status(target))) {
                fs::rename(staging, target);
            } else if (fs::is_directory(fs::symlink_status(target))) {
                moveInto(staging, target);
            } else {
                failWith(out, Problem::WriteFailed, inQuotes(target.string()) + " exists and is not a folder", {}, 0, EEXIST);
                ok = false;
            }
        }
    } catch (const fs::filesystem_error& e) {
        // A file and a folder of the same name, a full disk, a permission.
        failWith(out, Problem::WriteFailed,
                 std::string("cannot unpack: ") + e.code().message() + " (" + e.path1().string() + ")", {}, 0,
                 e.code().value());
        ok = false;
    }
    // Runs after success and failure alike. It removes partial output or the empty folders a merge
    // leaves behind, and finds nothing if the staging folder itself became the target.
    fs::remove_all(staging, ec);
    if (!ok) return out;
    if (written) *written = std::move(files);
    out.ok = true;
    return out;
}

}  // namespace zt::platform::archive
