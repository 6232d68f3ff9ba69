// The building blocks of the level file's fixed layout: indentation, opening
// and closing of objects and lists, and one member writer per value format.
// Each piece appends to the given buffer and puts the current indentation first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "levels/property_value.h"
#include "platform/core/math.h"

namespace zt {

class KvEditorUtils {
public:
    // The line break after lines that open or close an object or a list.
    static inline std::string PlatformNewline = "\n";
    static const std::string& Indentation() { return indentation_; }
    static void IndentationLevel(int tabs) { indentation_.assign(size_t(tabs < 0 ? 0 : tabs), '\t'); }

    static void OpenDictionary(std::string& out);
    static void OpenDictionary(std::string& out, std::string_view header, bool isFirstMember);
    static void OpenArray(std::string& out, std::string_view header, bool isFirstMember);
    static void CloseDictionary(std::string& out, bool isLastMember);
    static void CloseArray(std::string& out, bool isLastMember);

    // Indentation, "key": value, then ", " or, for the last value, " ".
    static void EncodeInt(std::string& out, std::string_view key, int value, bool isLast);
    static void EncodeBool(std::string& out, std::string_view key, bool value, bool isLast);
    static void EncodeFloat(std::string& out, std::string_view key, float value, bool isLast);
    static void EncodeVector2(std::string& out, std::string_view key, platform::Vec2 value, bool isLast);
    static void EncodeFloatArray(std::string& out, std::string_view key, const std::vector<float>& values,
                                 bool isLast);
    static void EncodeTile(std::string& out, std::string_view key, const TileRef& value, bool isLast);
    // The text as it stands, in double quotes.
    static void EncodeString(std::string& out, std::string_view key, std::string_view value, bool isLast);
    // The text escaped first.
    static void EncodeUnicodeString(std::string& out, std::string_view key, std::string_view value, bool isLast);
    static void EncodeIntArray(std::string& out, std::string_view key, const std::vector<int>& values, bool isLast);

    // Backslash, line feed, tab and double quote escaped; everything else as it is.
    static std::string EscapeTextForJSON(std::string_view text);
    static void AppendEscaped(std::string& out, std::string_view text);

    // The value formats alone, without key or separator.
    static void AppendFloat(std::string& out, float f);
    static void AppendVector2(std::string& out, platform::Vec2 v);
    static void AppendTile(std::string& out, const TileRef& t);

private:
    static void member(std::string& out, std::string_view key);
    static void finish(std::string& out, bool isLast) { out += isLast ? " " : ", "; }
    static inline std::string indentation_ = "\t";
};

}  // namespace zt
