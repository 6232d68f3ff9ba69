// Reading and writing level files: the lenient reader's object turned into a
// LevelData, all or nothing, and the writer's fixed layout.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/kv_file.h"
#include "foundation/level_event_type.h"
#include "levels/kv_editor_utils.h"
#include "levels/level_data.h"
#include "levels/level_limits.h"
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

std::string numberText(double v, bool integer) {
    return integer ? std::to_string(int64_t(v)) : FormatFileFloat(float(v));
}

// Whether one of the numbers that decide the level's timing lies outside its
// schema range (and, for the tempo and speed, above 0 whatever the schema
// says): what is wrong, or nothing.
std::optional<std::string> timingProblem(const LevelEvent& e, const PropertyUse& u) {
    const PropertyInfo* p = e.info ? e.info->find(u.name) : nullptr;
    if (!p || (p->type != PropertyType::Float && p->type != PropertyType::Int)) return std::nullopt;
    const bool integer = p->type == PropertyType::Int;
    const double v = integer ? double(e.GetInt(u)) : double(e.GetFloat(u));
    double lo = integer ? double(p->int_min) : double(p->float_min);
    double hi = integer ? double(p->int_max) : double(p->float_max);
    const bool positive = u.name == prop::SongSettings_bpm.name || u.name == prop::SongSettings_pitch.name ||
                          u.name == prop::SetSpeed_beatsPerMinute.name || u.name == prop::SetSpeed_bpmMultiplier.name;
    const std::string it = " (it is " + numberText(v, integer) + ")";
    const std::string name = "\"" + std::string(u.name) + "\"";
    if ((positive || lo > 0) && !(v > 0)) return name + " must be above 0" + it;
    if (v < lo) return name + " must be at least " + numberText(lo, integer) + it;
    if (v > hi) return name + " must be at most " + numberText(hi, integer) + it;
    return std::nullopt;
}

// A file or text larger than this is no level.
std::string tooLarge(uint64_t bytes) {
    return "the level is " + std::to_string(bytes / (1024 * 1024)) + " MB, more than the " +
           std::to_string(LevelLimits::maxFileBytes / (1024 * 1024)) + " MB a level file may have";
}

}  // namespace

void LevelData::decodeInto(const json::Value& obj) {
    const json::Value* actions = obj.find(EditorConstants::key_actions);
    if (!actions) throw LevelFormatError("the level has no \"actions\"");
    if (!actions->isArray()) throw LevelFormatError("\"actions\" is not a list");
    if (actions->size() > LevelLimits::maxEvents)
        throw LevelFormatError("the level has " + std::to_string(actions->size()) + " actions, more than the " +
                               std::to_string(LevelLimits::maxEvents) + " a level may have");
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
    if (pathData.size() + 1 > LevelLimits::maxFloors)
        throw LevelFormatError("the path has " + std::to_string(pathData.size() + 1) + " floors, more than the " +
                               std::to_string(LevelLimits::maxFloors) + " a level may have");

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
    for (const PropertyUse* u : {&prop::SongSettings_bpm, &prop::SongSettings_pitch, &prop::SongSettings_offset,
                                 &prop::SongSettings_countdownTicks})
        if (auto problem = timingProblem(songSettings, *u)) return "SongSettings " + *problem;
    const int floors = floorCount();
    std::vector<uint64_t> eventsOnFloor(size_t(floors), 0);
    std::vector<uint64_t> repeatsOfFloor(size_t(floors), 0);
    size_t index = 0;
    for (const auto& e : levelEvents) {
        ++index;
        // Kept but never played: an unknown type, or an action on no floor.
        if (e->IsUnknownType() || e->floor == LevelEvent::NoFloor) continue;
        std::string which = "action " + std::to_string(index) + " (" + e->typeName() + ")";
        if (e->floor < 0 || e->floor >= floors)
            return which + " is on floor " + std::to_string(e->floor) + ", but the path has floors 0 to " +
                   std::to_string(floors - 1);
        which += " on floor " + std::to_string(e->floor);
        ++eventsOnFloor[size_t(e->floor)];
        std::optional<std::string> problem;
        if (e->eventType == LevelEventType::SetSpeed) {
            const bool byBpm = e->GetEnum<SpeedType>(prop::SetSpeed_speedType) == SpeedType::Bpm;
            problem = timingProblem(*e, byBpm ? prop::SetSpeed_beatsPerMinute : prop::SetSpeed_bpmMultiplier);
        } else if (e->eventType == LevelEventType::RepeatEvents) {
            // Below 0 hides the floor's events and 0 plays them once: only the upper bound refuses.
            const int reps = e->GetInt(prop::RepeatEvents_repetitions);
            if (reps > LevelLimits::maxRepetitions)
                problem = "\"repetitions\" must be at most " + std::to_string(LevelLimits::maxRepetitions) +
                          " (it is " + std::to_string(reps) + ")";
            repeatsOfFloor[size_t(e->floor)] = uint64_t(std::max(0, reps));
        }
        if (problem) return which + ": " + *problem;
    }
    // Repeats multiply a floor's events into timed effects: bounded in sum.
    uint64_t effects = 0;
    for (size_t f = 0; f < eventsOnFloor.size(); ++f) {
        effects += eventsOnFloor[f] * repeatsOfFloor[f];
        if (effects > LevelLimits::maxRepeatedEffects)
            return "the repeats up to floor " + std::to_string(f) + " make more than the " +
                   std::to_string(LevelLimits::maxRepeatedEffects) + " timed effects a level may have";
    }
    return {};
}

LevelLoadResult LevelData::Decode(const json::Value& obj) {
    if (!obj.isObject()) return {Status::NotALevel, "the text is not a JSON object"};
    if (!setUp_) Setup();
    // Fill a scratch copy, so a bad file leaves this level as it was. The
    // file brings its own events, so the ones held now are not copied into it
    // (a long level's reload would copy every one only to drop it).
    std::vector<LevelEventPtr> held;
    held.swap(levelEvents);
    LevelData scratch;
    try {
        scratch = Copy();
    } catch (...) {
        levelEvents.swap(held);
        throw;
    }
    levelEvents.swap(held);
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
    if (text.size() > LevelLimits::maxFileBytes) return {Status::Invalid, tooLarge(text.size())};
    json::ReadResult r = json::read(text);
    if (!r.value.isObject()) {
        std::string m = text.empty() ? "the file is empty" : "the file is not a level (no JSON object)";
        if (r.problem) m += ": " + r.problem->describe();
        return {Status::NotALevel, m};
    }
    // A number the reader could not hold (1e20 where a whole number goes,
    // 1e999) is read as 0: say so, and name it where the level is refused for it.
    LevelLoadResult decoded = Decode(r.value);
    if (r.problem) {
        const std::string note = r.problem->describe();
        platform::Log::warning("Level file, " + note);
        if (!decoded) decoded.message += " (" + note + ")";
        else decoded.note = note;
    }
    return decoded;
}

LevelLoadResult LevelData::LoadLevel(const std::string& path) {
    // Measured before reading, so a huge file costs nothing.
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > LevelLimits::maxFileBytes) return {Status::Invalid, path + ": " + tooLarge(bytes)};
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

bool LevelData::SaveLevel(const std::string& path, std::string* error, platform::WriteProblem* problem) const {
    // A save cut short by a kill leaves its temporary beside the level: the
    // next save there clears those of processes that are gone.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) platform::removeStaleTemporaries(folder);
    return KvFile::WriteAllText(path, Encode(), TextEncoding::Utf8Bom, error, problem);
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
    // A built-in level's song is rendered by the build, outside the assets.
    return platform::Paths::locate(resolved);
}

}  // namespace zt
