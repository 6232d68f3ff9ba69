/*
 * Keeps save entries in insertion order and converts them to and from the save file's JSON text.
 * SaveMap pairs a vector of entries with a hash index from key to position, and the two must stay
 * in step. Writing builds a json::Value tree and prints it with fileLayout; parsing reads text
 * under fileRules and converts the tree back. Those two option sets describe one format, so a
 * change to either has to be checked against the other.
 */
#include "foundation/save_value.h"

#include "platform/json/json.h"

namespace zt {

// The pointer leads into the entry vector, so adding or erasing a key can leave it dangling; look
// the key up again after such a change.
const SaveValue* SaveMap::find(const std::string& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

SaveValue* SaveMap::find(const std::string& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

// Replacing a value keeps the key's place, so the order of entries in the file stays stable.
void SaveMap::set(const std::string& k, SaveValue v) {
    auto it = index_.find(k);
    if (it != index_.end()) {
        items_[it->second].second = std::move(v);
        return;
    }
    // Taken before the append, size() is exactly the position the new entry will get.
    index_[k] = items_.size();
    items_.emplace_back(k, std::move(v));
}

bool SaveMap::erase(const std::string& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    items_.erase(items_.begin() + long(it->second));
    // Entries behind the erased one move down, so their positions are stale: erasing b from a, b,
    // c moves c from 2 to 1. Rebuilding makes an erase linear in the map's size.
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_[items_[i].first] = i;
    return true;
}

const char* saveKindName(SaveKind k) {
    switch (k) {
        case SaveKind::Null: return "null";
        case SaveKind::Int: return "integer";
        case SaveKind::Float: return "float";
        case SaveKind::Bool: return "flag";
        case SaveKind::Text: return "text";
        case SaveKind::List: return "list";
        case SaveKind::Map: return "map";
    }
    return "value";
}

namespace savecodec {

namespace json = platform::json;

namespace {

const json::WriteOptions& fileLayout() {
    static const json::WriteOptions o = [] {
        json::WriteOptions w;
        w.pretty = true;
        w.indent = "";
        w.newline = "\n";
        w.blankAfterColon = false;
        w.listsOnOneLine = true;
        w.asciiOnly = true;
        w.keepBrokenBytes = true;  // keys and texts come back byte for byte
        w.floatStyle = json::FloatStyle::General;
        return w;
    }();
    return o;
}

const json::ReadOptions& fileRules() {
    static const json::ReadOptions o = [] {
        json::ReadOptions r;
        r.gameNumbers = true;
        // The general float style can write a number such as 1E-05 without a point, so the
        // exponent alone has to mark it as a float.
        r.exponentIsFloat = true;
        r.reportUnreadableNumbers = false;  // they read as 0 of their kind
        r.strict = true;
        // Values meant to be saved must stay within this nesting, or the text written for them is
        // refused on reading.
        r.maxDepth = 64;
        r.keepBrokenBytes = true;
        return r;
    }();
    return o;
}

// Declared ahead because the map and value overloads call each other.
json::Value toJson(const SaveValue& v);

json::Value toJson(const SaveMap& m) {
    json::Object members;
    members.reserve(m.size());
    for (auto& [k, item] : m.items()) members.set(k, toJson(item));
    return json::Value(std::move(members));
}

json::Value toJson(const SaveValue& v) {
    // kind() is the variant's index, so the matching accessor never returns null for the plain
    // kinds. A list or map must hold a non-null pointer and must not contain itself, as the
    // recursion follows it without a check.
    switch (v.kind()) {
        case SaveKind::Null: return json::Value();
        case SaveKind::Int: return json::Value(*v.asInt());
        case SaveKind::Float: return json::Value(*v.asFloat());
        case SaveKind::Bool: return json::Value(*v.asBool());
        case SaveKind::Text: return json::Value(*v.asText());
        case SaveKind::List: {
            json::Array items;
            items.reserve(v.asList()->size());
            for (auto& item : *v.asList()) items.push_back(toJson(item));
            return json::Value(std::move(items));
        }
        case SaveKind::Map: return toJson(*v.asMap());
    }
    return json::Value();
}

// The file rules give only 32-bit integers and floats.
SaveValue fromJson(const json::Value& v) {
    switch (v.type()) {
        case json::Type::Null: return SaveValue();
        case json::Type::Bool: return SaveValue(v.asBool());
        case json::Type::Number:
            if (v.isInteger()) return SaveValue(int32_t(v.asInt()));
            return SaveValue(v.asFloat());
        case json::Type::String: return SaveValue(v.asString());
        case json::Type::Array: {
            auto list = std::make_shared<SaveList>();
            list->reserve(v.size());
            for (const json::Value& item : v.items()) list->push_back(fromJson(item));
            return SaveValue(list);
        }
        case json::Type::Object: {
            auto map = std::make_shared<SaveMap>();
            // If a key is repeated among the members, set() keeps its first place and its last
            // value.
            for (const auto& m : v.members()) map->set(std::string(m.key), fromJson(m.value));
            return SaveValue(map);
        }
    }
    return SaveValue();
}

}  // namespace

// A whole float such as 1 comes out without a point, and parse would read that text as an integer;
// SaveValue::asNumber accepts either kind.
std::string formatFloat(float f) {
    return json::formatFloat(f, json::NumberKind::Single, 0, false, json::FloatStyle::General);
}

std::string quote(const std::string& s) {
    std::string out;
    json::appendString(out, s, true, true);
    return out;
}

std::string write(const SaveValue& v) { return json::write(toJson(v), fileLayout()); }

std::string writeMap(const SaveMap& m) { return json::write(toJson(m), fileLayout()); }

ParseResult parse(const std::string& text) {
    json::ReadResult r = json::read(text, fileRules());
    ParseResult out;
    if (r.problem) {
        out.error = r.problem->describe();
        return out;
    }
    // The text null gives a present value of kind Null, while refused text leaves the optional
    // empty.
    out.value = fromJson(r.value);
    return out;
}

}  // namespace savecodec

}  // namespace zt
