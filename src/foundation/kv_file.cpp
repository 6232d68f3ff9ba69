/*
 * Moves whole files between disk and memory, turning text into UTF-8 on the way in. Reading text
 * fetches raw bytes and passes them to DecodeText, which picks a decoder by the byte-order mark;
 * the byte variants skip that step. Writes go through the platform's atomic writer, and failures
 * come back as return values. Nothing is kept between calls.
 */
#include "foundation/kv_file.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/utf8.h"

namespace fs = std::filesystem;

namespace zt {

void appendUtf8(std::string& out, uint32_t cp) { platform::appendUtf8(out, char32_t(cp)); }

uint32_t nextCodePoint(const std::string& s, size_t& i) { return platform::decodeUtf8(s, i); }

namespace {

// Joins two bytes at a time into a unit, starting at from, which the caller sets past the mark. An
// odd last byte is dropped.
std::string decodeUtf16(const std::string& b, size_t from, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t k) -> uint32_t {
        uint8_t x = uint8_t(b[k]), y = uint8_t(b[k + 1]);
        return bigEndian ? (uint32_t(x) << 8 | y) : (uint32_t(y) << 8 | x);
    };
    for (size_t i = from; i + 1 < b.size(); i += 2) {
        uint32_t u = unit(i);
        // The i + 3 bound makes sure a whole second unit exists before it is read. A high
        // surrogate with no low one after it falls through to appendUtf8 by itself and becomes
        // U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Each surrogate carries ten bits of the value above 0x10000. D83D DE00 gives
                // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                // Skips the low surrogate; the loop's own step then passes the high one.
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u);
    }
    return out;
}

std::string decodeUtf32(const std::string& b, size_t from, bool bigEndian) {
    std::string out;
    // One to three bytes left over at the end are dropped.
    for (size_t i = from; i + 3 < b.size(); i += 4) {
        uint32_t c[4] = {uint8_t(b[i]), uint8_t(b[i + 1]), uint8_t(b[i + 2]), uint8_t(b[i + 3])};
        uint32_t cp = bigEndian ? (c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3]) : (c[3] << 24 | c[2] << 16 | c[1] << 8 | c[0]);
        appendUtf8(out, cp);
    }
    return out;
}

// The list carries its own length, so marks holding zero bytes compare in full. Text shorter than
// the mark is no match.
bool startsWith(const std::string& s, std::initializer_list<uint8_t> bom) {
    if (s.size() < bom.size()) return false;
    size_t i = 0;
    for (uint8_t b : bom)
        if (uint8_t(s[i++]) != b) return false;
    return true;
}

}  // namespace

std::string KvFile::DecodeText(const std::string& bytes) {
    // UTF-32 LE first: its mark begins with the UTF-16 LE mark.
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return decodeUtf32(bytes, 4, false);
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return decodeUtf32(bytes, 4, true);
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) return bytes.substr(3);
    if (startsWith(bytes, {0xFF, 0xFE})) return decodeUtf16(bytes, 2, false);
    if (startsWith(bytes, {0xFE, 0xFF})) return decodeUtf16(bytes, 2, true);
    // Without a mark the bytes are taken as UTF-8 already and returned unchecked.
    return bytes;
}

bool KvFile::Exists(const std::string& path) { return platform::fileExists(path); }

// An unreadable file gives nullopt, while an empty one gives an empty string, so callers can tell
// them apart.
std::optional<std::string> KvFile::ReadAllText(const std::string& path) {
    std::string bytes;
    if (!platform::readFile(path, bytes)) return std::nullopt;
    return DecodeText(bytes);
}

bool KvFile::WriteAllText(const std::string& path, const std::string& utf8, TextEncoding encoding, std::string* error,
                          platform::WriteProblem* problem) {
    // The mark is added without looking for one in utf8, so pass text without it, as ReadAllText
    // returns it.
    std::string bytes = encoding == TextEncoding::Utf8Bom ? "\xEF\xBB\xBF" + utf8 : utf8;
    return platform::writeFileAtomic(path, bytes, error, problem);
}

std::optional<std::vector<uint8_t>> KvFile::ReadAllBytes(const std::string& path) {
    std::string bytes;
    if (!platform::readFile(path, bytes)) return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool KvFile::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return platform::writeFileAtomic(path, std::string(bytes.begin(), bytes.end()), error);
}

bool KvFile::Delete(const std::string& path) {
    // The error_code form keeps remove from throwing on a file system error. The result is false
    // both when nothing was there and when removal failed.
    std::error_code ec;
    return fs::remove(path, ec);
}

std::optional<std::string> LoadTextResource(const std::string& name) {
    // The first hit wins: "Translations.tsv" is tried as it stands, then as
    // "data/Translations.tsv", then as "text/Translations.tsv".
    for (const char* prefix : {"", "data/", "text/"})
        if (auto t = platform::Resources::loadText(prefix + name)) return t;
    return std::nullopt;
}

bool KvDirectory::Exists(const std::string& path) { return platform::dirExists(path); }

bool KvDirectory::CreateDirectory(const std::string& path) { return platform::makeDirs(path); }

}  // namespace zt
