/*
 * Converts between property values and text, and from JSON values to numbers and tile references.
 * The two parsers of plain text, ParseFloatText and parseIntText, report failure as nullopt;
 * ToIntValue and ToFloatValue build on them and throw LevelFormatError, using the caller's what as
 * the start of the message. StringToTile stays with nullopt. ValueToText is for display forms,
 * while FormatFileFloat picks enough digits for the number to read back unchanged.
 */
#include "levels/property_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace zt {

namespace json = platform::json;

std::optional<float> ParseFloatText(std::string_view text) {
    size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::nullopt;
    text = text.substr(a, b - a + 1);
    // from_chars does not accept a leading plus sign, so "+1.5" would fail without this.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    float f = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), f);
    // The number must use up the whole trimmed text: "1.5x" stops at the x and is refused.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return f;
}

std::string FormatFileFloat(float f) {
    if (!std::isfinite(f)) return "0";
    std::string g7 = json::formatFloat(f, json::NumberKind::Single, 7);
    auto back = ParseFloatText(g7);
    // Seven digits are kept only if they give the same float back. 16777216 rounds to 16777220 at
    // seven digits, which is another float, so it is written with nine, enough for any finite
    // float.
    if (back && *back == f) return g7;
    return json::formatFloat(f, json::NumberKind::Single, 9);
}

namespace {

std::string oneDecimal(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", double(f));
    std::string s = buf;
    // A small negative such as -0.04 rounds to "-0.0"; the sign is dropped.
    if (s == "-0.0") s = "0.0";
    return s;
}

std::string describeKind(const json::Value& v) { return json::typeName(v.type()); }

std::optional<int64_t> parseIntText(std::string_view t) {
    size_t a = t.find_first_not_of(" \t\r\n"), b = t.find_last_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::nullopt;
    t = t.substr(a, b - a + 1);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    int64_t n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return n;
}

}  // namespace

bool RawJson::operator==(const RawJson& o) const {
    // Two empty holders are equal, and an empty one never equals a full one. This also guards the
    // dereference below, which compares contents and not pointers.
    if (!value || !o.value) return value == o.value;
    return *value == *o.value;
}

std::string RawJsonText(const json::Value& v) {
    json::WriteOptions o;
    o.keepFloatPoint = true;
    return json::write(v, o);
}

std::string ValueToText(const PropertyValue& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return json::formatFloat(f, json::NumberKind::Single, 7); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const EnumValue& e) const {
            // A value with no matching name is shown as its number, so it is not lost.
            auto n = e.name();
            return n.empty() ? std::to_string(e.value) : std::string(n);
        }
        std::string operator()(platform::Vec2 p) const { return "(" + oneDecimal(p.x) + ", " + oneDecimal(p.y) + ")"; }
        std::string operator()(const TileRef& t) const {
            return "(" + std::to_string(t.offset) + ", " + enumName(t.relativeTo) + ")";
        }
        std::string operator()(const RawJson& r) const {
            if (!r.value || r.value->isNull()) return {};
            return r.value->isString() ? r.value->asString() : RawJsonText(*r.value);
        }
    };
    return std::visit(Visitor{}, v);
}

int32_t ToIntValue(const json::Value& v, const std::string& what) {
    switch (v.type()) {
    case json::Type::Null: return 0;
    case json::Type::Bool: return v.asBool() ? 1 : 0;
    case json::Type::Number: {
        const json::Number& n = *v.number();
        if (n.kind == json::NumberKind::Integer) {
            // Leaving the switch leads to the range error at the end of the function.
            if (n.integer < INT32_MIN || n.integer > INT32_MAX) break;
            return int32_t(n.integer);
        }
        // Under that mode 2.5 becomes 2 and 3.5 becomes 4.
        double r = std::nearbyint(n.value);  // the default rounding mode: halves to even
        // Checked before the cast, because converting a double that does not fit into int32_t is
        // undefined behaviour.
        if (!std::isfinite(r) || r < double(INT32_MIN) || r > double(INT32_MAX)) break;
        return int32_t(r);
    }
    case json::Type::String: {
        auto n = parseIntText(v.asString());
        if (!n) throw LevelFormatError(what + ": \"" + v.asString() + "\" is not a whole number");
        if (*n < INT32_MIN || *n > INT32_MAX) break;
        return int32_t(*n);
    }
    default:
        throw LevelFormatError(what + ": expected a whole number, found " + describeKind(v));
    }
    throw LevelFormatError(what + ": the number is out of the 32-bit range");
}

float ToFloatValue(const json::Value& v, const std::string& what) {
    switch (v.type()) {
    case json::Type::Null: return 0;
    case json::Type::Bool: return v.asBool() ? 1.0f : 0.0f;
    case json::Type::Number: {
        const json::Number& n = *v.number();
        return n.kind == json::NumberKind::Integer ? float(n.integer) : float(n.value);
    }
    case json::Type::String: {
        auto f = ParseFloatText(v.asString());
        // from_chars also reads "inf" and "nan", so a successful parse still needs the finite
        // check.
        if (!f || !std::isfinite(*f)) throw LevelFormatError(what + ": \"" + v.asString() + "\" is not a number");
        return *f;
    }
    default:
        throw LevelFormatError(what + ": expected a number, found " + describeKind(v));
    }
}

std::optional<TileRef> StringToTile(const std::string& text) {
    std::string t = text;
    // The parentheses are optional, so the form ValueToText writes and the bare "offset, name" are
    // both read.
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    size_t comma = t.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto n = parseIntText(std::string_view(t).substr(0, comma));
    // parseIntText works in 64 bits, so the offset is checked before it is narrowed below.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    std::string rest = t.substr(comma + 1);
    size_t a = rest.find_first_not_of(" \t"), b = rest.find_last_not_of(" \t");
    if (a == std::string::npos) return std::nullopt;
    auto rel = enumFromName<TileRelativeTo>(std::string_view(rest).substr(a, b - a + 1));
    if (!rel) return std::nullopt;
    return TileRef{int32_t(*n), *rel};
}

}  // namespace zt
