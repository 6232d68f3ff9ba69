/*
 * Manages the folder of custom levels on disk: finding, ordering, importing and deleting them. A
 * level is a subfolder with a main.qorvan at its root, and the subfolder's name is the key used
 * throughout. Scan loads the levels into entries, and SortedLevelKeys orders those without
 * touching the disk. ImportPackage unpacks into a staging folder outside the list and moves it in
 * under a name from FreeFolderName, so a half-filled level is not listed. Failures are handed back
 * to the caller as results or messages.
 */
#include "menus/cls_worlds.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/portal_travel.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/player_notice.h"
#include "platform/archive/zip.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace zt::ClsWorlds {

namespace fs = std::filesystem;
using platform::Log;

namespace {

// Letters before case, as the player's culture orders names: "apple" and
// "Apple" sit together, ahead of "banana".
int compareText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "Sun" before "Sunrise".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Only texts that differ at most in case get here. Comparing the bytes gives them a fixed
    // order, "Apple" before "apple", and zero is left for identical texts.
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

// Compares rather than subtracts, so extreme values cannot overflow, and the result can be negated
// to reverse an order.
int compareInt(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string levelsDir() { return (fs::path(platform::Paths::documentsDir()) / "Zentorra" / "Worlds").string(); }

std::vector<ClsEntry> Scan(const std::string& dir, const std::set<std::string>& deleted,
                           std::vector<Unreadable>* unreadable) {
    std::vector<ClsEntry> out;
    std::error_code ec;
    // A missing folder is created and an empty list returned, since a new folder has no levels to
    // read.
    if (!fs::is_directory(dir, ec)) {
        Log::warning("First time launching CLS, making directory");
        fs::create_directories(dir, ec);
        if (ec) Log::error("Could not make " + dir + ": " + ec.message());
        return out;
    }
    std::vector<fs::path> subs;
    // The error code forms of these calls do not throw. A listing error ends the loop, and the
    // folders found up to then are still scanned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) subs.push_back(it->path());
    for (const fs::path& sub : subs) {
        const std::string key = sub.filename().string();
        const fs::path file = sub / "main.qorvan";
        // Folders without a level file, and those marked deleted, are logged but not added to
        // unreadable; that list is for level files that exist and fail to load.
        if (deleted.count(key) || !fs::is_regular_file(file, ec)) {
            Log::warning("Invalid world format at " + sub.string() + "!");
            continue;
        }
        auto level = std::make_shared<LevelData>();
        LevelLoadResult r;
        // An exception becomes an ordinary failed result, so one broken level is skipped and the
        // rest still load.
        try {
            level->Setup();
            r = level->LoadLevel(file.string());
        } catch (const std::exception& e) {
            r = {LevelLoadResult::Status::NotALevel, e.what()};
        }
        if (!r) {
            Log::warning("Invalid level at " + file.string() + "!");
            if (unreadable) unreadable->push_back({key, r.message});
            continue;
        }
        out.push_back({key, sub.string(), std::move(level)});
    }
    return out;
}

std::vector<std::string> SortedLevelKeys(const std::vector<ClsEntry>& entries, SortType sortType, bool descending) {
    std::vector<const ClsEntry*> order;
    // Sorts pointers, so the entries stay in place; they lead into the caller's vector and are not
    // kept after the call.
    for (const ClsEntry& e : entries) order.push_back(&e);
    auto cmp = [sortType](const ClsEntry* x, const ClsEntry* y) {
        const LevelData& a = *x->level;
        const LevelData& b = *y->level;
        // Up to three criteria in order of weight; the first that is not zero decides. Two levels
        // equal in all of them compare as false both ways, as the sort requires.
        int c[3] = {0, 0, 0};
        switch (sortType) {
            case SortType::Title:
                c[0] = compareText(a.artist(), b.artist());
                c[1] = compareText(a.song(), b.song());
                c[2] = compareInt(a.difficulty(), b.difficulty());
                break;
            case SortType::Author:
                c[0] = compareText(a.author(), b.author());
                c[1] = compareText(a.artist(), b.artist());
                c[2] = compareText(a.song(), b.song());
                break;
            case SortType::Difficulty:
            case SortType::DifficultyReversed:
                c[0] = compareInt(a.difficulty(), b.difficulty());
                // Only the difficulty is negated: levels of 3, 9 and 5 come out as 9, 5, 3, while
                // those of equal difficulty still run from A to Z by artist and song.
                if (sortType == SortType::DifficultyReversed) c[0] = -c[0];
                c[1] = compareText(a.artist(), b.artist());
                c[2] = compareText(a.song(), b.song());
                break;
        }
        for (int v : c)
            if (v != 0) return v < 0;
        return false;
    };
    // Being stable, the sort leaves fully equal levels in scan order.
    std::stable_sort(order.begin(), order.end(), cmp);
    std::vector<std::string> keys;
    for (const ClsEntry* e : order) keys.push_back(e->key);
    // Reverses the finished list, ties included, so unlike DifficultyReversed it also turns
    // artists and songs around.
    if (descending) std::reverse(keys.begin(), keys.end());
    return keys;
}

int LevelCount(const std::string& entryDir) {
    return int(PortalTravel::WorldPaths((fs::path(entryDir) / "main.qorvan").string()).size());
}

// Tries the plain name, then numbers from 2: if "Song" and "Song (2)" are in use, the result is
// "Song (3)". A name counts as used if it is in taken, even when no such folder is on disk.
std::string FreeFolderName(const std::string& dir, const std::string& stem, const std::set<std::string>& taken) {
    std::error_code ec;
    auto free = [&](const std::string& name) { return !taken.count(name) && !fs::exists(fs::path(dir) / name, ec); };
    if (free(stem)) return stem;
    for (int n = 2;; ++n) {
        std::string name = stem + " (" + std::to_string(n) + ")";
        if (free(name)) return name;
    }
}

ImportOutcome ImportPackage(const std::string& zipPath, const std::string& dir, const std::set<std::string>& taken) {
    ImportOutcome r;
    std::error_code ec;
    std::string stem = fs::path(zipPath).stem().string();
    // A file named just ".zip" has the stem ".zip" and becomes "level.zip", so the new folder has
    // a name and is not a hidden one.
    if (stem.empty() || stem[0] == '.') stem = "level" + stem;
    fs::create_directories(dir, ec);
    // The staging folder sits beside the Worlds folder (same file system, so
    // the final move is a rename) and never shows in the list while it fills.
    // Named as our atomic writes' temporaries, so one left by a crash is swept
    // on the next visit.
    const fs::path staging =
        platform::temporarySibling((fs::path(dir).parent_path() / (".import-" + stem)).string());
    // Leftovers under the same staging name must go first, or their files would mix with the new
    // package.
    fs::remove_all(staging, ec);
    const platform::archive::Outcome u = platform::archive::unpack(zipPath, staging.string());
    const std::string file = fs::path(zipPath).filename().string();
    if (!u) {
        fs::remove_all(staging, ec);
        r.error = u.error;
        r.reason = PlayerNotice::PackageReason(u, file);
        return r;
    }
    // The level file must lie at the package's root; one inside a subfolder does not count,
    // because Scan looks no deeper either.
    if (!fs::is_regular_file(staging / "main.qorvan", ec)) {
        fs::remove_all(staging, ec);
        r.error = zipPath + ": the package holds no main.qorvan at its root";
        r.reason = KvUtils::ReplaceAll(KvString::Get("notice.package.noLevel"), "[file]", file);
        return r;
    }
    // The name is picked after unpacking, right before the move, so a failed package uses up no
    // name.
    r.key = FreeFolderName(dir, stem, taken);
    fs::rename(staging, fs::path(dir) / r.key, ec);
    if (ec) {
        fs::remove_all(staging, ec);
        r.error = zipPath + ": could not move the level into " + dir + ": " + ec.message();
        platform::archive::Outcome moved;
        moved.problem = platform::archive::Problem::WriteFailed;
        moved.sysError = ec.value();
        r.reason = PlayerNotice::PackageReason(moved, file);
        return r;
    }
    r.ok = true;
    return r;
}

bool DeleteEntry(const std::string& dir, const std::string& key, std::string& error) {
    // Keeps the deletion to a direct child of dir. An empty key or "." would mean the whole Worlds
    // folder, ".." its parent, and a slash could lead anywhere.
    if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos) {
        error = "not a level folder: \"" + key + "\"";
        return false;
    }
    const fs::path target = fs::path(dir) / key;
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        fs::remove(target, ec);  // the link only, never what it points to
    } else {
        // Removing a folder that is already gone is not an error, so such a call also returns
        // true.
        fs::remove_all(target, ec);
    }
    if (ec) {
        error = target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace zt::ClsWorlds
