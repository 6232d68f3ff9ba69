/*
 * Holds the save as one dictionary in memory: Load replaces it whole from the file, typed getters
 * and setters work on it, and Save writes all of it back. The setters for single values also copy
 * them into the preference store, but lists live in the dictionary alone. A setter raises
 * changed_, and only a successful load or write lowers it in the code here. A file that cannot be
 * read is moved aside, so that the next Save does not overwrite it.
 */
#include "foundation/prefs_json.h"

#include <ctime>
#include <filesystem>

#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/player_notice.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;
using zt::platform::Log;
using zt::platform::Prefs;

namespace zt {

namespace {

size_t codePointCount(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é" is
    // one character.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Moves an unreadable save to "data.sav.unreadable-<date>-<time>[-n]" beside it.
std::string moveAside(const std::string& path) {
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    std::string base = path + ".unreadable-" + stamp;
    std::string target = base;
    std::error_code ec;
    // Two bad saves within the same second would share a stamp; the second gets "-1", and so on.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    // Empty tells the caller that the rename failed and the file still has its old name.
    return ec ? std::string() : target;
}

// Each kind that get can read needs a specialization below; asking for another type fails at link
// time. A null result means the value is of a different kind.
template <class T> const T* typed(const SaveValue& v);
template <> const int32_t* typed<int32_t>(const SaveValue& v) { return v.asInt(); }
template <> const bool* typed<bool>(const SaveValue& v) { return v.asBool(); }
template <> const std::string* typed<std::string>(const SaveValue& v) { return v.asText(); }

void wrongKind(const std::string& key, const SaveValue& v, const char* wanted) {
    Log::warning("PrefsJson: \"" + key + "\" holds a " + saveKindName(v.kind()) + ", not a " + wanted +
                 "; using the default");
}

// The one generic read: the default when absent, the value when of the asked kind.
template <class T> T get(const std::string& key, const T& def, const char* wanted) {
    const SaveValue* v = PrefsJson::dict().find(key);
    if (!v) return def;
    if (const T* p = typed<T>(*v)) return *p;
    wrongKind(key, *v, wanted);
    return def;
}

}  // namespace

PrefsJson::LoadReport PrefsJson::lastLoad_;

// Callers get the dictionary itself; a change made through this reference does not set changed_,
// so SaveChanges would not notice it.
SaveMap& PrefsJson::dict() {
    static SaveMap d;
    return d;
}

std::string PrefsJson::GetSavefilePath() { return platform::Paths::dataDir() + "/data.sav"; }

bool PrefsJson::SavefileExists() { return KvFile::Exists(GetSavefilePath()); }

// A cheap check used both on text read from disk and on text about to be written. At least 10
// characters are needed: {"abc":12} just passes, while {"a":1} with its 7 is refused.
bool PrefsJson::ValidateJson(const std::string& json) {
    if (codePointCount(json) <= 9) {
        Log::error("PrefsJson: encoded JSON is way too short, seems corrupted: " + json);
        return false;
    }
    // The first three characters: a hand-edited file may start with stray bytes.
    size_t i = 0;
    for (int k = 0; k < 3 && i < json.size(); ++k) {
        if (json[i] == '{') return true;
        // Steps over a whole character, so a stray one of several bytes uses up just one of the
        // three tries.
        nextCodePoint(json, i);
    }
    Log::error("PrefsJson: doesn't start with {");
    return false;
}

bool PrefsJson::Load() {
    std::string path = GetSavefilePath();
    // Starts from a blank report, so that no reason or path of an earlier load remains in it.
    lastLoad_ = LoadReport();
    if (!KvFile::Exists(path)) {
        lastLoad_.outcome = LoadOutcome::NoFile;
        return false;
    }
    // Every failure after the existence check ends here. The dictionary and changed_ keep their
    // earlier state, so the game goes on with what is in memory.
    auto reject = [&](const std::string& reason) {
        lastLoad_.outcome = LoadOutcome::Unreadable;
        lastLoad_.reason = reason;
        lastLoad_.movedTo = moveAside(path);
        if (!lastLoad_.movedTo.empty())
            Log::error("The save file " + path + " could not be read (" + reason + "); it was moved to " +
                       lastLoad_.movedTo + " and a new one will be written.");
        else
            Log::error("The save file " + path + " could not be read (" + reason + ") and could not be moved aside.");
        return false;
    };
    auto text = KvFile::ReadAllText(path);
    if (!text) return reject("the file cannot be opened");
    if (!ValidateJson(*text)) return reject("it does not hold a JSON object");
    // Up to two stray characters may stand before the brace (ValidateJson allows them).
    size_t brace = text->find('{');
    // The parser gets the text from the brace on, without the stray characters.
    auto parsed = savecodec::parse(brace == std::string::npos ? *text : text->substr(brace));
    std::shared_ptr<SaveMap> map = parsed.value ? parsed.value->asMap() : nullptr;
    if (!map) {
        Log::dev("Deserializing save in path " + path + " is null.");
        return reject(parsed.value ? "its top level is not a JSON object" : parsed.error);
    }
    // Replaced only once the whole text has parsed. Memory and file now agree, hence the cleared
    // mark.
    dict() = *map;
    changed_ = false;
    Log::dev("JSON deserialized successfully.");
    lastLoad_.outcome = LoadOutcome::Loaded;
    return true;
}

bool PrefsJson::Save() {
    // Refusing to write nothing keeps the file's present content. This and the two checks below
    // return without a notice to the player; only a failed write posts one.
    if (dict().empty()) {
        Log::error("PrefsJson: 'dict' is empty");
        return false;
    }
    std::string json = savecodec::writeMap(dict());
    if (json.empty()) {
        Log::error("PrefsJson: encoded JSON is null");
        return false;
    }
    if (!ValidateJson(json)) return false;
    // A failed write leaves the save marked as changed, so the next save (at
    // the next change, at quit) tries again; it is said once, not every time.
    std::string err;
    platform::WriteProblem problem = platform::WriteProblem::None;
    if (!KvFile::WriteAllText(GetSavefilePath(), json, DefaultLevelEncoding, &err, &problem)) {
        // The machine's problem, not the game's: a notice, and the progress
        // stays in memory until a save gets through.
        if (!failing_) {
            Log::warning("PrefsJson: the save file could not be written: " + err);
            PlayerNotice::Post(KvUtils::ReplaceAll(KvString::Get("notice.saveFailed"), "[reason]",
                                                   PlayerNotice::ReasonFor(problem)));
        }
        failing_ = true;
        changed_ = true;
        return false;
    }
    if (failing_) Log::info("PrefsJson: the save file is written again.");
    failing_ = false;
    changed_ = false;
    return true;
}

int PrefsJson::GetInt(const std::string& key, int def) { return get<int32_t>(key, def, "integer"); }
bool PrefsJson::GetBool(const std::string& key, bool def) { return get<bool>(key, def, "flag"); }

std::string PrefsJson::GetString(const std::string& key, const std::string& def) {
    const SaveValue* v = dict().find(key);
    // A stored null reads as empty text, not as the default; it is caught here because get would
    // report it as the wrong kind.
    if (v && v->isNull()) return {};
    return get<std::string>(key, def, "text");
}

float PrefsJson::GetFloat(const std::string& key, float def) {
    const SaveValue* v = dict().find(key);
    if (!v) return def;
    if (auto n = v->asNumber()) return *n;  // a whole float comes back from the file as an integer
    wrongKind(key, *v, "number");
    return def;
}

// An absent key gives a new list that is not part of the dictionary, so adding to it saves nothing
// without SetList. A value of another kind gives null, which the caller must check for.
std::shared_ptr<SaveList> PrefsJson::GetList(const std::string& key) {
    const SaveValue* v = dict().find(key);
    if (!v) return std::make_shared<SaveList>();
    return v->asList();
}

void PrefsJson::SetInt(const std::string& key, int value) {
    // Set even when the new value equals the old one, so any call leads to a write later.
    changed_ = true;
    Prefs::setInt(key, value);
    dict().set(key, SaveValue(int32_t(value)));
}

void PrefsJson::SetFloat(const std::string& key, float value) {
    changed_ = true;
    Prefs::setFloat(key, value);
    dict().set(key, SaveValue(value));
}

void PrefsJson::SetBool(const std::string& key, bool value) {
    changed_ = true;
    // The preference store gets 1 or 0, while the dictionary keeps a real flag, the kind GetBool
    // asks for.
    Prefs::setInt(key, value ? 1 : 0);
    dict().set(key, SaveValue(value));
}

void PrefsJson::SetString(const std::string& key, const std::string& value) {
    changed_ = true;
    Prefs::setString(key, value);
    dict().set(key, SaveValue(value));
}

void PrefsJson::SetList(const std::string& key, std::shared_ptr<SaveList> values) {
    changed_ = true;
    // Null becomes an empty list, so the key exists afterwards and GetList finds a list.
    dict().set(key, SaveValue(values ? std::move(values) : std::make_shared<SaveList>()));
}

}  // namespace zt
