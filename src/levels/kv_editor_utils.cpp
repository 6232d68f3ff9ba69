/*
 * Writes the pieces of a level file as text and reads JSON values back into plain types. A member
 * writer runs in three steps: member() puts indentation and key, an Append function or direct text
 * puts the value, and finish() puts the separator. All output goes to the end of the caller's
 * string, and the indentation is one static setting shared by all callers, so it must be set
 * before the pieces that depend on it. Only the opening and closing functions write line breaks;
 * the member writers leave them to the caller.
 */
#include "levels/kv_editor_utils.h"

#include "foundation/kv_enum.h"

namespace zt {

void KvEditorUtils::OpenDictionary(std::string& out) {
    out += indentation_;
    out += '{';
    out += PlatformNewline;
}

namespace {
// A named member that opens a dictionary or a list: the header line, then the bracket.
void openNamed(std::string& out, std::string_view indentation, std::string_view header, bool isFirstMember,
               char bracket) {
    // The first member also opens the object around it, with an unindented brace on its own line.
    // With one tab of indentation and the header "actions", a first list gives the lines {, then
    // tab "actions":, then tab [.
    if (isFirstMember) {
        out += '{';
        out += KvEditorUtils::PlatformNewline;
    }
    out += indentation;
    out += '"';
    out += header;
    out += "\":";
    out += KvEditorUtils::PlatformNewline;
    out += indentation;
    out += bracket;
    out += KvEditorUtils::PlatformNewline;
}
}  // namespace

void KvEditorUtils::OpenDictionary(std::string& out, std::string_view header, bool isFirstMember) {
    openNamed(out, indentation_, header, isFirstMember, '{');
}

void KvEditorUtils::OpenArray(std::string& out, std::string_view header, bool isFirstMember) {
    openNamed(out, indentation_, header, isFirstMember, '[');
}

// The bracket takes the indentation in force now, not the one used on opening, so the caller must
// restore the level if it changed in between. The comma is left out for the last member, as JSON
// requires.
void KvEditorUtils::CloseDictionary(std::string& out, bool isLastMember) {
    out += indentation_;
    out += isLastMember ? "}" : "},";
    out += PlatformNewline;
}

void KvEditorUtils::CloseArray(std::string& out, bool isLastMember) {
    out += indentation_;
    out += isLastMember ? "]" : "],";
    out += PlatformNewline;
}

// The key is written unescaped, so it must not contain quotes or backslashes.
void KvEditorUtils::member(std::string& out, std::string_view key) {
    out += indentation_;
    out += '"';
    out += key;
    out += "\": ";
}

// With one tab of indentation, key "floor" and value 4 give tab "floor": 4 and then a comma and a
// space, or a single space when it is the last.
void KvEditorUtils::EncodeInt(std::string& out, std::string_view key, int value, bool isLast) {
    member(out, key);
    out += std::to_string(value);
    finish(out, isLast);
}

void KvEditorUtils::EncodeBool(std::string& out, std::string_view key, bool value, bool isLast) {
    member(out, key);
    out += value ? "true" : "false";
    finish(out, isLast);
}

void KvEditorUtils::AppendFloat(std::string& out, float f) { out += FormatFileFloat(f); }

void KvEditorUtils::AppendVector2(std::string& out, platform::Vec2 v) {
    out += '[';
    AppendFloat(out, v.x);
    out += ", ";
    AppendFloat(out, v.y);
    out += ']';
}

// A list of two unlike parts, the number bare and the enum name quoted, so an offset of -1 starts
// as [-1, and the name follows.
void KvEditorUtils::AppendTile(std::string& out, const TileRef& t) {
    out += '[';
    out += std::to_string(t.offset);
    out += ", \"";
    out += enumName(t.relativeTo);
    out += "\"]";
}

void KvEditorUtils::EncodeFloat(std::string& out, std::string_view key, float value, bool isLast) {
    member(out, key);
    AppendFloat(out, value);
    finish(out, isLast);
}

void KvEditorUtils::EncodeVector2(std::string& out, std::string_view key, platform::Vec2 value, bool isLast) {
    member(out, key);
    AppendVector2(out, value);
    finish(out, isLast);
}

void KvEditorUtils::EncodeFloatArray(std::string& out, std::string_view key, const std::vector<float>& values,
                                     bool isLast) {
    member(out, key);
    out += '[';
    // The separator goes before each element but the first, so an empty list comes out as [] and
    // no comma trails.
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        AppendFloat(out, values[i]);
    }
    out += ']';
    finish(out, isLast);
}

void KvEditorUtils::EncodeIntArray(std::string& out, std::string_view key, const std::vector<int>& values,
                                   bool isLast) {
    member(out, key);
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(values[i]);
    }
    out += ']';
    finish(out, isLast);
}

void KvEditorUtils::EncodeTile(std::string& out, std::string_view key, const TileRef& value, bool isLast) {
    member(out, key);
    AppendTile(out, value);
    finish(out, isLast);
}

// Nothing is escaped here: a double quote in the value would end the text early in the file. Free
// text belongs in EncodeUnicodeString.
void KvEditorUtils::EncodeString(std::string& out, std::string_view key, std::string_view value, bool isLast) {
    member(out, key);
    out += '"';
    out += value;
    out += '"';
    finish(out, isLast);
}

void KvEditorUtils::EncodeUnicodeString(std::string& out, std::string_view key, std::string_view value,
                                        bool isLast) {
    member(out, key);
    out += '"';
    AppendEscaped(out, value);
    out += '"';
    finish(out, isLast);
}

// Each input byte is looked at once, so the backslashes added here are not escaped again. Bytes of
// multi-byte UTF-8 characters never equal these four and pass through whole.
void KvEditorUtils::AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        default: out += c;
        }
    }
}

// The result is one text, not a list: "a" and "b" become "a, b". An element that itself contains a
// comma and a space cannot be told from two elements afterwards.
void KvEditorUtils::EncodeStringArrayForMods(std::string& out, std::string_view key,
                                            const std::vector<std::string>& values, bool isLast) {
    member(out, key);
    out += '"';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += values[i];
    }
    out += '"';
    finish(out, isLast);
}

// eachOf calls this before it asks for the size or the items, so a wrong type ends in a
// LevelFormatError naming the type found.
void KvEditorUtils::requireList(const platform::json::Value& v) {
    if (!v.isArray()) throw LevelFormatError(std::string("expected a list, found ") + platform::json::typeName(v.type()));
}

// Strict: a number such as 1 or the text "true" is refused, not converted.
bool KvEditorUtils::DecodeBool(const platform::json::Value& v) {
    if (!v.isBool()) throw LevelFormatError(std::string("expected true or false, found ") + platform::json::typeName(v.type()));
    return v.asBool();
}

float KvEditorUtils::DecodeFloat(const platform::json::Value& v) { return ToFloatValue(v, "a number"); }

int32_t KvEditorUtils::DecodeInt(const platform::json::Value& v) { return ToIntValue(v, "a whole number"); }

// Returning nothing lets a caller tell a value of another type from a text that is empty.
std::optional<std::string> KvEditorUtils::DecodeString(const platform::json::Value& v) {
    if (!v.isString()) return std::nullopt;
    return v.asString();
}

// One element that DecodeInt refuses raises the error for the whole list; no partial list is
// returned.
std::vector<int32_t> KvEditorUtils::DecodeIntArray(const platform::json::Value& v) {
    return eachOf<int32_t>(v, DecodeInt);
}

std::vector<float> KvEditorUtils::DecodeFloatArray(const platform::json::Value& v) {
    return eachOf<float>(v, DecodeFloat);
}

std::vector<std::string> KvEditorUtils::DecodeStringArray(const platform::json::Value& v) {
    // Elements that are no text keep their place, so "a", 3, "b" gives "a", an empty text and "b",
    // and later indices do not shift.
    return eachOf<std::string>(v, [](const platform::json::Value& e) { return DecodeString(e).value_or(std::string()); });
}

// The surrounding quotes are not added, unlike in EncodeUnicodeString.
std::string KvEditorUtils::EscapeTextForJSON(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

}  // namespace zt
