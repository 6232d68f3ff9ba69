// One placed level event, or one settings group: a floor, a type, the schema
// entry of the type and the property values in schema order.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels/level_event_info.h"
#include "levels/level_keys.h"
#include "levels/property_value.h"
#include "platform/core/math.h"

namespace zt::platform::json { class Value; }

namespace zt {

// Property name to value, iterated in insertion order; a new key goes last.
class PropertyMap {
public:
    using Entry = std::pair<std::string, PropertyValue>;
    const PropertyValue* find(std::string_view key) const;
    PropertyValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces in place, or appends a new key at the end.
    void set(std::string_view key, PropertyValue v);
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(size_t n) { entries_.reserve(n); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const PropertyMap& o) const = default;

private:
    std::vector<Entry> entries_;
};

class LevelEvent {
public:
    static constexpr int NoFloor = -1;

    LevelEvent() = default;
    // Every property of the schema entry with its default (Export rows with no
    // value). Without an entry, the placeable type's entry in GCS.levelEventsInfo;
    // raises std::invalid_argument when the registry has none.
    LevelEvent(int floor, LevelEventType type, std::shared_ptr<LevelEventInfo> info = nullptr);
    // A placeable event read from a file object (floor -1 unless it names one).
    explicit LevelEvent(const platform::json::Value& obj);

    int floor = 0;
    LevelEventType eventType = LevelEventType::None;
    PropertyMap data;
    std::shared_ptr<LevelEventInfo> info;
    // An action whose type this game does not know (a newer version's, or a
    // misspelt name) keeps the object it was read from, and the floor it named
    // (NoFloor when none), so a save writes it back as it stood. It has no
    // schema entry and no properties, and is never played.
    std::shared_ptr<const platform::json::Value> source;
    int sourceFloor = NoFloor;

    // Fills the event from a file object; raises LevelFormatError on bad input.
    // The type is `explicitType` when given, else the object's "eventType".
    void Decode(const platform::json::Value& obj, std::optional<std::string_view> explicitType, bool isGlobal);
    // Placed on a floor and of a known type: only such events are played.
    bool IsPlayable() const { return info && eventType != LevelEventType::None && floor >= 0; }
    bool IsUnknownType() const { return source != nullptr; }
    // The members of one event line (settings false), or the lines of one
    // settings group (settings true; `lastGroup` ends the block).
    std::string Encode(bool settings, bool lastGroup = false) const;
    void EncodeTo(std::string& out, bool settings, bool lastGroup = false) const;
    LevelEvent Copy() const { return *this; }

    // Reads a value; an absent key logs an error and reads as empty.
    const PropertyValue& operator[](std::string_view key) const;
    // Replaces a value in place, or appends a new key.
    void Set(std::string_view key, PropertyValue v) { data.set(key, std::move(v)); }
    bool Has(std::string_view key) const { return data.contains(key); }

    // Typed reads. A value of another kind logs an error and gives the kind's
    // zero, so a bad schema shows in the log rather than taking the game down.
    // GetFloat also takes an integer.
    float GetFloat(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;
    std::string GetString(std::string_view key) const;  // empty when the key holds no value
    bool GetBool(std::string_view key) const;
    platform::Vec2 GetVector2(std::string_view key) const;
    TileRef GetTile(std::string_view key) const;
    platform::Color GetColor(std::string_view key) const;  // from the hexadecimal text
    int GetEnumValue(std::string_view key) const;
    template <class E> E GetEnum(std::string_view key) const { return static_cast<E>(GetEnumValue(key)); }
    // A Toggle property is on when its value is Enabled.
    bool GetToggle(std::string_view key) const { return GetEnum<Toggle>(key) == Toggle::Enabled; }
    // The value's text form read back as a float (integers accepted).
    float GetFloatThroughText(std::string_view key) const;

    // The same through the table of properties the code reads.
    float GetFloat(const PropertyUse& u) const { return GetFloat(u.name); }
    int32_t GetInt(const PropertyUse& u) const { return GetInt(u.name); }
    std::string GetString(const PropertyUse& u) const { return GetString(u.name); }
    platform::Vec2 GetVector2(const PropertyUse& u) const { return GetVector2(u.name); }
    TileRef GetTile(const PropertyUse& u) const { return GetTile(u.name); }
    platform::Color GetColor(const PropertyUse& u) const { return GetColor(u.name); }
    template <class E> E GetEnum(const PropertyUse& u) const { return GetEnum<E>(u.name); }
    bool GetToggle(const PropertyUse& u) const { return GetToggle(u.name); }

    // "type: Twirl" and one "key k, value v" line per property.
    std::string ToString() const;

    // The schema entry's name, or for an unknown type the name it was read with.
    const std::string& typeName() const;
};

// Events are shared so that the editor's selections survive edits of the list.
using LevelEventPtr = std::shared_ptr<LevelEvent>;

}  // namespace zt
