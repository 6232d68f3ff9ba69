/*
 * Converts colours and vectors to and from text, cleans up strings, picks free paths and spawns
 * scene objects, and edits single components of a transform. Colour parsing reads pairs of hex
 * digits, while vector parsing cuts a text at its commas and demands that each piece be one
 * complete number. StringToVector2 and RoundThroughText both end in TryStringToVector2, so they
 * accept the same syntax. The transform setters share one pattern: read a copy, change it, write
 * it back through the setter. Nothing here keeps state between calls.
 */
#include "foundation/kv_utils.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "platform/core/scene.h"

using namespace zt::platform;

namespace zt {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two characters as a byte; characters that are not hexadecimal digits read as 0.
uint8_t hexByte(const std::string& s, size_t at) {
    // Reads at and at + 1 without a bounds check, so callers test the length first, as HexToColor
    // does.
    int hi = hexDigit(s[at]), lo = hexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) return 0;
    return uint8_t(hi * 16 + lo);
}

// Gives a number only when the whole trimmed text is one: " 1.5 " gives 1.5, while "1.5x", "" and
// blanks give nothing.
std::optional<float> parseFloatText(std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return std::nullopt;
    s = s.substr(a, b - a + 1);
    const char* p = s.c_str();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*p == '+') ++p;
    float f = 0;
    auto r = std::from_chars(p, s.c_str() + s.size(), f);
    // Without the end-pointer test, "12abc" would pass as 12, because from_chars stops quietly at
    // the first character it can't use.
    if (r.ec != std::errc() || r.ptr != s.c_str() + s.size()) return std::nullopt;
    return f;
}

}  // namespace

// Digits are read from index 0, without the "#" that ToHex writes. "FF8000" gives red 1, green
// 128/255, blue 0 and alpha 1; fewer than six characters give opaque black.
Color KvUtils::HexToColor(const std::string& hex) {
    if (hex.size() < 6) return Color(0, 0, 0, 1);
    uint8_t r = hexByte(hex, 0), g = hexByte(hex, 2), b = hexByte(hex, 4);
    // Seven characters have no whole alpha byte: treat them as opaque.
    uint8_t a = hex.size() >= 8 ? hexByte(hex, 6) : 255;
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Truncates instead of rounding: 0.5 becomes 127.5 and then 127. The clamp comes first because
// converting a float outside the byte's range is undefined.
uint8_t KvUtils::ToByte(float f) { return uint8_t(clamp01(f) * 255.0f); }

std::string KvUtils::ToHex(Color c) {
    // Exactly "#", six digits and the terminating null; alpha is dropped.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b));
    return buf;
}

// An empty text passes, so a caller that needs digits must check the length as well.
bool KvUtils::IsHex(const std::string& s) {
    for (char c : s)
        if (hexDigit(c) < 0) return false;
    return true;
}

std::optional<Vec2> KvUtils::TryStringToVector2(const std::string& text) {
    std::string s = text;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    size_t comma = s.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // A second comma ends the y part, so the text of a three-part vector also works: "(1, 2, 3)"
    // gives (1, 2).
    size_t second = s.find(',', comma + 1);
    auto x = parseFloatText(s.substr(0, comma));
    auto y = parseFloatText(s.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1));
    if (!x || !y) return std::nullopt;
    return Vec2(*x, *y);
}

Vec2 KvUtils::StringToVector2(const std::string& s) {
    if (auto v = TryStringToVector2(s)) return *v;
    Log::warning("StringToVector2(): \"" + s + "\" does not hold two numbers; using (0, 0)");
    return {};
}

Vec2 KvUtils::RoundThroughText(Vec2 v) {
    // Large enough for two floats of the greatest magnitude, each up to 39 digits with a sign and
    // one decimal.
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", double(v.x), double(v.y));
    return StringToVector2(buf);
}

std::string KvUtils::ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty()) return s;
    // Resuming after the inserted text lets `to` contain `from`: "a" to "aa" turns "aba" into
    // "aabaa" and stops.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Copies the text and, at each ">", cuts the output back to the latest open "<". "a<b>c</b>" gives
// "ac"; a "<" that is never closed stays, as does a ">" with nothing open.
std::string KvUtils::RemoveRichTags(const std::string& text) {
    std::string out;
    size_t mark = std::string::npos;  // index in out of the open "<"
    for (char c : text) {
        if (c == '<') {
            // A later "<" replaces the mark, so "1 < 2 <b>x" loses only "<b>" and keeps the first
            // "<".
            mark = out.size();
            out += c;
        } else if (c == '>' && mark != std::string::npos) {
            out.erase(mark);
            mark = std::string::npos;
        } else {
            out += c;
        }
    }
    return out;
}

bool KvUtils::IsXtra(const std::string& s) { return (!s.empty() && s[0] == 'X') || s == "PA"; }

bool KvUtils::IsCheat(const std::string& s) {
    for (auto& w : GCNS::crownWorlds)
        if (w == s) return true;
    return false;
}

Color KvUtils::GetColor(PlanetColor c) { return KvConstants::data().GetPlanetColor(c); }

// Tries the path itself, then the path with 0, 1, 2 and so on appended. Any existing entry counts
// as taken, files included. Nothing is created, so the name is free only at the moment of the
// test.
std::string KvUtils::GetAvailableDirectoryName(const std::string& path) {
    auto taken = [](const std::string& p) {
        std::error_code ec;
        // The error_code overload doesn't throw; a path that can't be queried counts as free.
        return std::filesystem::exists(p, ec);
    };
    if (!taken(path)) return path;
    for (long i = 0;; ++i) {
        std::string p = path + std::to_string(i);
        if (!taken(p)) return p;
    }
}

GameObject* KvUtils::SpawnIfNotFound(const std::string& name, const std::string& templateName) {
    if (GameObject* go = GameObject::find(name)) return go;
    GameObject* go = nullptr;
    if (!templateName.empty() && Templates::has(templateName)) go = Templates::instantiate(templateName);
    // Covers an absent template and an instantiation that returned null.
    if (!go) go = GameObject::create(name);
    go->setName(name);
    return go;
}

void KvExtensions::MoveX(Transform& t, float x) { auto p = t.position(); p.x = x; t.setPosition(p); }
void KvExtensions::MoveY(Transform& t, float y) { auto p = t.position(); p.y = y; t.setPosition(p); }
void KvExtensions::MoveZ(Transform& t, float z) { auto p = t.position(); p.z = z; t.setPosition(p); }
void KvExtensions::MoveXY(Transform& t, float x, float y) {
    auto p = t.position();
    p.x = x;
    p.y = y;
    t.setPosition(p);
}
void KvExtensions::LocalMoveX(Transform& t, float x) { auto p = t.localPosition(); p.x = x; t.setLocalPosition(p); }
void KvExtensions::LocalMoveY(Transform& t, float y) { auto p = t.localPosition(); p.y = y; t.setLocalPosition(p); }
void KvExtensions::LocalMoveZ(Transform& t, float z) { auto p = t.localPosition(); p.z = z; t.setLocalPosition(p); }
void KvExtensions::LocalMoveXY(Transform& t, float x, float y) {
    auto p = t.localPosition();
    p.x = x;
    p.y = y;
    t.setLocalPosition(p);
}
// The Translate functions add to the local position, so they move along the parent's axes and not
// along the object's own rotated ones.
void KvExtensions::TranslateX(Transform& t, float x) { auto p = t.localPosition(); p.x += x; t.setLocalPosition(p); }
void KvExtensions::TranslateY(Transform& t, float y) { auto p = t.localPosition(); p.y += y; t.setLocalPosition(p); }
void KvExtensions::TranslateZ(Transform& t, float z) { auto p = t.localPosition(); p.z += z; t.setLocalPosition(p); }
void KvExtensions::ScaleX(Transform& t, float x) { auto s = t.localScale(); s.x = x; t.setLocalScale(s); }
void KvExtensions::ScaleY(Transform& t, float y) { auto s = t.localScale(); s.y = y; t.setLocalScale(s); }
void KvExtensions::ScaleZ(Transform& t, float z) { auto s = t.localScale(); s.z = z; t.setLocalScale(s); }
void KvExtensions::ScaleXY(Transform& t, float x, float y) {
    auto s = t.localScale();
    s.x = x;
    s.y = y;
    t.setLocalScale(s);
}

// Alpha sits in the top byte: 0xFF336699 gives (0.2, 0.4, 0.6) with alpha 1. RGBAToColor reads the
// same colour from 0x336699FF.
Color KvExtensions::ARGBToColor(uint32_t c) {
    return Color(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, ((c >> 24) & 0xFF) / 255.0f);
}

Color KvExtensions::RGBAToColor(uint32_t c) {
    return Color(((c >> 24) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f);
}

}  // namespace zt
