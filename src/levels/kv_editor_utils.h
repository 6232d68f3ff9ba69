// The building blocks of the level file's fixed layout: indentation, opening
// and closing of objects and lists, and one member writer per value format.
// Each piece appends to the given buffer and puts the current indentation first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kv_editor_keys.h"
#include "foundation/kv_utils.h"
#include "levels/property_value.h"
#include "platform/core/math.h"
#include "platform/json/value.h"

namespace zt {

class KvEditorUtils : public KvEditorKeys {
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
    // The texts joined by ", " inside one pair of double quotes, unescaped.
    static void EncodeStringArrayForMods(std::string& out, std::string_view key, const std::vector<std::string>& values,
                                         bool isLast);
    // Member names, each in double quotes, in "[" "]".
    template <class E>
    static void EncodeEnumArray(std::string& out, std::string_view key, const std::vector<E>& values, bool isLast) {
        member(out, key);
        out += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += ", ";
            out += '"';
            out += enumName(values[i]);
            out += '"';
        }
        out += ']';
        finish(out, isLast);
    }

    // The readers of the same family. Conversions are the level file's; a value
    // they cannot take raises LevelFormatError.
    static bool DecodeBool(const platform::json::Value& v);  // must be a boolean
    static float DecodeFloat(const platform::json::Value& v);
    static int32_t DecodeInt(const platform::json::Value& v);
    // A text, or nothing for any other value.
    static std::optional<std::string> DecodeString(const platform::json::Value& v);
    // Lists, element by element through the conversions.
    static std::vector<int32_t> DecodeIntArray(const platform::json::Value& v);
    static std::vector<float> DecodeFloatArray(const platform::json::Value& v);
    // A list; an element that is no text gives an empty text in its place.
    static std::vector<std::string> DecodeStringArray(const platform::json::Value& v);
    // The member a text names, case ignored; the zero member (with the parse
    // warning) for anything else.
    template <class E> static E DecodeEnum(const platform::json::Value& v) {
        return KvUtils::ParseEnum(v.asString(""), E{});
    }
    template <class E> static std::vector<E> DecodeEnumArray(const platform::json::Value& v) {
        return eachOf<E>(v, [](const platform::json::Value& e) { return DecodeEnum<E>(e); });
    }
    // Where the member a text names (the zero member when it names none) stands
    // in `array`; -1 when it is not there.
    template <class E> static int IndexOfStringInEnumArray(const std::vector<E>& array, const std::string& text) {
        const E wanted = KvUtils::TryParseEnum<E>(text).value_or(E{});
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == wanted) return int(i);
        return -1;
    }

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
    static void requireList(const platform::json::Value& v);
    // A list read element by element; anything else raises LevelFormatError.
    template <class T, class F> static std::vector<T> eachOf(const platform::json::Value& v, F read) {
        requireList(v);
        std::vector<T> out;
        out.reserve(v.size());
        for (const platform::json::Value& e : v.items()) out.push_back(read(e));
        return out;
    }
    static inline std::string indentation_ = "\t";
};

}  // namespace zt
