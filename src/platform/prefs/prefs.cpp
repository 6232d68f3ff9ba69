/*
 * Keeps preferences as typed values in one map in memory, read from a text file in the data folder
 * on first use. Reads and changes all go through store(), which does that loading; setters and
 * deletes only update the map and its changed flag, and nothing reaches the disk until save()
 * writes the whole map. There is no locking, so callers must not use it from several threads at
 * once.
 */
#include "platform/prefs/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <variant>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace zt::platform {

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    bool changed = false;
    bool failing = false;  // the last write failed: said once, tried again at the next save
    WriteProblem problem = WriteProblem::None;
    std::string path;
    std::map<std::string, Value> values;
};

Store& store();

// One entry a line: a type letter, a tab, the escaped key, a tab, the escaped value.
std::string escape(const std::string& s) {
    // Tabs and line breaks separate entries, so they may not appear raw in a key or value.
    // Doubling the backslash keeps a typed backslash followed by n distinct from an escaped line
    // break.
    std::string o;
    for (char c : s) {
        if (c == '\\') o += "\\\\";
        else if (c == '\n') o += "\\n";
        else if (c == '\t') o += "\\t";
        else if (c == '\r') o += "\\r";
        else o += c;
    }
    return o;
}

std::string unescape(const std::string& s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            o += s[i];
            continue;
        }
        char n = s[++i];
        // An unknown escape yields the character after the backslash, which also turns a doubled
        // backslash back into one.
        o += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
    }
    return o;
}

void load(Store& s) {
    s.loaded = true;
    s.changed = false;
    // Set before the read, so that save() knows where to write even when no file exists yet.
    s.path = Paths::dataDir() + "/prefs.txt";
    s.values.clear();
    std::string text;
    if (!readFile(s.path, text)) return;
    std::istringstream in(text);
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        size_t t1 = line.find('\t');
        // For "i", tab, "volume", tab, "7" the tabs are at 1 and 8, so the key is the 6 characters
        // from 2 and the value starts at 9. A first tab anywhere but at 1 means the type isn't a
        // single letter.
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t1 != 1 || t2 == std::string::npos) {
            if (!line.empty()) ++bad;
            continue;
        }
        std::string key = unescape(line.substr(2, t2 - 2));
        std::string val = unescape(line.substr(t2 + 1));
        char* end = nullptr;
        switch (line[0]) {
            case 'i': {
                long v = std::strtol(val.c_str(), &end, 10);
                // Text left over after the number makes the line unreadable; continue goes on with
                // the next line of the file.
                if (*end) { ++bad; continue; }
                s.values[key] = int(v);
                break;
            }
            case 'f': {
                float v = std::strtof(val.c_str(), &end);
                if (*end) { ++bad; continue; }
                s.values[key] = v;
                break;
            }
            case 's': s.values[key] = val; break;
            default: ++bad;
        }
    }
    if (bad) Log::warning("Preferences: skipped " + std::to_string(bad) + " unreadable line(s) in " + s.path);
}

Store& store() {
    static Store s;
    if (!s.loaded) load(s);
    return s;
}

template <class T> T get(const std::string& key, T def) {
    auto& v = store().values;
    auto it = v.find(key);
    if (it == v.end()) return def;
    // A value stored under another type is not converted: getInt on a string entry gives the
    // default.
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return def;
}

template <class T> void set(const std::string& key, T v) {
    Store& s = store();
    // Inserts only when the key is missing. A new key counts as a change whatever its value.
    auto [it, added] = s.values.try_emplace(key, v);
    if (added) {
        s.changed = true;
        return;
    }
    // Null when the stored value has another type; the entry is then replaced, type included.
    auto* p = std::get_if<T>(&it->second);
    // Floats compare by their bits: -0.0 is a change from 0, a NaN is not from itself.
    bool same = false;
    if constexpr (std::is_same_v<T, float>) same = p && std::memcmp(p, &v, sizeof v) == 0;
    else same = p && *p == v;
    if (same) return;
    it->second = std::move(v);
    s.changed = true;
}

}  // namespace

int Prefs::getInt(const std::string& k, int d) { return get<int>(k, d); }
float Prefs::getFloat(const std::string& k, float d) { return get<float>(k, d); }
std::string Prefs::getString(const std::string& k, const std::string& d) { return get<std::string>(k, d); }
void Prefs::setInt(const std::string& k, int v) { set(k, v); }
void Prefs::setFloat(const std::string& k, float v) { set(k, v); }
void Prefs::setString(const std::string& k, const std::string& v) { set(k, v); }
bool Prefs::hasKey(const std::string& k) { return store().values.count(k) > 0; }
void Prefs::deleteKey(const std::string& k) {
    // Deleting a missing key leaves the store unchanged.
    if (store().values.erase(k)) store().changed = true;
}
void Prefs::deleteAll() {
    if (!store().values.empty()) store().changed = true;
    store().values.clear();
}
bool Prefs::changed() { return store().changed; }
std::string Prefs::filePath() { return store().path; }
// Drops changes that were not saved.
void Prefs::reload() { load(store()); }
WriteProblem Prefs::lastWriteProblem() { return store().problem; }

bool Prefs::save() {
    Store& s = store();
    std::string out;
    char buf[64];
    // The map is sorted by key, so equal contents give an identical file.
    for (auto& [k, v] : s.values) {
        if (auto* i = std::get_if<int>(&v)) out += "i\t" + escape(k) + "\t" + std::to_string(*i) + "\n";
        else if (auto* f = std::get_if<float>(&v)) {
            // Nine significant digits are enough to read back the same float: 0.1f is written as
            // 0.100000001.
            std::snprintf(buf, sizeof buf, "%.9g", double(*f));
            out += "f\t" + escape(k) + "\t" + buf + "\n";
        } else out += "s\t" + escape(k) + "\t" + escape(std::get<std::string>(v)) + "\n";
    }
    std::string err;
    // A failed write keeps the values marked as changed, so the next save (at
    // the next change, at quit) tries again; it is said once, not every time.
    if (!writeFileAtomic(s.path, out, &err, &s.problem)) {
        if (!s.failing) Log::warning("Preferences could not be saved: " + err);
        s.failing = true;
        // Set even if nothing had changed before this call, since the file can't be assumed to
        // match the map.
        s.changed = true;
        return false;
    }
    if (s.failing) Log::info("Preferences saved again.");
    s.failing = false;
    s.changed = false;
    return true;
}

}  // namespace zt::platform
