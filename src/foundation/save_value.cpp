#include "foundation/save_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/kv_file.h"

namespace zt {

const SaveValue* SaveMap::find(const std::string& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

SaveValue* SaveMap::find(const std::string& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

void SaveMap::set(const std::string& k, SaveValue v) {
    auto it = index_.find(k);
    if (it != index_.end()) {
        items_[it->second].second = std::move(v);
        return;
    }
    index_[k] = items_.size();
    items_.emplace_back(k, std::move(v));
}

bool SaveMap::erase(const std::string& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    items_.erase(items_.begin() + long(it->second));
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

std::string formatFloat(float f) {
    if (!std::isfinite(f)) return "0";  // JSON has no word for these; the caller has logged
    if (f == 0) return std::signbit(f) ? "-0" : "0";
    // Shortest digits that read back to the same float, in scientific form.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exp = std::atoi(sci.c_str() + e + 1);
    bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    std::string out = neg ? "-" : "";
    // General notation: plain digits for exponents -4..6, exponent form beyond.
    if (exp < -4 || exp >= 7) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += eb;
    } else if (exp < 0) {
        out += "0." + std::string(size_t(-exp - 1), '0') + digits;
    } else {
        size_t intLen = size_t(exp) + 1;
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return out;
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    size_t i = 0;
    char buf[16];
    while (i < s.size()) {
        uint32_t cp = nextCodePoint(s, i);
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (cp >= 32 && cp <= 126) {
            out += char(cp);
        } else if (cp < 0x10000) {
            std::snprintf(buf, sizeof buf, "\\u%04x", cp);
            out += buf;
        } else {
            uint32_t v = cp - 0x10000;
            std::snprintf(buf, sizeof buf, "\\u%04x", 0xD800 + (v >> 10));
            out += buf;
            std::snprintf(buf, sizeof buf, "\\u%04x", 0xDC00 + (v & 0x3FF));
            out += buf;
        }
    }
    return out + "\"";
}

std::string writeMap(const SaveMap& m) {
    std::string out = "{\n";
    bool first = true;
    for (auto& [k, v] : m.items()) {
        if (!first) out += ",\n";
        first = false;
        out += quote(k) + ":" + write(v);
    }
    return out + "\n}";
}

std::string write(const SaveValue& v) {
    switch (v.kind()) {
        case SaveKind::Null: return "null";
        case SaveKind::Int: return std::to_string(*v.asInt());
        case SaveKind::Float: return formatFloat(*v.asFloat());
        case SaveKind::Bool: return *v.asBool() ? "true" : "false";
        case SaveKind::Text: return quote(*v.asText());
        case SaveKind::List: {
            std::string out = "[";
            bool first = true;
            for (auto& item : *v.asList()) {
                if (!first) out += ",";
                first = false;
                out += write(item);
            }
            return out + "]";
        }
        case SaveKind::Map: return writeMap(*v.asMap());
    }
    return "null";
}

namespace {

class Parser {
public:
    explicit Parser(const std::string& t) : s(t) {}

    ParseResult run() {
        ParseResult r;
        skipSpace();
        auto v = value(0);
        if (v) {
            skipSpace();
            if (pos != s.size()) v.reset(), fail("unexpected text after the value");
        }
        r.value = std::move(v);
        r.error = err;
        return r;
    }

private:
    const std::string& s;
    size_t pos = 0;
    std::string err;

    std::optional<SaveValue> fail(const std::string& what) {
        if (err.empty()) err = what + " at offset " + std::to_string(pos);
        return std::nullopt;
    }
    void skipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
    }
    bool word(const char* w) {
        size_t n = std::strlen(w);
        if (s.compare(pos, n, w) != 0) return false;
        pos += n;
        return true;
    }

    std::optional<SaveValue> value(int depth) {
        if (depth > 64) return fail("nesting too deep");
        if (pos >= s.size()) return fail("unexpected end");
        char c = s[pos];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto t = text();
            if (!t) return std::nullopt;
            return SaveValue(std::move(*t));
        }
        if (word("true")) return SaveValue(true);
        if (word("false")) return SaveValue(false);
        if (word("null")) return SaveValue();
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return number();
        return fail(std::string("unexpected character '") + c + "'");
    }

    std::optional<SaveValue> number() {
        size_t start = pos;
        while (pos < s.size() && std::strchr("+-.0123456789eE", s[pos]) && s[pos] != '\0') ++pos;
        std::string w = s.substr(start, pos - start);
        const char* b = w.c_str();
        if (*b == '+') ++b;
        const char* e = w.c_str() + w.size();
        if (w.find_first_of(".eE") != std::string::npos) {
            float f = 0;
            auto r = std::from_chars(b, e, f);
            if (r.ec != std::errc() || r.ptr != e) f = 0;  // an unreadable number reads as 0
            return SaveValue(f);
        }
        int32_t i = 0;
        auto r = std::from_chars(b, e, i);
        if (r.ec != std::errc() || r.ptr != e) i = 0;  // beyond 32 bits, or not a number
        return SaveValue(i);
    }

    std::optional<std::string> text() {
        ++pos;  // opening quote
        std::string out;
        while (true) {
            if (pos >= s.size()) {
                fail("unterminated text");
                return std::nullopt;
            }
            char c = s[pos++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= s.size()) {
                fail("unterminated text");
                return std::nullopt;
            }
            char esc = s[pos++];
            switch (esc) {
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto u = hex4();
                    if (!u) return std::nullopt;
                    uint32_t cp = *u;
                    if (cp >= 0xD800 && cp <= 0xDBFF && s.compare(pos, 2, "\\u") == 0) {
                        size_t save = pos;
                        pos += 2;
                        auto lo = hex4();
                        if (lo && *lo >= 0xDC00 && *lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                        else pos = save;
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: out += esc;  // \" \\ \/ and anything else stand for themselves
            }
        }
    }

    std::optional<uint32_t> hex4() {
        if (pos + 4 > s.size()) {
            fail("short \\u escape");
            return std::nullopt;
        }
        uint32_t v = 0;
        auto r = std::from_chars(s.data() + pos, s.data() + pos + 4, v, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + pos + 4) {
            fail("bad \\u escape");
            return std::nullopt;
        }
        pos += 4;
        return v;
    }

    std::optional<SaveValue> array(int depth) {
        ++pos;
        auto list = std::make_shared<SaveList>();
        skipSpace();
        if (pos < s.size() && s[pos] == ']') {
            ++pos;
            return SaveValue(list);
        }
        while (true) {
            skipSpace();
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            list->push_back(std::move(*v));
            skipSpace();
            if (pos >= s.size()) return fail("unterminated list");
            if (s[pos] == ',') { ++pos; continue; }
            if (s[pos] == ']') { ++pos; return SaveValue(list); }
            return fail("expected ',' or ']'");
        }
    }

    std::optional<SaveValue> object(int depth) {
        ++pos;
        auto map = std::make_shared<SaveMap>();
        skipSpace();
        if (pos < s.size() && s[pos] == '}') {
            ++pos;
            return SaveValue(map);
        }
        while (true) {
            skipSpace();
            if (pos >= s.size() || s[pos] != '"') return fail("expected a key");
            auto k = text();
            if (!k) return std::nullopt;
            skipSpace();
            if (pos >= s.size() || s[pos] != ':') return fail("expected ':'");
            ++pos;
            skipSpace();
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            map->set(*k, std::move(*v));
            skipSpace();
            if (pos >= s.size()) return fail("unterminated map");
            if (s[pos] == ',') { ++pos; continue; }
            if (s[pos] == '}') { ++pos; return SaveValue(map); }
            return fail("expected ',' or '}'");
        }
    }
};

}  // namespace

ParseResult parse(const std::string& text) { return Parser(text).run(); }

}  // namespace savecodec

}  // namespace zt
