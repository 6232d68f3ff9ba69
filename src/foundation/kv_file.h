// Thin file and folder access with one default text encoding.
//
// Text is UTF-8 in memory. Writing defaults to UTF-8 with a byte-order mark, as
// the save file and level files are stored; reading recognises and drops a
// UTF-8, UTF-16 or UTF-32 byte-order mark and decodes the rest to UTF-8. Every
// write goes to a temporary file renamed over the target.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/paths.h"

namespace zt {

enum class TextEncoding {
    Utf8Bom,  // UTF-8, written with a byte-order mark
    Utf8,     // UTF-8 without one
};

class KvFile {
public:
    static constexpr TextEncoding NonSwitchDefaultEncoding = TextEncoding::Utf8Bom;

    static bool Exists(const std::string& path);
    // The whole file as UTF-8 text; nothing when it cannot be read.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Creates or replaces the file; false (and *error) when that failed.
    static bool WriteAllText(const std::string& path, const std::string& utf8,
                             TextEncoding encoding = NonSwitchDefaultEncoding, std::string* error = nullptr,
                             platform::WriteProblem* problem = nullptr);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static bool Delete(const std::string& path);

    // Decodes file bytes to UTF-8, dropping a byte-order mark.
    static std::string DecodeText(const std::string& bytes);
};

class KvDirectory {
public:
    static bool Exists(const std::string& path);
    // Creates the folder and its missing parents; an existing folder is no error.
    static bool CreateDirectory(const std::string& path);
};

// A text resource by name: registered or at the top of the assets folder, else
// under assets/data/ or assets/text/, where this game keeps its data files.
std::optional<std::string> LoadTextResource(const std::string& name);

// Appends a code point to UTF-8 text (invalid ones become U+FFFD).
void appendUtf8(std::string& out, uint32_t cp);
// Reads one code point from UTF-8 at i, advancing i; malformed bytes give U+FFFD.
uint32_t nextCodePoint(const std::string& s, size_t& i);

}  // namespace zt
