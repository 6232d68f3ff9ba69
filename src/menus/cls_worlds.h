// The Worlds folder of custom levels (Documents/Zentorra/Worlds): one entry per
// subfolder holding a "main.qorvan", its sort order, deleting an entry and
// importing level packages into new entries. No scene objects here: the
// custom level select (cls_scene.h) drives it.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "levels/level_data.h"

namespace zt {

enum class SortType { Title = 0, Author = 1, Difficulty = 2, DifficultyReversed = 3 };

// One level found in the folder; the key is the subfolder's name.
struct ClsEntry {
    std::string key;
    std::string dir;  // the subfolder's path
    std::shared_ptr<LevelData> level;
    std::string mainFile() const { return dir + "/main.qorvan"; }
};

namespace ClsWorlds {

// Documents/Zentorra/Worlds, without creating it.
std::string levelsDir();

// A subfolder whose main file is there but cannot be read: its key and why.
struct Unreadable {
    std::string key, reason;
};
// Every subfolder of `dir` that holds a readable main file, in listing order;
// keys in `deleted` are skipped. A missing folder is created (and gives none).
std::vector<ClsEntry> Scan(const std::string& dir, const std::set<std::string>& deleted,
                           std::vector<Unreadable>* unreadable = nullptr);

// The entries' keys in the order of `sortType` (stable: equal entries keep
// the listing order), reversed when `descending`.
std::vector<std::string> SortedLevelKeys(const std::vector<ClsEntry>& entries, SortType sortType,
                                         bool descending);

// How many levels the entry plays: its consecutive sub files plus main.
int LevelCount(const std::string& entryDir);

// A folder name in `dir` for `stem` that names no existing folder and no key
// in `taken`: the stem itself, else "stem (2)", "stem (3)", ...
std::string FreeFolderName(const std::string& dir, const std::string& stem, const std::set<std::string>& taken);

struct ImportOutcome {
    bool ok = false;
    std::string key;     // the new entry's folder name
    std::string error;   // why nothing was added, for the log
    std::string reason;  // the same in the player's words, naming the package by its file name
};
// Unpacks a level package into a new entry of `dir`: first into a staging
// folder beside it, then renamed into place once whole and holding a
// "main.qorvan" at its root. An existing entry is never touched.
ImportOutcome ImportPackage(const std::string& zipPath, const std::string& dir, const std::set<std::string>& taken);

// Removes an entry's folder with everything in it; only a direct subfolder of
// `dir` is removed.
bool DeleteEntry(const std::string& dir, const std::string& key, std::string& error);

}  // namespace ClsWorlds

}  // namespace zt
