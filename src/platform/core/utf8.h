// UTF-8 decoding and encoding. Broken input never fails: every invalid byte
// (stray continuation, overlong form, surrogate, truncated sequence) decodes
// as U+FFFD and consumes one byte, so a hostile string still lays out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. `pos` must be < s.size().
char32_t decodeUtf8(std::string_view s, size_t& pos);

struct DecodedChar {
    char32_t cp;
    uint32_t byteOffset;  // where the character starts in the source
};
std::vector<DecodedChar> decodeUtf8(std::string_view s);

void appendUtf8(std::string& out, char32_t cp);
std::string encodeUtf8(std::u32string_view s);

}  // namespace zt::platform
