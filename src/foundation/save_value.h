// Values of the save file: 32-bit integers, 32-bit floats, flags, texts, lists,
// maps and null, with the save file's own text form.
//
// The kind of a number is decided by its text, as the save format requires: a
// number with a point or an exponent is a float, any other an integer. Lists
// and maps are shared, so a list taken from the store is the stored list.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace zt {

class SaveValue;
using SaveList = std::vector<SaveValue>;

class SaveMap;

enum class SaveKind { Null, Int, Float, Bool, Text, List, Map };

class SaveValue {
public:
    SaveValue() = default;  // null
    SaveValue(std::nullptr_t) {}
    SaveValue(int32_t v) : v_(v) {}
    SaveValue(float v) : v_(v) {}
    SaveValue(bool v) : v_(v) {}
    SaveValue(std::string v) : v_(std::move(v)) {}
    SaveValue(const char* v) : v_(std::string(v)) {}
    SaveValue(std::shared_ptr<SaveList> v) : v_(std::move(v)) {}
    SaveValue(std::shared_ptr<SaveMap> v) : v_(std::move(v)) {}

    SaveKind kind() const { return SaveKind(v_.index()); }
    bool isNull() const { return kind() == SaveKind::Null; }
    const int32_t* asInt() const { return std::get_if<int32_t>(&v_); }
    const float* asFloat() const { return std::get_if<float>(&v_); }
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::string* asText() const { return std::get_if<std::string>(&v_); }
    std::shared_ptr<SaveList> asList() const {
        auto* p = std::get_if<std::shared_ptr<SaveList>>(&v_);
        return p ? *p : nullptr;
    }
    std::shared_ptr<SaveMap> asMap() const {
        auto* p = std::get_if<std::shared_ptr<SaveMap>>(&v_);
        return p ? *p : nullptr;
    }
    // A number of either kind as a float (integers convert).
    std::optional<float> asNumber() const {
        if (auto* i = asInt()) return float(*i);
        if (auto* f = asFloat()) return *f;
        return std::nullopt;
    }

private:
    std::variant<std::monostate, int32_t, float, bool, std::string, std::shared_ptr<SaveList>, std::shared_ptr<SaveMap>> v_;
};

// Insertion-ordered map from text keys to values.
class SaveMap {
public:
    bool contains(const std::string& k) const { return index_.count(k) > 0; }
    const SaveValue* find(const std::string& k) const;
    SaveValue* find(const std::string& k);
    void set(const std::string& k, SaveValue v);
    bool erase(const std::string& k);
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); index_.clear(); }
    const std::vector<std::pair<std::string, SaveValue>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, SaveValue>> items_;
    std::unordered_map<std::string, size_t> index_;
};

const char* saveKindName(SaveKind k);

namespace savecodec {

// The save file's text form, written and read through the game's JSON layer.

// A float in general notation, as short as reads back to the same float
// (0.9, 1, 1E-05, 1.2345678E+07).
std::string formatFloat(float f);
// A JSON string with the save file's escapes (\uXXXX outside 32..126; a byte
// that is not UTF-8 as \udcXX, which parse turns back into that byte).
std::string quote(const std::string& utf8);
// One value; maps as "{", LF, entries joined by "," LF, LF, "}"; lists on one line.
std::string write(const SaveValue& v);
std::string writeMap(const SaveMap& m);

struct ParseResult {
    std::optional<SaveValue> value;  // empty when the text is refused
    std::string error;               // what was wrong and where
};
// Reads one JSON value (white space around it allowed) in the game's dialect
// (platform/json/reader.h), with the save file's number rules: a "." or an
// exponent makes a 32-bit float, anything else a 32-bit integer, and a number
// that does not read as its kind is 0. Anything the reader would have to
// repair, text after the value, and nesting deeper than 64 levels refuse the
// whole text. Never throws.
ParseResult parse(const std::string& text);

}  // namespace savecodec

}  // namespace zt
