/*
 * Builds a run-time catalogue of enumerations from their compile-time traits, so code holding only
 * a type's name can list its members and convert between names and values. The first FindEnumInfo
 * call fills the table, which stays unchanged until the program ends, so the pointers it hands out
 * can be kept.
 */
#include "foundation/level_enums.h"

#include <map>

#include "platform/tween/ease.h"

namespace zt {

namespace {

template <class E> EnumInfo makeInfo() {
    EnumInfo info{std::string(EnumTraits<E>::typeName), {}};
    for (auto& [n, m] : EnumTraits<E>::members) info.members.emplace_back(std::string(n), int(m));
    return info;
}

// Eases have no traits here; their names come from easeName for each value from 0 to kEaseCount -
// 1.
EnumInfo makeEaseInfo() {
    EnumInfo info{"Ease", {}};
    for (int i = 0; i < platform::kEaseCount; ++i)
        info.members.emplace_back(std::string(platform::easeName(platform::Ease(i))), i);
    return info;
}

const std::map<std::string, EnumInfo, std::less<>>& table() {
    // std::less<> lets FindEnumInfo search with a string_view without building a string. An
    // enumeration missing from this list isn't found, even if it has traits.
    static const auto t = [] {
        std::map<std::string, EnumInfo, std::less<>> m;
        auto add = [&](EnumInfo i) { m.emplace(i.name, std::move(i)); };
        add(makeInfo<Toggle>());
        add(makeInfo<SpeedType>());
        add(makeInfo<SpecialArtistType>());
        add(makeInfo<HitSound>());
        add(makeInfo<TrackColorType>());
        add(makeInfo<TrackColorPulse>());
        add(makeInfo<TrackStyle>());
        add(makeInfo<TrackAnimationType>());
        add(makeInfo<TrackAnimationType2>());
        add(makeInfo<CamMovementType>());
        add(makeInfo<DecPlacementType>());
        add(makeInfo<BgDisplayMode>());
        add(makeInfo<TileRelativeTo>());
        add(makeInfo<FlashPlane>());
        add(makeInfo<Filter>());
        add(makeInfo<LevelEventType>());
        add(makeEaseInfo());
        return m;
    }();
    return t;
}

}  // namespace

// The view points into this object's member names, so it must not outlive the EnumInfo.
std::string_view EnumInfo::nameOf(int value) const {
    for (auto& [n, v] : members)
        if (v == value) return n;
    return {};
}

bool EnumInfo::hasValue(int value) const {
    for (auto& m : members)
        if (m.second == value) return true;
    return false;
}

bool EnumInfo::parseExact(std::string_view text, int& value) const {
    for (auto& [n, v] : members)
        if (n == text) {
            value = v;
            return true;
        }
    // Nine digits at most keep n below 1,000,000,000, so the int can't overflow. On failure, value
    // is left untouched.
    if (text.empty() || text.size() > 9) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // For HitSound, "3" gives Sizzle's value, while "7" is refused because no member has it. Signs
    // and spaces are refused above.
    if (!hasValue(n)) return false;
    value = n;
    return true;
}

const EnumInfo* FindEnumInfo(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace zt
