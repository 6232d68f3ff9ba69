/*
 * Turns a JSON event into a property map typed by the event schema, and the map back into the text
 * of a level file. Decode looks up the schema entry for the type and converts each listed property
 * by its row; EncodeTo walks the map in order and writes each value by the same row. An event of
 * an unknown type has no entry and no properties: its whole JSON is held in source and written
 * back from there. Values that do not fit are either refused with a LevelFormatError or kept as
 * RawJson, depending on the row's type. The getters read through operator[], and most log an error
 * and return a zero or empty value when the kind is wrong.
 */
#include "levels/level_event.h"

#include <climits>
#include <cmath>
#include <stdexcept>

#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "levels/kv_editor_utils.h"
#include "levels/level_limits.h"
#include "platform/core/log.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace zt {

namespace json = platform::json;
using platform::Log;
using platform::Vec2;

// A linear search in stored order; null when the key is absent.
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

// An existing key keeps its place and a new one goes to the end. EncodeTo writes in this order, so
// editing a value does not shuffle the saved members.
void PropertyMap::set(std::string_view key, PropertyValue v) {
    if (PropertyValue* p = find(key)) {
        *p = std::move(v);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(v));
}

LevelEvent::LevelEvent(int floor_, LevelEventType type, std::shared_ptr<LevelEventInfo> info_)
    : floor(floor_), eventType(type), info(std::move(info_)) {
    // Only the table of placed events is searched here, so for a settings group the caller must
    // pass the entry.
    if (!info) info = FindInfo(GCS::levelEventsInfo, enumName(type));
    if (!info) throw std::invalid_argument("the event schema has no entry for " + enumName(type));
    data.reserve(info->propertiesInfo.size());
    // Every row gets its default, Export rows included. Those are held in memory but filtered out
    // by written() when saving.
    for (auto& [name, p] : info->propertiesInfo) data.set(name, p->value_default);
}

// The floor starts as NoFloor because Decode leaves it untouched when the object names none.
LevelEvent::LevelEvent(const json::Value& obj) : floor(NoFloor) { Decode(obj, std::nullopt, false); }

const std::string& LevelEvent::typeName() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string none;
    if (info) return info->name;
    // An event of an unknown type has no schema entry, so its name comes from the JSON it was read
    // from.
    if (source)
        if (const json::Value* t = source->find(EditorConstants::key_eventType)) return t->asString();
    return none;
}

namespace {

// Where a value was read, for the messages about it: "Flash on floor 3
// \"duration\"". Put together only when a message is written, not for every
// value of every event read.
struct Where {
    // References, not copies: a Where must not outlive the name and key it was built from. Decode
    // makes one as a temporary for a single convert call.
    const std::string& type;
    int floor;  // NoFloor: a settings group, or an event that names none
    std::string_view key;
    std::string text() const {
        std::string s = floor == LevelEvent::NoFloor ? type : type + " on floor " + std::to_string(floor);
        return s + " \"" + std::string(key) + "\"";
    }
};

// A value of another kind than its row asks for is kept as it was read, so the
// next save writes it back; readers see its text form.
PropertyValue keptAsRead(const json::Value& v, const Where& what, const char* expected) {
    // A null is kept without a warning; other kinds are reported.
    if (!v.isNull())
        platform::Log::warning(what.text() + " holds " + json::typeName(v.type()) + " where " + expected +
                               " is expected; it is kept as it is");
    // Copies the JSON value, so it stays valid after the parsed document is gone.
    return RawJson{std::make_shared<json::Value>(v)};
}

std::string numberText(int32_t v) { return std::to_string(v); }
std::string numberText(float v) {
    // Schema limits can be infinite; an open range then reads "minus infinity to infinity".
    if (std::isinf(v)) return v < 0 ? "minus infinity" : "infinity";
    return FormatFileFloat(v);
}
std::string numberText(Vec2 v) { return "(" + numberText(v.x) + ", " + numberText(v.y) + ")"; }
// The unnamed second parameter only selects the overload, so inRange can make the same call for
// whole numbers, floats and pairs.
std::string rangeText(const PropertyInfo& p, int32_t) { return numberText(p.int_min) + " to " + numberText(p.int_max); }
std::string rangeText(const PropertyInfo& p, float) { return numberText(p.float_min) + " to " + numberText(p.float_max); }
std::string rangeText(const PropertyInfo& p, Vec2) { return numberText(p.minVec) + " to " + numberText(p.maxVec); }

// A number outside its schema range is kept as read, so the level plays as
// its maker wrote it and a save gives it back; the editor's own fields keep to
// the range. Those that decide the level's timing are checked when the level is.
template <class T> T inRange(const PropertyInfo& p, T v, const Where& what) {
    // A row may have no owning entry; its owner is then the empty name.
    const std::string_view owner = p.levelEventInfo ? std::string_view(p.levelEventInfo->name) : std::string_view();
    if (LevelLimits::RefusedOutsideRange(owner, p.name)) return v;
    // Validate's result is only compared, never stored: v goes back unchanged either way.
    if (!(p.Validate(v) == v))
        platform::Log::warning(what.text() + ": " + numberText(v) + " is outside the range of " + rangeText(p, v) +
                               "; it is kept as read");
    return v;
}

// A whole number or a number as the reader holds it; anything else (a text,
// null, a value out of range) through the shared conversions and their messages.
int32_t intValue(const json::Value& v, const Where& what) {
    // The bounds are tested before the cast. 3000000000 is above the int32 maximum of 2147483647,
    // so it goes on to ToIntValue instead of being cut to 32 bits here.
    if (const json::Number* n = v.isNumber() ? v.number() : nullptr;
        n && n->kind == json::NumberKind::Integer && n->integer >= INT32_MIN && n->integer <= INT32_MAX)
        return int32_t(n->integer);
    return ToIntValue(v, what.text());
}
float floatValue(const json::Value& v, const Where& what) {
    if (const json::Number* n = v.isNumber() ? v.number() : nullptr)
        return n->kind == json::NumberKind::Integer ? float(n->integer) : float(n->value);
    return ToFloatValue(v, what.text());
}

// Enum, Vector2 and Tile rows throw when the shape is wrong, whereas Bool and text rows keep the
// odd value as raw JSON. A throw ends the whole Decode, so one bad enum name refuses the event.
PropertyValue convert(const PropertyInfo& p, const json::Value& v, const Where& what) {
    switch (p.type) {
    case PropertyType::Int:
    case PropertyType::Rating: return inRange(p, intValue(v, what), what);
    case PropertyType::Float: return inRange(p, floatValue(v, what), what);
    case PropertyType::Enum: {
        int value = 0;
        bool ok = false;
        // A member may be given by name or by number; for any other kind ok stays false and the
        // value is refused.
        if (v.isString()) ok = p.enumType->parseExact(v.asString(), value);
        else if (v.isInteger()) {
            value = int(v.asInt());
            ok = p.enumType->hasValue(value);
        }
        if (!ok)
            throw LevelFormatError(what.text() + ": \"" + (v.isString() ? v.asString() : std::string(json::typeName(v.type()))) +
                                   "\" is no " + p.enumTypeString + " member");
        // The enum's type is stored with the number, so the name can be found again on saving: a
        // member given by number in the file is written back by name.
        return EnumValue{p.enumType, value};
    }
    case PropertyType::Vector2:
        // Elements after the second are not read: [1, 2, 3] becomes (1, 2).
        if (!v.isArray() || v.size() < 2) throw LevelFormatError(what.text() + ": expected a list of two numbers");
        return inRange(p, Vec2{floatValue(v[0], what), floatValue(v[1], what)}, what);
    case PropertyType::Tile: {
        if (!v.isArray() || v.size() < 2) throw LevelFormatError(what.text() + ": expected a list of a number and an anchor");
        // Unlike an Enum row, the anchor has to be a name; a number here is refused.
        auto rel = v[1].isString() ? enumFromName<TileRelativeTo>(v[1].asString()) : std::nullopt;
        if (!rel) throw LevelFormatError(what.text() + ": \"" + v[1].asString("") + "\" is no TileRelativeTo member");
        // Only the number is held against the row's range; the anchor has been checked by its
        // lookup.
        return TileRef{inRange(p, intValue(v[0], what), what), *rel};
    }
    case PropertyType::Bool:
        if (v.isBool()) return v.asBool();
        return keptAsRead(v, what, "true or false");
    case PropertyType::String:
    case PropertyType::File:
    case PropertyType::Color:
        if (v.isString()) {
            // The limit counts bytes, not characters, and a longer text is refused rather than
            // shortened. Colours pass here too: they stay text until GetColor parses them.
            if (v.asString().size() > LevelLimits::maxTextBytes)
                throw LevelFormatError(what.text() + ": the text is " + std::to_string(v.asString().size()) +
                                       " bytes long, more than the " + std::to_string(LevelLimits::maxTextBytes) +
                                       " allowed");
            return v.asString();
        }
        return keptAsRead(v, what, "a text");
    // Held in memory as read, but written() leaves this type out of the save and EncodeTo logs a
    // warning about it.
    case PropertyType::NotAssigned: return RawJson{std::make_shared<json::Value>(v)};
    // Decode skips Export rows before calling this, so the empty value at the end only completes
    // the switch.
    case PropertyType::Export: break;
    }
    return std::monostate{};
}

}  // namespace

// Ends in one of three ways: a known type fills data from the schema, an unknown placed type is
// kept whole in source, and anything else throws LevelFormatError. With explicitType the object
// needs no "eventType" of its own; isGlobal selects the settings table and rules out the keeping
// of unknown types.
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
    if (!entry && !isGlobal && type == LevelEventType::None) {
        // A type of another version, or a misspelt one: kept whole, so a save
        // gives it back to the version that knows it.
        int named = NoFloor;
        // The floor is wanted only to place the event, so one that cannot be read does not refuse
        // it. The event then counts as having no floor, while the member itself stays in source.
        if (const json::Value* f = obj.find(EditorConstants::key_floor)) {
            try {
                named = ToIntValue(*f, name + " \"floor\"");
            } catch (const LevelFormatError&) {
                named = NoFloor;
            }
        }
        eventType = LevelEventType::None;
        info = nullptr;
        data = PropertyMap();
        // Both start equal; a later difference between them is how encodeKept knows that the event
        // was moved.
        floor = sourceFloor = named;
        // A full copy, independent of the document being read.
        source = std::make_shared<json::Value>(obj);
        return;
    }
    // A member's name in another case, or a settings group's name, is no
    // placeable type: the file is wrong, not newer.
    if (!entry) throw LevelFormatError("unknown event type \"" + name + "\"");
    // Without a "floor" member the event keeps the floor it already has.
    int newFloor = floor;
    if (const json::Value* f = obj.find(EditorConstants::key_floor)) newFloor = ToIntValue(*f, name + " \"floor\"");
    // Messages name the property, the event and, for a placed one, its floor.
    const int whereFloor = isGlobal ? NoFloor : newFloor;

    // Converted into a local map first: if a property is refused halfway, the event still holds
    // its old type, floor and values.
    PropertyMap newData;
    newData.reserve(entry->propertiesInfo.size());
    for (auto& [key, p] : entry->propertiesInfo) {
        if (p->type == PropertyType::Export) continue;
        const json::Value* v = obj.find(key);
        // A row missing from the object takes its default. The loop follows the schema, not the
        // object, so members a known type has no row for are not carried along.
        newData.set(key, v ? convert(*p, *v, Where{name, whereFloor, key}) : p->value_default);
    }
    eventType = type;
    floor = newFloor;
    info = std::move(entry);
    data = std::move(newData);
    // Cleared in case this event held an unknown type before; otherwise EncodeTo would go on
    // writing the old JSON.
    source = nullptr;
    sourceFloor = NoFloor;
}

namespace {

// Accepts null, which stands for a key the schema does not list; such a key is not written.
bool written(const PropertyInfo* p) {
    return p && p->type != PropertyType::Export && p->type != PropertyType::NotAssigned;
}

void appendValue(std::string& out, const PropertyInfo& p, const PropertyValue& v) {
    // Tested before the row's type, since a raw value can sit under a row of any type and must go
    // out as it came in.
    if (auto r = As<RawJson>(v); r && r->value) {
        out += RawJsonText(*r->value);
        return;
    }
    switch (p.type) {
    // Anything that is not a true boolean is written as false.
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
        // The quotes are written in any case, so a value of another kind leaves an empty text and
        // the JSON stays well formed.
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

namespace {

// The members of an action of an unknown type as they were read; only a floor
// changed since (the editor moved the event) is written anew.
void encodeKept(std::string& out, const json::Value& source, int sourceFloor, int floor) {
    bool first = true;
    // Puts the separator before each member except the first, so a member can be left out without
    // leaving a stray comma.
    auto member = [&](std::string_view key) {
        if (!first) out += ", ";
        first = false;
        json::appendString(out, key);
        out += ": ";
    };
    const bool floorMoved = floor != sourceFloor;
    // The event has gained a floor that its JSON never named; it is written first, where ordinary
    // events have theirs.
    if (floorMoved && floor != LevelEvent::NoFloor && !source.contains(EditorConstants::key_floor)) {
        member(EditorConstants::key_floor);
        out += std::to_string(floor);
    }
    for (const auto& m : source.members()) {
        // The new floor goes where the old one stood, so the order of members is kept. If the
        // event no longer has a floor, the member is dropped.
        if (floorMoved && m.key == EditorConstants::key_floor) {
            if (floor == LevelEvent::NoFloor) continue;
            member(m.key.view());
            out += std::to_string(floor);
            continue;
        }
        member(m.key.view());
        out += RawJsonText(m.value);
    }
    // Ends in the same blank that EncodeTo leaves after an ordinary event.
    out += ' ';
}

}  // namespace

// Appends the members only, without the enclosing braces. With settings each member takes an
// indented line of its own; otherwise everything stays on one line, led by floor and type. The
// lastGroup flag matters only for settings.
void LevelEvent::EncodeTo(std::string& out, bool settings, bool lastGroup) const {
    if (source && !settings) {
        encodeKept(out, *source, sourceFloor, floor);
        return;
    }
    // Which members are written decides where the last separator goes.
    std::vector<std::pair<const std::string*, const PropertyInfo*>> members;
    members.reserve(data.size());
    for (auto& [key, value] : data) {
        // Without a schema entry no row is found, and the key is left out.
        const PropertyInfo* p = info ? info->find(key) : nullptr;
        if (p && p->type == PropertyType::NotAssigned)
            Log::warning(key + " not parsed! it is type: " + enumName(p->type));
        // Points at keys inside data, which holds because nothing changes the map during this
        // call.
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
        // With no members to follow, the type closes the line: floor 3 gives "floor": 3, then the
        // type and a blank, with no comma.
        out += members.empty() ? "\" " : "\", ";
    }
    for (size_t i = 0; i < members.size(); ++i) {
        bool last = i + 1 == members.size();
        if (settings) out += indent;
        out += '"';
        out += *members[i].first;
        out += "\": ";
        // The key was taken from data, so this find cannot return null.
        appendValue(out, *members[i].second, *data.find(*members[i].first));
        // The comma after a group's last member separates it from the next group; the last group
        // must not have one, since JSON allows no trailing comma. Between members there is a blank
        // before the line break.
        if (settings) out += last ? (lastGroup ? "\n" : ",\n") : ", \n";
        else out += last ? " " : ", ";
    }
}

std::string LevelEvent::Encode(bool settings, bool lastGroup) const {
    std::string out;
    EncodeTo(out, settings, lastGroup);
    return out;
}

// A missing key is logged and answered with a shared empty value, so the getters can test the kind
// without checking for null.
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
    // Whole numbers are accepted and widened. The reverse does not hold: GetInt reports a float as
    // the wrong kind.
    if (auto i = As<int32_t>(v)) return float(*i);
    // A missing key was already logged by operator[]; this test keeps it from being reported
    // twice.
    if (data.contains(key)) kindError(*this, key, "a number");
    return 0;
}

int32_t LevelEvent::GetInt(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto i = As<int32_t>(v)) return *i;
    // An enum value also reads as its number, just as GetEnumValue accepts a plain whole number.
    if (auto e = As<EnumValue>(v)) return e->value;
    if (data.contains(key)) kindError(*this, key, "a whole number");
    return 0;
}

std::string LevelEvent::GetString(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto s = As<std::string>(v)) return *s;
    // A value kept as raw JSON is shown in its text form and not reported again.
    if (As<RawJson>(v)) return ValueToText(v);
    // An empty value is no error here and simply reads as an empty text.
    if (data.contains(key) && !std::holds_alternative<std::monostate>(v)) kindError(*this, key, "a text");
    return {};
}

bool LevelEvent::GetBool(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto b = As<bool>(v)) return *b;
    if (As<RawJson>(v)) return false;  // warned about when it was read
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

// Colours are stored as hex text and parsed anew at each call.
platform::Color LevelEvent::GetColor(std::string_view key) const { return KvUtils::HexToColor(GetString(key)); }

int LevelEvent::GetEnumValue(std::string_view key) const {
    const PropertyValue& v = (*this)[key];
    if (auto e = As<EnumValue>(v)) return e->value;
    if (auto i = As<int32_t>(v)) return *i;
    if (data.contains(key)) kindError(*this, key, "an enumeration member");
    return 0;
}

float LevelEvent::GetFloatThroughText(std::string_view key) const {
    // Formats the value and parses the text back, so a number held as text or raw JSON can be read
    // as well. Precision that the text form drops is gone from the result, and a text that is no
    // number gives 0 without a kind error.
    auto f = ParseFloatText(ValueToText((*this)[key]));
    return f ? *f : 0.0f;
}

std::string LevelEvent::ToString() const {
    std::string s = "type: " + enumName(eventType) + "\n";
    // Follows the stored order. An event kept whole has no properties in data, so for it only the
    // type line appears.
    for (auto& [key, value] : data) s += "key " + key + ", value " + ValueToText(value) + "\n";
    return s;
}

}  // namespace zt
