/*
 * Turns the JSON event schema into two registries, one for placeable events and one for settings
 * groups. Control runs from the resource text through ParseLevelEventsInfo to one LevelEventInfo
 * per entry, and from there to one PropertyInfo per enabled row. Malformed data below that point
 * raises LevelFormatError, which ParseLevelEventsInfo turns into false and a message. The results
 * live in GCS and are shared, so they have to be loaded before an event is built that looks its
 * type up there.
 */
#include "levels/level_event_info.h"

#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "levels/kv_editor_utils.h"
#include "foundation/later_layers.h"
#include "platform/core/log.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"

namespace zt {

namespace json = platform::json;
using platform::Log;
using platform::Vec2;

namespace {

// Takes the result of find() directly: a missing member and one that is not text both come back as
// nothing, so callers need one test for the two cases.
std::optional<std::string> textOf(const json::Value* v) {
    if (v && v->isString()) return v->asString();
    return std::nullopt;
}

// Elements past the second are ignored, so [1, 2, 3] reads as (1, 2); a shorter list raises.
Vec2 vectorOf(const json::Value& v, const std::string& what) {
    if (!v.isArray() || v.size() < 2) throw LevelFormatError(what + " must be a list of two numbers");
    return {ToFloatValue(v[0], what), ToFloatValue(v[1], what)};
}

TileRef tileOf(const json::Value& v, const std::string& what) {
    if (!v.isArray() || v.size() < 2) throw LevelFormatError(what + " must be a list of a number and a tile anchor");
    auto rel = enumFromName<TileRelativeTo>(v[1].asString());
    if (!v[1].isString() || !rel)
        throw LevelFormatError(what + ": \"" + v[1].asString("") + "\" is no TileRelativeTo member");
    return {ToIntValue(v[0], what), *rel};
}

// The list is flat, with names and values alternating: ["a", "x", "b", "y"] becomes (a, x) and (b,
// y).
std::vector<std::pair<std::string, std::string>> conditionPairs(const json::Value& list, const std::string& what) {
    if (!list.isArray()) throw LevelFormatError(what + " must be a list");
    const std::vector<std::string> texts = KvEditorUtils::DecodeStringArray(list);
    std::vector<std::pair<std::string, std::string>> pairs;
    // An odd count leaves no way to tell which name lacks its value, so the whole condition is
    // dropped with a warning and the row still loads.
    if (texts.size() % 2 != 0) {
        Log::warning("Not all keys have values");
        return pairs;
    }
    for (size_t i = 0; i < texts.size(); i += 2) pairs.emplace_back(texts[i], texts[i + 1]);
    return pairs;
}

}  // namespace

PropertyInfo::PropertyInfo(const json::Value& row, LevelEventInfo* owner) : levelEventInfo(owner) {
    // Prefix for the error messages below, extended to "entry.property" once the row's name is
    // known. The owner's name must therefore be set before its rows are built.
    std::string where = owner ? owner->name : std::string("?");
    if (!row.isObject()) throw LevelFormatError("a property row of " + where + " is not an object");
    auto n = textOf(row.find("name"));
    if (!n) throw LevelFormatError("a property row of " + where + " has no \"name\" text");
    name = *n;
    where += "." + name;
    auto typeText = textOf(row.find("type"));
    if (!typeText) throw LevelFormatError(where + " has no \"type\" text");
    const json::Value* def = row.find("default");

    if (auto u = textOf(row.find("unit"))) unit = *u;
    if (auto p = textOf(row.find("placeholder"))) placeholder = *p;
    // Presence counts here, not just text: a "key" that is not text gives an empty string, while a
    // row without "key" leaves the optional unset.
    if (row.contains("key")) customLocalizationKey = textOf(row.find("key")).value_or(std::string());
    if (auto c = row.find("control")) controlType = KvUtils::ParseEnum(c->asString(""), ControlType::NotAssigned);
    if (auto e = row.find("enableIf")) enableIfVals = conditionPairs(*e, where + " \"enableIf\"");
    if (auto d = row.find("disableIf")) disableIfVals = conditionPairs(*d, where + " \"disableIf\"");
    if (auto r = row.find("required")) {
        if (!r->isBool()) throw LevelFormatError(where + " \"required\" must be true or false");
        required = r->asBool();
    }

    const std::string& t = *typeText;
    // Writes only when the row has the key, so a missing limit keeps the field's full int32 range
    // and Validate then changes nothing on that side.
    auto limitInt = [&](const char* key, int32_t& out) {
        if (auto v = row.find(key)) out = ToIntValue(*v, where + " \"" + key + "\"");
    };
    if (t == "Float") {
        type = PropertyType::Float;
        value_default = def ? ToFloatValue(*def, where + " default") : 0.0f;
        if (auto v = row.find("min")) float_min = ToFloatValue(*v, where + " \"min\"");
        if (auto v = row.find("max")) float_max = ToFloatValue(*v, where + " \"max\"");
    } else if (t == "Bool") {
        type = PropertyType::Bool;
        if (def && !def->isBool()) throw LevelFormatError(where + " default must be true or false");
        value_default = def ? def->asBool() : false;
    } else if (t == "Int") {
        type = PropertyType::Int;
        value_default = def ? ToIntValue(*def, where + " default") : 0;
        limitInt("min", int_min);
        limitInt("max", int_max);
    } else if (t == "Color") {
        type = PropertyType::Color;
        // A default that is present but not text raises nothing and leaves value_default as it was
        // constructed.
        if (!def) value_default = std::string("ffffff");
        else if (def->isString()) value_default = def->asString();
    } else if (t == "File") {
        type = PropertyType::File;
        // Three outcomes: no default gives empty text, a text default is taken as it stands, and
        // another kind such as null gives a PropertyValue without content, which is distinct from
        // empty text.
        value_default = def ? (def->isString() ? PropertyValue(def->asString()) : PropertyValue()) : std::string();
    } else if (t == "String") {
        // A default that is missing or not text becomes empty text without a lookup.
        type = PropertyType::String;
        // The default is a localisation key, translated once in the language of start-up.
        value_default = def && def->isString() ? KvString::Get(def->asString()) : std::string();
    } else if (t.rfind("Enum:", 0) == 0) {
        type = PropertyType::Enum;
        std::string en = t;
        // Strips each "Enum:" and not just the leading one, leaving the bare name for the lookup:
        // "Enum:Toggle" becomes "Toggle".
        for (size_t p; (p = en.find("Enum:")) != std::string::npos;) en.erase(p, 5);
        enumTypeString = en;
        enumType = FindEnumInfo(en);
        if (!enumType) throw LevelFormatError(where + ": no enumeration is named \"" + en + "\"");
        if (def) {
            const std::string d = def->asString("");
            const std::pair<std::string, int>* member = nullptr;
            // The isString test keeps a default of another kind, read as "" above, from matching a
            // member. There is no break, so the last of several equal names would win.
            for (auto& m : enumType->members)
                if (def->isString() && m.first == d) member = &m;
            if (!member) throw LevelFormatError(where + " default \"" + d + "\" is no member of " + en);
            value_default = EnumValue{enumType, member->second};
        } else {
            Log::warning("Default value for type: " + en + " doesn't exist; it should for enums.");
            // The number 0 is stored without checking that the enumeration has a member of that
            // value.
            value_default = EnumValue{enumType, 0};
        }
    } else if (t == "Vector2") {
        type = PropertyType::Vector2;
        value_default = def ? vectorOf(*def, where + " default") : Vec2{0, 0};
        if (auto v = row.find("min")) minVec = vectorOf(*v, where + " \"min\"");
        if (auto v = row.find("max")) maxVec = vectorOf(*v, where + " \"max\"");
    } else if (t == "Tile") {
        type = PropertyType::Tile;
        enumType = &EnumInfoOf<TileRelativeTo>();
        value_default = def ? tileOf(*def, where + " default") : TileRef{};
        limitInt("min", int_min);
        limitInt("max", int_max);
    } else if (t == "Export") {
        // No value is stored, and a "default" in the row is not read.
        type = PropertyType::Export;
    } else if (t == "Rating") {
        type = PropertyType::Rating;
        value_default = def ? ToIntValue(*def, where + " default") : 0;
    } else {
        // An unknown type is not an error: the row stays in the schema without a value, and the
        // rest of the entry still loads.
        Log::warning("didn't recognize type: " + t);
        type = PropertyType::NotAssigned;
    }
}

float PropertyInfo::Validate(float v) const {
    if (v < float_min) return float_min;
    if (v > float_max) return float_max;
    return v;
}

int32_t PropertyInfo::Validate(int32_t v) const {
    if (v < int_min) return int_min;
    if (v > int_max) return int_max;
    return v;
}

// Each axis is clamped by itself: with limits (0, 0) and (10, 10), (-3, 12) becomes (0, 10).
// Limits the schema leaves out are infinite and so do not bind.
Vec2 PropertyInfo::Validate(Vec2 v) const {
    auto clamp = [](float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); };
    return {clamp(v.x, minVec.x, maxVec.x), clamp(v.y, minVec.y, maxVec.y)};
}

// A linear scan in schema order. The pointer belongs to this entry, so it must not be kept longer
// than the entry lives.
const PropertyInfo* LevelEventInfo::find(std::string_view property) const {
    for (auto& [n, p] : propertiesInfo)
        if (n == property) return p.get();
    return nullptr;
}

PropertyInfo* LevelEventInfo::find(std::string_view property) {
    for (auto& [n, p] : propertiesInfo)
        if (n == property) return p.get();
    return nullptr;
}

// The name is read first because the later messages and the rows' own messages quote it.
std::shared_ptr<LevelEventInfo> DecodeLevelEventInfo(const json::Value& entry) {
    if (!entry.isObject()) throw LevelFormatError("a schema entry is not an object");
    auto info = std::make_shared<LevelEventInfo>();
    auto n = textOf(entry.find("name"));
    if (!n) throw LevelFormatError("a schema entry has no \"name\" text");
    info->name = *n;
    info->type = KvUtils::ParseEnum(info->name, LevelEventType::None);
    const json::Value* exec = entry.find("executionTime");
    if (!exec) throw LevelFormatError(info->name + " has no \"executionTime\"");
    // The key must be present, but text that names no member falls back to OnBar instead of
    // raising.
    info->executionTime = KvUtils::ParseEnum(exec->asString(""), LevelEventExecutionTime::OnBar);
    const json::Value* props = entry.find("properties");
    if (!props || !props->isArray()) throw LevelFormatError(info->name + " has no \"properties\" list");
    for (const json::Value& row : props->items()) {
        // A row that is not an object skips this block on purpose: the PropertyInfo constructor
        // below raises the error for it.
        if (row.isObject()) {
            const json::Value* en = row.find("enabled");
            if (en && !en->isBool()) throw LevelFormatError(info->name + ": \"enabled\" must be true or false");
            // Skipped before parsing, so a disabled row may be malformed or repeat a name without
            // an error, and events of this type do not get the property.
            if (en && !en->asBool()) continue;
        }
        // The row keeps a plain pointer back to its entry while the entry owns the row. A shared
        // pointer to the row alone does not keep the entry alive.
        auto p = std::make_shared<PropertyInfo>(row, info.get());
        p->order = 0;
        if (info->find(p->name)) throw LevelFormatError(info->name + " has two rows named \"" + p->name + "\"");
        info->propertiesInfo.emplace_back(p->name, std::move(p));
    }
    return info;
}

SchemaRegistry DecodeLevelEventInfoList(const json::Value& list) {
    if (!list.isArray()) throw LevelFormatError("a schema list is not a list");
    SchemaRegistry out;
    for (const json::Value& e : list.items()) {
        auto info = DecodeLevelEventInfo(e);
        // FindInfo returns the first match, so a second entry of the same name could never be
        // reached.
        if (FindInfo(out, info->name)) throw LevelFormatError("two schema entries are named \"" + info->name + "\"");
        out.emplace_back(info->name, std::move(info));
    }
    return out;
}

bool ParseLevelEventsInfo(const std::string& text, SchemaRegistry& levelEvents, SchemaRegistry& settings,
                          std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    json::ReadResult r = json::read(text);
    // A problem reported by the reader is fatal only when no object came out; with an object,
    // parsing goes on.
    if (!r.value.isObject())
        return fail("the event schema is not a JSON object" + (r.problem ? ": " + r.problem->describe() : ""));
    const json::Value* ev = r.value.find("levelEvents");
    const json::Value* st = r.value.find("settings");
    if (!ev || !ev->isArray()) return fail("the event schema has no \"levelEvents\" list");
    if (!st || !st->isArray()) return fail("the event schema has no \"settings\" list");
    try {
        // Both lists are decoded into locals before either registry is assigned. If "settings"
        // raises after "levelEvents" succeeded, the old pair stays together.
        SchemaRegistry a = DecodeLevelEventInfoList(*ev);
        SchemaRegistry b = DecodeLevelEventInfoList(*st);
        levelEvents = std::move(a);
        settings = std::move(b);
    } catch (const LevelFormatError& e) {
        return fail(std::string("event schema: ") + e.what());
    }
    return true;
}

bool LoadLevelEventsInfo(std::string* error) {
    auto text = LoadTextResource("LevelEditorProperties");
    if (!text) {
        if (error) *error = "the text resource \"LevelEditorProperties\" is missing";
        return false;
    }
    return ParseLevelEventsInfo(*text, GCS::levelEventsInfo, GCS::settingsInfo, error);
}

bool EnsureLevelEventsInfo() {
    // One empty registry is enough to load again, and the load replaces both.
    if (!GCS::levelEventsInfo.empty() && !GCS::settingsInfo.empty()) return true;
    std::string error;
    if (LoadLevelEventsInfo(&error)) return true;
    Log::error(error);
    return false;
}

// Returns shared ownership, so an entry a caller holds survives a later reload of the registry.
std::shared_ptr<LevelEventInfo> FindInfo(const SchemaRegistry& registry, std::string_view name) {
    for (auto& [n, info] : registry)
        if (n == name) return info;
    return nullptr;
}

}  // namespace zt
