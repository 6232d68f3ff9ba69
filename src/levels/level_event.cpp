#include "levels/level_event.h"

#include <stdexcept>

#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "levels/kv_editor_utils.h"
#include "platform/core/log.h"
#include "platform/json/value.h"

namespace zt {

namespace json = platform::json;
using platform::Log;
using platform::Vec2;

const PropertyValue* PropertyMap::find(std::string_view key) const {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

PropertyValue* PropertyMap::find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void PropertyMap::set(std::string_view key, PropertyValue v) {
    if (PropertyValue* p = find(key)) {
        *p = std::move(v);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(v));
}

LevelEvent::LevelEvent(int floor_, LevelEventType type, std::shared_ptr<LevelEventInfo> info_)
    : floor(floor_), eventType(type), info(std::move(info_)) {
    if (!info) info = FindInfo(GCS::levelEventsInfo, enumName(type));
    if (!info) throw std::invalid_argument("the event schema has no entry for " + enumName(type));
    data.reserve(info->propertiesInfo.size());
    for (auto& [name, p] : info->propertiesInfo) data.set(name, p->value_default);
}

LevelEvent::LevelEvent(const json::Value& obj) : floor(NoFloor) { Decode(obj, std::nullopt, false); }

const std::string& LevelEvent::typeName() const {
    static const std::string none;
    return info ? info->name : none;
}

namespace {

PropertyValue convert(const PropertyInfo& p, const json::Value& v, const std::string& what) {
    switch (p.type) {
    case PropertyType::Int:
    case PropertyType::Rating: return ToIntValue(v, what);
    case PropertyType::Float: return ToFloatValue(v, what);
    case PropertyType::Enum: {
        int value = 0;
        bool ok = false;
        if (v.isString()) ok = p.enumType->parseExact(v.asString(), value);
        else if (v.isInteger()) {
            value = int(v.asInt());
            ok = p.enumType->hasValue(value);
        }
        if (!ok)
            throw LevelFormatError(what + ": \"" + (v.isString() ? v.asString() : std::string(json::typeName(v.type()))) +
                                   "\" is no " + p.enumTypeString + " member");
        return EnumValue{p.enumType, value};
    }
    case PropertyType::Vector2:
        if (!v.isArray() || v.size() < 2) throw LevelFormatError(what + ": expected a list of two numbers");
        return Vec2{ToFloatValue(v[0], what), ToFloatValue(v[1], what)};
    case PropertyType::Tile: {
        if (!v.isArray() || v.size() < 2) throw LevelFormatError(what + ": expected a list of a number and an anchor");
        auto rel = v[1].isString() ? enumFromName<TileRelativeTo>(v[1].asString()) : std::nullopt;
        if (!rel) throw LevelFormatError(what + ": \"" + v[1].asString("") + "\" is no TileRelativeTo member");
        return TileRef{ToIntValue(v[0], what), *rel};
    }
    case PropertyType::Bool:
        if (!v.isBool()) throw LevelFormatError(what + ": expected true or false");
        return v.asBool();
    case PropertyType::String:
    case PropertyType::File:
    case PropertyType::Color:
        // Texts are kept as read; a null stands for an empty text. Other kinds
        // could not be written back as text, so they are refused here.
        if (v.isNull()) return std::string();
        if (!v.isString()) throw LevelFormatError(what + ": expected a text, found " + json::typeName(v.type()));
        return v.asString();
    case PropertyType::Export:
    case PropertyType::NotAssigned: break;
    }
    return std::monostate{};
}

}  // namespace

void LevelEvent::Decode(const json::Value& obj, std::optional<std::string_view> explicitType, bool isGlobal) {
    if (!obj.isObject()) throw LevelFormatError("an event is not an object");
    std::string name;
    if (explicitType) {
        name = std::string(*explicitType);
    } else {
        const json::Value* t = obj.find(EditorConstants::key_eventType);
        if (!t) throw LevelFormatError("an event has no \"eventType\"");
        if (!t->isString()) throw LevelFormatError("an event's \"eventType\" is not a text");
        name = t->asString();
    }
    LevelEventType type = KvUtils::ParseEnum(name, LevelEventType::None);
    auto entry = FindInfo(isGlobal ? GCS::settingsInfo : GCS::levelEventsInfo, name);
    // Unknown types (another version's, or misspelt) and settings group names
    // are refused: the level would otherwise lose them on the next save.
    if (type == LevelEventType::None || !entry) throw LevelFormatError("unknown event type \"" + name + "\"");
    int newFloor = floor;
    if (const json::Value* f = obj.find(EditorConstants::key_floor)) newFloor = ToIntValue(*f, name + " \"floor\"");

    PropertyMap newData;
    newData.reserve(entry->propertiesInfo.size());
    for (auto& [key, p] : entry->propertiesInfo) {
        if (p->type == PropertyType::Export) continue;
        const json::Value* v = obj.find(key);
        newData.set(key, v ? convert(*p, *v, name + " \"" + key + "\"") : p->value_default);
    }
    eventType = type;
    floor = newFloor;
    info = std::move(entry);
    data = std::move(newData);
}

namespace {

bool written(const PropertyInfo* p) {
    return p && p->type != PropertyType::Export && p->type != PropertyType::NotAssigned;
}

void appendValue(std::string& out, const PropertyInfo& p, const PropertyValue& v) {
    switch (p.type) {
    case PropertyType::Bool: out += (As<bool>(v) && *As<bool>(v)) ? "true" : "false"; break;
    case PropertyType::Int:
    case PropertyType::Rating: {
        int32_t i = 0;
        if (auto pi = As<int32_t>(v)) i = *pi;
        else if (auto pf = As<float>(v)) i = int32_t(*pf);
        out += std::to_string(i);
        break;
    }
    case PropertyType::Float: {
        float f = 0;
        if (auto pf = As<float>(v)) f = *pf;
        else if (auto pi = As<int32_t>(v)) f = float(*pi);
        KvEditorUtils::AppendFloat(out, f);
        break;
    }
    case PropertyType::String:
    case PropertyType::File:
    case PropertyType::Color:
        out += '"';
        if (auto s = As<std::string>(v)) KvEditorUtils::AppendEscaped(out, *s);
        out += '"';
        break;
    case PropertyType::Enum: {
        out += '"';
        if (auto e = As<EnumValue>(v)) out += e->name();
        else if (p.enumType && !p.enumType->members.empty()) out += p.enumType->members[0].first;
        out += '"';
        break;
    }
    case PropertyType::Vector2: KvEditorUtils::AppendVector2(out, As<Vec2>(v) ? *As<Vec2>(v) : Vec2{}); break;
    case PropertyType::Tile: KvEditorUtils::AppendTile(out, As<TileRef>(v) ? *As<TileRef>(v) : TileRef{}); break;
    case PropertyType::Export:
    case PropertyType::NotAssigned: break;
    }
}

}  // namespace

void LevelEvent::EncodeTo(std::string& out, bool settings, bool lastGroup) const {
    // Which members are written decides where the last separator goes.
    std::vector<std::pair<const std::string*, const PropertyInfo*>> members;
    members.reserve(data.size());
    for (auto& [key, value] : data) {
        const PropertyInfo* p = info ? info->find(key) : nullptr;
        if (p && p->type == PropertyType::NotAssigned)
            Log::warning(key + " not parsed! it is type: " + enumName(p->type));
        if (written(p)) members.emplace_back(&key, p);
    }
    const std::string& indent = KvEditorUtils::Indentation();
    if (!settings) {
        // An event line leads with its floor (when it has one) and its type.
        if (floor != NoFloor) {
            out += "\"floor\": ";
            out += std::to_string(floor);
            out += ", ";
        }
        out += "\"eventType\": \"";
        out += info ? info->name : enumName(eventType);
        out += members.empty() ? "\" " : "\", ";
    }
    for (size_t i = 0; i < members.size(); ++i) {
        bool last = i + 1 == members.size();
        if (settings) out += indent;
        out += '"';
        out += *members[i].first;
        out += "\": ";
        appendValue(out, *members[i].second, *data.find(*members[i].first));
        if (settings) out += last ? (lastGroup ? "\n" : ",\n") : ", \n";
        else out += last ? " " : ", ";
    }
}

std::string LevelEvent::Encode(bool settings, bool lastGroup) const {
    std::string out;
    EncodeTo(out, settings, lastGroup);
    return out;
}

const PropertyValue& LevelEvent::operator[](std::string_view key) const {
    static const PropertyValue empty;
    if (const PropertyValue* v = data.find(key)) return *v;
    Log::error("the " + typeName() + " event has no property \"" + std::string(key) + "\"");
    return empty;
}

namespace {

void kindError(const LevelEvent& e, std::string_view key, const char* kind) {
    Log::error("the " + e.typeName() + " property \"" + std::string(key) + "\" does not hold " + kind);
}

}  // namespace

float LevelEvent::GetFloat(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto f = As<float>(v)) return *f;
    if (auto i = As<int32_t>(v)) return float(*i);
    if (data.contains(key)) kindError(*this, key, "a number");
    return 0;
}

int32_t LevelEvent::GetInt(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto i = As<int32_t>(v)) return *i;
    if (auto e = As<EnumValue>(v)) return e->value;
    if (data.contains(key)) kindError(*this, key, "a whole number");
    return 0;
}

std::string LevelEvent::GetString(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto s = As<std::string>(v)) return *s;
    if (data.contains(key) && !std::holds_alternative<std::monostate>(v)) kindError(*this, key, "a text");
    return {};
}

bool LevelEvent::GetBool(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto b = As<bool>(v)) return *b;
    if (data.contains(key)) kindError(*this, key, "a boolean");
    return false;
}

Vec2 LevelEvent::GetVector2(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto p = As<Vec2>(v)) return *p;
    if (data.contains(key)) kindError(*this, key, "a pair of numbers");
    return {};
}

TileRef LevelEvent::GetTile(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto t = As<TileRef>(v)) return *t;
    if (data.contains(key)) kindError(*this, key, "a tile reference");
    return {};
}

platform::Color LevelEvent::GetColor(std::string_view key) const { return KvUtils::HexToColor(GetString(key)); }

int LevelEvent::GetEnumValue(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto e = As<EnumValue>(v)) return e->value;
    if (auto i = As<int32_t>(v)) return *i;
    if (data.contains(key)) kindError(*this, key, "an enumeration member");
    return 0;
}

float LevelEvent::GetFloatThroughText(std::string_view key) const {
    auto f = ParseFloatText(ValueToText((*this)[key]));
    return f ? *f : 0.0f;
}

std::string LevelEvent::ToString() const {
    std::string s = "type: " + enumName(eventType) + "\n";
    for (auto& [key, value] : data) s += "key " + key + ", value " + ValueToText(value) + "\n";
    return s;
}

}  // namespace zt
