// The JSON writer: compact or indented text, escaped strings, and numbers
// written so that the reader gives the same value back.
#pragma once
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace zt::platform::json {

struct WriteOptions {
    bool pretty = false;         // one member or item a line, indented
    std::string indent = "\t";   // one level of indentation when pretty
    std::string newline = "\n";  // line break when pretty
    // Escape everything outside the codes 32 to 126 as \uXXXX (lower-case
    // hexadecimal, surrogate pairs above U+FFFF). Otherwise UTF-8 passes through.
    bool asciiOnly = false;
    // 0: the shortest text that reads back to the same float (Single) or
    // double (Double). N: at most N significant digits, like a general format.
    int significantDigits = 0;
    // Write whole floats as "2.0", so that they read back as floats; by default
    // they are written "2", as the game's files hold them.
    bool keepFloatPoint = false;
    bool byteOrderMark = false;  // start with U+FEFF, as the game's text files do
};

std::string write(const Value& v, const WriteOptions& options = {});
void writeTo(std::string& out, const Value& v, const WriteOptions& options = {});

// Building blocks for writers with a fixed layout of their own.
// The text in double quotes with quote, backslash and control characters escaped.
void appendString(std::string& out, std::string_view s, bool asciiOnly = false);
// Numbers. Non-finite values have no JSON form and are written 0. Whole values
// from -2^31 to 2^31-1 are written without a point; any other float text holds
// a "." (1.0E-05, not 1E-05) so that even the game's number rules, which read a
// token without a point as a 32-bit integer, give the float back.
void appendNumber(std::string& out, const Number& n, int significantDigits = 0, bool keepFloatPoint = false);
std::string formatFloat(double v, NumberKind kind = NumberKind::Single, int significantDigits = 0,
                        bool keepFloatPoint = false);

// Writes atomically (temporary file, then rename). False with a message on failure.
bool writeFile(const std::string& path, const Value& v, const WriteOptions& options = {},
               std::string* error = nullptr);

}  // namespace zt::platform::json
