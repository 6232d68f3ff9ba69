// The JSON writer: compact or indented text, escaped strings, and numbers
// written so that the reader gives the same value back.
#pragma once
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace zt::platform::json {

// How a float's text is laid out.
enum class FloatStyle {
    // Reads back as the same kind under the game's number rules: every
    // exponent form holds a point (1.0E-05); whole values are written out up
    // to 15 digits when the digits are not limited.
    ReadsBack,
    // The general format the save file keeps: decimal for exponents -4 to 6,
    // else a mantissa, "E", a sign and two or more digits; a point only before
    // a fraction (1E-05, 1.2345678E+07); a negative zero is "-0.0", so that it
    // reads back as the float it is.
    General,
};

struct WriteOptions {
    bool pretty = false;         // one member or item a line, indented
    std::string indent = "\t";   // one level of indentation when pretty
    std::string newline = "\n";  // line break when pretty
    bool blankAfterColon = true;  // "key": value when pretty
    bool listsOnOneLine = false;  // when pretty, lists stay "[a,b]" (objects in them still break)
    // Escape everything outside the codes 32 to 126 as \uXXXX (lower-case
    // hexadecimal, surrogate pairs above U+FFFF). Otherwise UTF-8 passes through.
    bool asciiOnly = false;
    // With asciiOnly: a byte that starts no valid UTF-8 sequence is written
    // \udcXX (XX the byte), which a reader with keepBrokenBytes turns back
    // into that byte, so text that is not UTF-8 survives the file unchanged
    // and two such texts never meet in one U+FFFD. Otherwise it is U+FFFD.
    bool keepBrokenBytes = false;
    // 0: the shortest text that reads back to the same float (Single) or
    // double (Double). N: at most N significant digits, like a general format.
    int significantDigits = 0;
    // Write whole floats as "2.0", so that they read back as floats; by default
    // they are written "2", as the game's files hold them.
    bool keepFloatPoint = false;
    FloatStyle floatStyle = FloatStyle::ReadsBack;
    bool byteOrderMark = false;  // start with U+FEFF, as the game's text files do
};

std::string write(const Value& v, const WriteOptions& options = {});
void writeTo(std::string& out, const Value& v, const WriteOptions& options = {});

// Building blocks for writers with a fixed layout of their own.
// The text in double quotes with quote, backslash and control characters escaped.
void appendString(std::string& out, std::string_view s, bool asciiOnly = false, bool keepBrokenBytes = false);
// Numbers. Non-finite values have no JSON form and are written 0. Whole values
// from -2^31 to 2^31-1 are written without a point; any other float text holds
// a "." (1.0E-05, not 1E-05) so that even the game's number rules, which read a
// token without a point as a 32-bit integer, give the float back.
// The General style writes its own forms instead (see FloatStyle).
void appendNumber(std::string& out, const Number& n, int significantDigits = 0, bool keepFloatPoint = false,
                  FloatStyle style = FloatStyle::ReadsBack);
std::string formatFloat(double v, NumberKind kind = NumberKind::Single, int significantDigits = 0,
                        bool keepFloatPoint = false, FloatStyle style = FloatStyle::ReadsBack);

// Writes atomically (temporary file, then rename). False with a message on failure.
bool writeFile(const std::string& path, const Value& v, const WriteOptions& options = {},
               std::string* error = nullptr);

}  // namespace zt::platform::json
