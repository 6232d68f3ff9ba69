// The event schema: one LevelEventInfo per placeable event type and per
// settings group, each with its PropertyInfo rows, read once at start-up from
// the text resource "LevelEditorProperties" into GCS.levelEventsInfo and
// GCS.settingsInfo.
#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gcs.h"
#include "levels/property_value.h"

namespace zt::platform::json { class Value; }

namespace zt {

class LevelEventInfo;

class PropertyInfo {
public:
    // Builds one row; raises LevelFormatError when the row is malformed.
    PropertyInfo(const platform::json::Value& row, LevelEventInfo* owner);

    std::string name;
    int order = 0;
    PropertyType type = PropertyType::NotAssigned;
    ControlType controlType = ControlType::NotAssigned;
    const EnumInfo* enumType = nullptr;  // Enum rows; TileRelativeTo for Tile rows
    std::string enumTypeString;
    std::string unit;
    std::string placeholder;
    std::optional<std::string> customLocalizationKey;
    LevelEventInfo* levelEventInfo = nullptr;
    std::vector<std::pair<std::string, std::string>> disableIfVals;
    std::vector<std::pair<std::string, std::string>> enableIfVals;
    // The inspector switches rows on and off; the player reads it. The one
    // field that changes after start-up.
    bool isEnabled = true;
    PropertyValue value_default;
    int32_t int_min = std::numeric_limits<int32_t>::min();
    int32_t int_max = std::numeric_limits<int32_t>::max();
    float float_min = -std::numeric_limits<float>::infinity();
    float float_max = std::numeric_limits<float>::infinity();
    platform::Vec2 minVec{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    platform::Vec2 maxVec{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    bool color_usesAlpha = false;
    bool required = false;
    bool hasRandomValue = false;
    std::string randModeKey;
    std::string randValueKey;

    // Clamping tests the minimum first.
    float Validate(float v) const;
    int32_t Validate(int32_t v) const;
    platform::Vec2 Validate(platform::Vec2 v) const;
};

class LevelEventInfo {
public:
    std::string name;
    LevelEventType type = LevelEventType::None;
    // Rows in schema order.
    std::vector<std::pair<std::string, std::shared_ptr<PropertyInfo>>> propertiesInfo;
    LevelEventExecutionTime executionTime = LevelEventExecutionTime::OnBar;
    bool global = false;

    const PropertyInfo* find(std::string_view property) const;
    PropertyInfo* find(std::string_view property);
};

// One schema entry; raises LevelFormatError when it is malformed.
std::shared_ptr<LevelEventInfo> DecodeLevelEventInfo(const platform::json::Value& entry);
// A whole "levelEvents" or "settings" list, in list order; names must be unique.
SchemaRegistry DecodeLevelEventInfoList(const platform::json::Value& list);

// Parses a schema text into the two registries; false with *error when the
// text is not a valid schema (the registries are then left untouched).
bool ParseLevelEventsInfo(const std::string& text, SchemaRegistry& levelEvents, SchemaRegistry& settings,
                          std::string* error = nullptr);
// Fills GCS.levelEventsInfo and GCS.settingsInfo from "LevelEditorProperties".
bool LoadLevelEventsInfo(std::string* error = nullptr);
// Loads the schema unless the registries already hold it (tests and tools that
// do not run the whole start-up).
bool EnsureLevelEventsInfo();

// The registry entry stored under the name, or nothing.
std::shared_ptr<LevelEventInfo> FindInfo(const SchemaRegistry& registry, std::string_view name);

}  // namespace zt
