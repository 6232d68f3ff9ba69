// Shared small helpers: enumeration parsing with a default, colour texts, rich
// tag removal, vector texts, world-key tests, scene-object lookups, and copies
// or transform setters with one component replaced.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/kv_enum.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/math.h"

namespace zt {

enum class PlanetColor;

class KvUtils {
public:
    // The member named by the text (any letter case; a number gives that value;
    // names joined by commas give their bitwise or); the default with a warning
    // on any failure.
    template <class T> static T ParseEnum(const std::string& str, T defaultValue) {
        if (auto v = TryParseEnum<T>(str)) return *v;
        platform::Log::warning("ParseEnum(): Returned default value " + enumName(defaultValue) +
                               " because couldn't find string value " + str);
        return defaultValue;
    }
    template <class T> static std::optional<T> TryParseEnum(const std::string& str);

    static platform::Color HexToColor(const std::string& hex);
    static std::string ToHex(platform::Color c);
    static uint8_t ToByte(float f);
    static bool IsHex(const std::string& s);
    // Two numbers separated by a comma, optionally in parentheses; (0, 0) with a
    // warning when the text does not hold them.
    static platform::Vec2 StringToVector2(const std::string& s);
    static std::optional<platform::Vec2> TryStringToVector2(const std::string& s);
    // A pair rounded to one decimal place through its text form, as the camera
    // move of custom levels reads its position.
    static platform::Vec2 RoundThroughText(platform::Vec2 v);

    template <class Event> static float GetRandomFloat(const Event& evnt, const std::string& key) {
        return evnt.GetFloat(key);
    }
    template <class Event> static int GetRandomInt(const Event& evnt, const std::string& key) {
        return evnt.GetInt(key);
    }
    template <class Event> static platform::Vec2 GetRandomVector2(const Event& evnt, const std::string& key) {
        return RoundThroughText(evnt.GetVector2(key));
    }

    static std::string RemoveRichTags(const std::string& text);
    // Every occurrence of `from` replaced, left to right (replacements are not searched again).
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
    static bool IsXtra(const std::string& world);
    static bool IsCheat(const std::string& world);
    static platform::Color GetColor(PlanetColor c);
    static std::string GetAvailableDirectoryName(const std::string& directoryPath);
    // The object of that name; else a copy of the named template (or a new empty
    // object when there is none), given that name.
    static platform::GameObject* SpawnIfNotFound(const std::string& name, const std::string& templateName = {});

    template <class T> static void Add(std::vector<T>& list, const std::vector<T>& items) {
        list.insert(list.end(), items.begin(), items.end());
    }
    template <class T> static T Pop(std::vector<T>& list) {
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }
};

class KvExtensions {
public:
    template <class Rect> static void SetAnchorPosX(Rect& t, float x) {
        auto p = t.anchoredPosition();
        p.x = x;
        t.setAnchoredPosition(p);
    }
    template <class Rect> static void SetAnchorPosY(Rect& t, float y) {
        auto p = t.anchoredPosition();
        p.y = y;
        t.setAnchoredPosition(p);
    }
    static void MoveX(platform::Transform& t, float x);
    static void MoveY(platform::Transform& t, float y);
    static void MoveZ(platform::Transform& t, float z);
    static void MoveXY(platform::Transform& t, float x, float y);
    static void MoveXY(platform::Transform& t, platform::Vec2 v) { MoveXY(t, v.x, v.y); }
    static void MoveXY(platform::Transform& t, platform::Vec3 v) { MoveXY(t, v.x, v.y); }
    static void LocalMoveX(platform::Transform& t, float x);
    static void LocalMoveY(platform::Transform& t, float y);
    static void LocalMoveZ(platform::Transform& t, float z);
    static void LocalMoveXY(platform::Transform& t, float x, float y);
    static void TranslateX(platform::Transform& t, float x);
    static void TranslateY(platform::Transform& t, float y);
    static void TranslateZ(platform::Transform& t, float z);
    static void ScaleX(platform::Transform& t, float x);
    static void ScaleY(platform::Transform& t, float y);
    static void ScaleZ(platform::Transform& t, float z);
    static void ScaleXY(platform::Transform& t, float x, float y);
    static void ScaleXY(platform::Transform& t, float xy) { ScaleXY(t, xy, xy); }
    static platform::Color ARGBToColor(uint32_t color);
    static platform::Color RGBAToColor(uint32_t color);
};

struct ExtensionMethods {
    static platform::Color WithAlpha(platform::Color c, float a) { return {c.r, c.g, c.b, a}; }
    static platform::Vec3 WithX(platform::Vec3 v, float x) { return {x, v.y, v.z}; }
    static platform::Vec3 WithY(platform::Vec3 v, float y) { return {v.x, y, v.z}; }
    static platform::Vec3 WithZ(platform::Vec3 v, float z) { return {v.x, v.y, z}; }
    static platform::Vec2 WithX(platform::Vec2 v, float x) { return {x, v.y}; }
    static platform::Vec2 WithY(platform::Vec2 v, float y) { return {v.x, y}; }
    static platform::Vec3 WithZ(platform::Vec2 v, float z) { return {v.x, v.y, z}; }
    static platform::Vec2 xy(platform::Vec3 v) { return {v.x, v.y}; }
};

struct GOExtensions {
    template <class T> static T* GetOrAddComponent(platform::Component* c) {
        return c->gameObject()->getOrAddComponent<T>();
    }
    template <class T> static T* GetOrAddComponent(platform::GameObject* go) { return go->getOrAddComponent<T>(); }
};

template <class T> std::optional<T> KvUtils::TryParseEnum(const std::string& str) {
    using U = std::underlying_type_t<T>;
    auto trim = [](const std::string& s) {
        size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    std::string t = trim(str);
    if (t.empty()) return std::nullopt;
    if ((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+') {
        size_t used = 0;
        long long n = 0;
        try {
            n = std::stoll(t, &used);
        } catch (...) {
            return std::nullopt;
        }
        if (used != t.size()) return std::nullopt;
        return static_cast<T>(U(n));
    }
    U acc = 0;
    size_t from = 0;
    while (from <= t.size()) {
        size_t comma = t.find(',', from);
        std::string part = trim(t.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        auto m = enumFromName<T>(part, true);
        if (!m) return std::nullopt;
        acc = U(acc | static_cast<U>(*m));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return static_cast<T>(acc);
}

}  // namespace zt
