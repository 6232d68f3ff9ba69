// PrefsJson: every saved value of the game in one map, stored as "data.sav" in
// the data folder, each typed write mirrored into the engine's preference store.
//
// Which keys exist and when to save is Persistence's business; this class only
// keeps, reads, writes and mirrors.
#pragma once
#include <memory>
#include <string>

#include "foundation/kv_file.h"
#include "foundation/save_value.h"

namespace zt {

class PrefsJson {
public:
    static constexpr TextEncoding DefaultLevelEncoding = TextEncoding::Utf8Bom;

    // Why the last Load did not replace the map (for a message to the player).
    enum class LoadOutcome { NotTried, Loaded, NoFile, Unreadable };
    struct LoadReport {
        LoadOutcome outcome = LoadOutcome::NotTried;
        std::string reason;     // what was wrong with the file
        std::string movedTo;    // where the unreadable file was put aside; empty if it could not be
    };

    static std::string GetSavefilePath();
    static bool SavefileExists();
    // Replaces the map with the file's content. A file that exists but cannot be
    // used is moved aside (so the next save does not silently destroy it),
    // reported with Log::error and described by lastLoad().
    static bool Load();
    // Writes the map atomically; an empty map or a failed test writes nothing.
    static bool Save();
    static bool ValidateJson(const std::string& json);
    static const LoadReport& lastLoad() { return lastLoad_; }

    // Typed reads: the default for an absent key; a stored value of another kind
    // also gives the default, with a warning (only a hand-edited file has one).
    static int GetInt(const std::string& key, int defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    // The stored list itself; an absent key gives a new list that is not stored;
    // a value of another kind gives nothing.
    static std::shared_ptr<SaveList> GetList(const std::string& key);

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static void SetString(const std::string& key, const std::string& value);
    static void SetList(const std::string& key, std::shared_ptr<SaveList> values);  // not mirrored

    static bool HasKey(const std::string& key) { return dict().contains(key); }
    static bool DeleteKey(const std::string& key) { return dict().erase(key) && (changed_ = true); }
    static SaveMap& dict();
    // Replaces the whole map by an empty one (ClearDataAll and tests).
    static void ResetDict() {
        dict().clear();
        changed_ = true;
    }
    // Whether the map was changed through this class since it was last loaded
    // or saved (a failed save counts as saved: the next change tries again).
    static bool Changed() { return changed_; }

private:
    static LoadReport lastLoad_;
    static inline bool changed_ = false;
    static inline bool failing_ = false;
};

}  // namespace zt
