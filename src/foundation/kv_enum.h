// Names of enumeration members, for saving values by name, parsing them back and
// building localisation keys ("enum." + type + "." + member).
//
// An enumeration takes part by specialising EnumTraits with its type name and its
// members in declaration order.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zt {

template <class E> struct EnumTraits;  // { static constexpr std::string_view typeName; static constexpr std::array members; }

template <class E> using EnumMember = std::pair<std::string_view, E>;

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The member's name; a value that names no member gives its number, as the
// engine's own enumeration formatting would.
template <class E> std::string enumName(E v) {
    for (auto& [n, m] : EnumTraits<E>::members)
        if (m == v) return std::string(n);
    return std::to_string(static_cast<long long>(v));
}

template <class E> constexpr std::string_view enumTypeName() { return EnumTraits<E>::typeName; }

// The member named exactly (or, with ignoreCase, in any letter case).
template <class E> std::optional<E> enumFromName(std::string_view s, bool ignoreCase = false) {
    for (auto& [n, m] : EnumTraits<E>::members)
        if (ignoreCase ? equalsIgnoreCase(n, s) : n == s) return m;
    return std::nullopt;
}

}  // namespace zt
