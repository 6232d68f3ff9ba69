// The values an event property holds, their text forms, and the conversions
// that turn a value read from a level file into the kind its schema row asks for.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "foundation/level_enums.h"
#include "platform/core/math.h"

namespace zt::platform::json { class Value; }

namespace zt {

// A member of one of the enumerations of EnumInfo's table.
struct EnumValue {
    const EnumInfo* type = nullptr;
    int value = 0;
    std::string_view name() const { return type ? type->nameOf(value) : std::string_view(); }
    bool operator==(const EnumValue& o) const { return type == o.type && value == o.value; }
};

// A floor named relative to an event's floor, the first floor or the last one.
struct TileRef {
    int offset = 0;
    TileRelativeTo relativeTo = TileRelativeTo::ThisTile;
    bool operator==(const TileRef&) const = default;
};

// A value of another JSON kind than its boolean, text, file or colour row asks
// for (a number, a list, null...), kept as read so that a save writes it back
// unchanged rather than losing it.
struct RawJson {
    std::shared_ptr<const platform::json::Value> value;
    bool operator==(const RawJson& o) const;
};

// Empty (an Export row, or a text never set), or one value of a schema kind:
// Bool bool; Int and Rating int32; Float float; String, File and Color text;
// Enum EnumValue; Vector2 Vec2; Tile TileRef. Bool, String, File and Color
// rows may also hold a RawJson.
using PropertyValue =
    std::variant<std::monostate, bool, int32_t, float, std::string, EnumValue, platform::Vec2, TileRef, RawJson>;

// Raised while decoding a level or the schema; the message names what is wrong.
class LevelFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text form used wherever a value is shown or read back as text: "True" /
// "False", decimal integers, floats in their general text (seven significant
// digits), enumeration members by name, pairs as "(x, y)" with one decimal
// place, tile references as "(n, ThisTile)", kept JSON values as their JSON
// text (null as an empty text).
std::string ValueToText(const PropertyValue& v);
// A read value as one line of JSON that reads back the same (floats keep a point).
std::string RawJsonText(const platform::json::Value& v);

// Floats as the level file writes them: the general text of seven significant
// digits, unless that text would read back as another float, then the
// shortest text that reads back exactly. Exponent forms always carry a point
// ("1.0E-05"), since the reader takes a token without one for an integer.
std::string FormatFileFloat(float f);
// Parses the text of one float (a "." decimal point, optional exponent).
std::optional<float> ParseFloatText(std::string_view text);

// Conversions of a read value, raising LevelFormatError with `what` in the message.
// Integer: integers stay, floats round half to even, texts parse as decimals,
// true/false give 1/0, null gives 0. Float: numbers, decimal texts, booleans, null.
int32_t ToIntValue(const platform::json::Value& v, const std::string& what);
float ToFloatValue(const platform::json::Value& v, const std::string& what);

// Reads a tile reference written "n, Name", optionally in parentheses.
std::optional<TileRef> StringToTile(const std::string& text);

// Quick kind tests and reads; a value of another kind gives nothing.
template <class T> const T* As(const PropertyValue& v) { return std::get_if<T>(&v); }

}  // namespace zt
