// Reading and writing level files: the lenient reader's object turned into a
// LevelData, all or nothing, and the writer's fixed layout.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/kv_file.h"
#include "foundation/level_event_type.h"
#include "levels/kv_editor_utils.h"
#include "levels/level_data.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"

namespace zt {

namespace json = platform::json;
using platform::Log;
using Status = LevelLoadResult::Status;

namespace {

// The groups share one "settings" object in the file, in this order.
constexpr LevelEventType kFileGroupOrder[] = {
    LevelEventType::LevelSettings,  LevelEventType::SongSettings,   LevelEventType::TrackSettings,
    LevelEventType::BackgroundSettings, LevelEventType::CameraSettings, LevelEventType::MiscSettings};

// Beyond this a repeat would stall the level's set-up rather than play.
constexpr int kRepetitionsCap = 10000;

std::string numberText(float f) { return FormatFileFloat(f); }

}  // namespace

void LevelData::decodeInto(const json::Value& obj) {
    const json::Value* actions = obj.find(EditorConstants::key_actions);
    if (!actions) throw LevelFormatError("the level has no \"actions\"");
    if (!actions->isArray()) throw LevelFormatError("\"actions\" is not a list");
    levelEvents.clear();
    levelEvents.reserve(actions->size());
    size_t index = 0;
    for (const json::Value& a : actions->items()) {
        ++index;
        if (!a.isObject()) throw LevelFormatError("action " + std::to_string(index) + " is not an object");
        auto e = std::make_shared<LevelEvent>();
        e->floor = LevelEvent::NoFloor;
        try {
            e->Decode(a, std::nullopt, false);
        } catch (const LevelFormatError& err) {
            throw LevelFormatError("action " + std::to_string(index) + ": " + err.what());
        }
        levelEvents.push_back(std::move(e));
    }

    const json::Value* path = obj.find(EditorConstants::key_pathData);
    if (!path) throw LevelFormatError("the level has no \"pathData\"");
    pathData = KvEditorUtils::DecodeString(*path).value_or(std::string());

    const json::Value* settingsObj = obj.find(EditorConstants::key_settings);
    if (!settingsObj) throw LevelFormatError("the level has no \"settings\"");
    if (!settingsObj->isObject()) throw LevelFormatError("\"settings\" is not an object");
    for (LevelEventType t : kFileGroupOrder) settingsGroup(t)->Decode(*settingsObj, enumName(t), true);

    const json::Value* v = settingsObj->find(EditorConstants::key_version);
    version = v ? ToIntValue(*v, "\"version\"") : 1;
    // Files before version 2 stored the pitch in another unit: use the default.
    if (version <= 1) {
        if (const PropertyInfo* p = songSettings.info ? songSettings.info->find(prop::SongSettings_pitch.name) : nullptr)
            songSettings.Set(p->name, p->value_default);
    }
}

std::string LevelData::CheckPlayable() const {
    float b = bpm();
    if (!(b > 0) || !std::isfinite(b)) return "the level's bpm must be above 0 (it is " + numberText(b) + ")";
    if (pitch() <= 0) return "the level's pitch must be above 0 (it is " + std::to_string(pitch()) + ")";
    const int floors = floorCount();
    size_t index = 0;
    for (const auto& e : levelEvents) {
        ++index;
        // Kept but never played: an unknown type, or an action on no floor.
        if (e->IsUnknownType() || e->floor == LevelEvent::NoFloor) continue;
        const std::string which = "action " + std::to_string(index) + " (" + e->typeName() + ")";
        if (e->floor < 0 || e->floor >= floors)
            return which + " is on floor " + std::to_string(e->floor) + ", but the path has floors 0 to " +
                   std::to_string(floors - 1);
        if (e->eventType == LevelEventType::SetSpeed) {
            bool byBpm = e->GetEnum<SpeedType>(prop::SetSpeed_speedType) == SpeedType::Bpm;
            const PropertyUse& u = byBpm ? prop::SetSpeed_beatsPerMinute : prop::SetSpeed_bpmMultiplier;
            float v = e->GetFloat(u);
            if (!(v > 0)) return which + ": \"" + std::string(u.name) + "\" must be above 0 (it is " + numberText(v) + ")";
        } else if (e->eventType == LevelEventType::RepeatEvents) {
            int r = e->GetInt(prop::RepeatEvents_repetitions);
            const PropertyInfo* p = e->info ? e->info->find(prop::RepeatEvents_repetitions.name) : nullptr;
            int cap = std::min(p ? p->int_max : kRepetitionsCap, kRepetitionsCap);
            if (r > cap)
                return which + ": " + std::to_string(r) + " repetitions is more than the " + std::to_string(cap) +
                       " allowed";
        }
    }
    return {};
}

LevelLoadResult LevelData::Decode(const json::Value& obj) {
    if (!obj.isObject()) return {Status::NotALevel, "the text is not a JSON object"};
    if (!setUp_) Setup();
    // Fill a scratch copy, so a bad file leaves this level as it was.
    LevelData scratch = Copy();
    try {
        scratch.decodeInto(obj);
    } catch (const LevelFormatError& e) {
        return {Status::Invalid, e.what()};
    }
    std::string problem = scratch.CheckPlayable();
    if (!problem.empty()) return {Status::Invalid, problem};
    pathData = std::move(scratch.pathData);
    levelEvents = std::move(scratch.levelEvents);
    // The group objects stay; their values are replaced.
    auto mine = settings();
    auto theirs = scratch.settings();
    for (size_t i = 0; i < mine.size(); ++i) {
        mine[i]->data = std::move(theirs[i]->data);
        mine[i]->info = std::move(theirs[i]->info);
        mine[i]->eventType = theirs[i]->eventType;
        mine[i]->floor = theirs[i]->floor;
    }
    version = scratch.version;
    return {};
}

LevelLoadResult LevelData::LoadFromText(const std::string& text) {
    json::ReadResult r = json::read(text);
    if (!r.value.isObject()) {
        std::string m = text.empty() ? "the file is empty" : "the file is not a level (no JSON object)";
        if (r.problem) m += ": " + r.problem->describe();
        return {Status::NotALevel, m};
    }
    return Decode(r.value);
}

LevelLoadResult LevelData::LoadLevel(const std::string& path) {
    auto text = KvFile::ReadAllText(path);
    if (!text) return {Status::Unreadable, "cannot read the level file " + path};
    LevelLoadResult r = LoadFromText(*text);
    if (!r) r.message = path + ": " + r.message;
    return r;
}

std::string LevelData::Encode() const {
    // One buffer for the whole file, kept between writes.
    static std::string buffer;
    static std::string eventBuffer;
    buffer.clear();
    buffer.reserve(100000);
    eventBuffer.reserve(1000);
    const std::string& nl = KvEditorUtils::PlatformNewline;

    KvEditorUtils::IndentationLevel(0);
    KvEditorUtils::OpenDictionary(buffer);
    KvEditorUtils::IndentationLevel(1);
    KvEditorUtils::EncodeUnicodeString(buffer, EditorConstants::key_pathData, pathData, false);
    buffer += '\n';
    KvEditorUtils::OpenDictionary(buffer, EditorConstants::key_settings, false);
    KvEditorUtils::IndentationLevel(2);
    KvEditorUtils::EncodeInt(buffer, EditorConstants::key_version, EditorConstants::qorvanFileVersion, false);
    buffer += '\n';
    for (LevelEventType t : kFileGroupOrder)
        settingsGroup(t)->EncodeTo(buffer, true, t == LevelEventType::MiscSettings);
    KvEditorUtils::IndentationLevel(1);
    KvEditorUtils::CloseDictionary(buffer, false);
    KvEditorUtils::OpenArray(buffer, EditorConstants::key_actions, false);

    std::vector<const LevelEvent*> sorted;
    sorted.reserve(levelEvents.size());
    for (auto& e : levelEvents) sorted.push_back(e.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LevelEvent* a, const LevelEvent* b) { return a->floor < b->floor; });
    KvEditorUtils::IndentationLevel(2);
    for (size_t i = 0; i < sorted.size(); ++i) {
        eventBuffer.clear();
        sorted[i]->EncodeTo(eventBuffer, false);
        buffer += KvEditorUtils::Indentation();
        buffer += "{ ";
        buffer += eventBuffer;
        buffer += i + 1 == sorted.size() ? "}\n" : "},\n";
    }
    KvEditorUtils::IndentationLevel(1);
    KvEditorUtils::CloseArray(buffer, true);
    KvEditorUtils::IndentationLevel(0);
    KvEditorUtils::CloseDictionary(buffer, true);
    (void)nl;
    return buffer;
}

bool LevelData::SaveLevel(const std::string& path, std::string* error) const {
    return KvFile::WriteAllText(path, Encode(), TextEncoding::Utf8Bom, error);
}

std::optional<std::string> LevelData::ResolveLevelFile(const std::string& levelPath, const std::string& fileName,
                                                       std::string* error) {
    auto fail = [&](const std::string& m) -> std::optional<std::string> {
        if (error) *error = m;
        return std::nullopt;
    };
    if (fileName.empty()) return fail("no file is named");
    std::string folder = std::filesystem::path(levelPath).parent_path().string();
    if (folder.empty()) folder = ".";
    std::string resolved = platform::resolveInside(folder, fileName);
    if (resolved.empty()) return fail("the file name \"" + fileName + "\" leads outside the level's folder");
    return resolved;
}

}  // namespace zt
