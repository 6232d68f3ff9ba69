/*
 * Builds the list of default calibration presets that fit this machine from a comma-separated
 * text, and picks the preset for the audio output in use. Platform, system and model are filtered
 * while the rows are parsed; output type and name are tested later, at lookup. LoadDefaults
 * returns its list without storing it, so defaultPresets has to be filled before a lookup can find
 * a default. UpdateCurrentAudioOutput puts the lookup's result in currentPreset, which
 * SaveCurrentPreset files in userPresets and HasAudioOutputChanged compares with the live output.
 * Player presets are searched before the defaults.
 */
#include "foundation/calibration_preset.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <fstream>

#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/core/log.h"

using zt::platform::Log;

namespace zt {

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Keeps empty fields, so column positions stay fixed: "a,,b" gives three parts, and an empty
// string gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        size_t p = s.find(sep, from);
        out.push_back(s.substr(from, p == std::string::npos ? std::string::npos : p - from));
        if (p == std::string::npos) return out;
        from = p + 1;
    }
}

// Accepts a number only if it fills the whole string: "-20" passes, while "12ms", an empty field
// or a value too large for int fails. On failure out may already have been written, as with
// "12ms", so use it only after true.
bool parseInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

DeviceInfo DeviceInfo::current() {
    DeviceInfo d;
    d.platform = QorBase::platform;
    struct utsname u {};
    d.operatingSystem = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string model;
    // A missing, unreadable or blank product file leaves model empty, which then becomes "PC".
    if (product && std::getline(product, model)) model = trim(model);
    d.deviceModel = model.empty() ? "PC" : model;
    return d;
}

// The comparison is case-sensitive. With "[[Linux]]" the four bracket characters are cut off and
// "Linux" may stand anywhere in s; "[[]]" leaves an empty part, which matches every text.
bool CalibrationPreset::StringMatchesFilter(const std::string& s, const std::string& filter) {
    if (filter == "*") return true;
    if (filter.size() >= 4 && filter.compare(0, 2, "[[") == 0 && filter.compare(filter.size() - 2, 2, "]]") == 0)
        return s.find(filter.substr(2, filter.size() - 4)) != std::string::npos;
    return s == filter;
}

std::vector<CalibrationPreset> CalibrationPreset::ParseDefaults(const std::string& text, const DeviceInfo& device) {
    std::vector<CalibrationPreset> out;
    bool inRows = false;
    int lineNo = 0;
    for (const std::string& raw : split(text, '\n')) {
        ++lineNo;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inRows) {
            // Everything up to and including the first line that starts with "Platform" is
            // skipped. A text without such a line therefore yields no presets.
            inRows = line.rfind("Platform", 0) == 0;
            continue;
        }
        if (trim(line).empty()) continue;
        auto col = split(line, ',');
        for (auto& c : col) c = trim(c);
        CalibrationPreset p;
        // The columns are platform, system, model, output type, output name, offset, priority and
        // confidence; further ones are ignored. A row that is too short or has a bad number is
        // logged and skipped, and parsing goes on with the next.
        if (col.size() < 8 || !parseInt(col[5], p.inputOffset) || !parseInt(col[6], p.priority)) {
            Log::warning("CalibrationPresets: line " + std::to_string(lineNo) + " is not a preset row: " + line);
            continue;
        }
        bool platformOk = col[0] == "*" || KvUtils::ParseEnum<Platform>(col[0], Platform::Mac) == device.platform;
        if (!platformOk || !StringMatchesFilter(device.operatingSystem, col[1]) ||
            !StringMatchesFilter(device.deviceModel, col[2]))
            continue;
        // Any lets the row take part in the lookup for every output type.
        p.outputType = col[3] == "*" ? AudioOutputType::Any
                                     : KvUtils::ParseEnum<AudioOutputType>(col[3], AudioOutputType::Speaker);
        // This is still a filter such as "*" or "[[part]]", not a device name; the lookup matches
        // it against the real output name.
        p.outputName = col[4];
        p.confident = col[7].find("yes") != std::string::npos;
        out.push_back(p);
    }
    return out;
}

std::vector<CalibrationPreset> CalibrationPreset::LoadDefaults() {
    auto text = LoadTextResource("CalibrationPresets");
    if (!text) {
        Log::error("The resource \"CalibrationPresets\" is missing; no default calibration presets.");
        return {};
    }
    return ParseDefaults(*text, DeviceInfo::current());
}

// Priority and confident are not written. The keys must stay the same as those FromDict reads, or
// saved presets lose their values.
std::shared_ptr<SaveMap> CalibrationPreset::ToDict() const {
    auto m = std::make_shared<SaveMap>();
    m->set("outputType", SaveValue(enumName(outputType)));
    m->set("deviceName", SaveValue(outputName));
    m->set("inputOffset", SaveValue(int32_t(inputOffset)));
    return m;
}

void CalibrationPreset::FromDict(const SaveMap& map) {
    const SaveValue* name = map.find("deviceName");
    outputName = name && name->asText() ? *name->asText() : std::string();
    const SaveValue* off = map.find("inputOffset");
    if (off && off->asInt()) inputOffset = *off->asInt();
    else if (off && off->asFloat()) inputOffset = int(std::lround(*off->asFloat()));
    else Log::warning("A saved calibration preset has no whole-number \"inputOffset\"; using " + std::to_string(inputOffset));
    const SaveValue* type = map.find("outputType");
    std::string typeName = type && type->asText() ? *type->asText() : std::string();
    outputType = KvUtils::ParseEnum<AudioOutputType>(typeName, AudioOutputType::Speaker);
}

std::string CalibrationPreset::ReadableOutputName() const {
    if (outputType == AudioOutputType::Wired) return KvString::Get("audioOutput.wired");
    if (outputType == AudioOutputType::Speaker) return KvString::Get("audioOutput.speaker");
    return outputName;
}

std::string CalibrationPreset::ToString() const {
    return "type: " + enumName(outputType) + ", name: " + outputName + ", inputOffset: " + std::to_string(inputOffset) +
           ", priority: " + std::to_string(priority) + ", confident: " + (confident ? "True" : "False");
}

AudioOutput CalibrationPresets::currentOutput() { return outputSource(); }

// Returns the first fitting player preset, else the fitting default of highest priority, else a
// fixed fallback. Names count for player presets only on Bluetooth and Other outputs; a Speaker or
// Wired preset fits by type alone. Passing true skips the player's presets.
CalibrationPreset CalibrationPresets::GetSuitablePresetForCurrentAudioOutput(bool searchOnlyForDefaultPresets) {
    AudioOutput out = currentOutput();
    bool named = out.type == AudioOutputType::Bluetooth || out.type == AudioOutputType::Other;
    if (!searchOnlyForDefaultPresets)
        for (auto& p : userPresets)
            if (p.outputType == out.type && (!named || p.outputName == out.name)) return p;
    std::vector<CalibrationPreset> candidates;
    for (auto& p : defaultPresets)
        if (p.outputType == out.type || p.outputType == AudioOutputType::Any) candidates.push_back(p);
    // The stable sort keeps rows of equal priority in file order, so the earlier row wins. It
    // works on copies, so defaultPresets keeps its own order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CalibrationPreset& a, const CalibrationPreset& b) { return a.priority > b.priority; });
    for (auto& p : candidates)
        if (CalibrationPreset::StringMatchesFilter(out.name, p.outputName)) {
            // The copy takes the real type and name in place of the row's filters. A row of type
            // Any and name "*" chosen for a Bluetooth output "Buds" comes back as Bluetooth
            // "Buds", so SaveCurrentPreset files it under that device and not under the wildcard.
            CalibrationPreset chosen = p;
            chosen.outputType = out.type;
            chosen.outputName = out.name;
            return chosen;
        }
    Log::error("We didn't find a suitable preset, this should never happen because all fallbacks should be in the default presets file.");
    // The fallback has a 100 ms offset, priority -1 and is not confident.
    return {out.type, out.name, 100, -1, false};
}

void CalibrationPresets::UpdateCurrentAudioOutput() { currentPreset = GetSuitablePresetForCurrentAudioOutput(false); }

// An entry is matched by type and exact name for all output types, which is stricter than the
// lookup. A match takes over only the offset and keeps its own priority and confident; otherwise
// the whole current preset is appended.
void CalibrationPresets::SaveCurrentPreset() {
    for (auto& p : userPresets)
        if (p.outputType == currentPreset.outputType && p.outputName == currentPreset.outputName) {
            Log::dev("found preset, modifying.");
            p.inputOffset = currentPreset.inputOffset;
            return;
        }
    Log::dev("adding preset: " + currentPreset.ToString());
    userPresets.push_back(currentPreset);
}

// Compares against currentPreset, so the answer is relative to the last time that was set. It uses
// the same type and name rule as the player preset lookup: a renamed Speaker output does not count
// as a change.
bool CalibrationPresets::HasAudioOutputChanged() {
    AudioOutput out = currentOutput();
    if (out.type != currentPreset.outputType) return true;
    bool named = out.type == AudioOutputType::Bluetooth || out.type == AudioOutputType::Other;
    return named && out.name != currentPreset.outputName;
}

}  // namespace zt
