// The calibration's arithmetic and texts: a tap's lateness, the consistency
// test, the rank, the result and details texts, and the upload form.
#include <cfenv>
#include <cmath>
#include <cstdio>

#include "core/scr_calibration.h"
#include "core/scr_misc.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "platform/json/reader.h"

namespace zt {

using namespace platform;

// Halves go to the even neighbour: 0.0625 s is 62.5 ms and gives 62, 0.1875 s is 187.5 ms and
// gives 188.
int scrCalibrationPlanet::RoundMs(double seconds) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double ms = std::nearbyint(seconds * 1000.0);
    // Converting a double outside int's range is undefined, so NaN, infinity and huge values must
    // be dealt with before the cast.
    if (!std::isfinite(ms)) return 0;
    if (ms > 2e9) return 2000000000;
    if (ms < -2e9) return -2000000000;
    return int(ms);
}

double scrCalibrationPlanet::GetOffset(double anglerad, double bpm) {
    double x = scrMisc::mod(anglerad, k2Pi);
    // The beats sit at the right (pi/2) and left (3pi/2); the offset counts from
    // the one the planet passed last.
    if (x < kHalfPi) x += kHalfPi;
    else if (x > kHalfPi && x < 3 * kHalfPi) x -= kHalfPi;
    else if (x > 3 * kHalfPi) x -= 3 * kHalfPi;
    // Half a turn is one beat, so x / pi is the share of a beat gone by. At 100 bpm a tap at 3pi/4
    // leaves x at pi/4 and gives 0.6 * 0.25 = 0.15 s; a tap at angle 0 counts from the left beat
    // and gives 0.3 s.
    return 60.0 / bpm * x / zt::kPi;
}

Feedback scrCalibrationPlanet::CheckConsistency(std::vector<double>& offsets, double& average, double& deviation) {
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double d : v) s += d;
        return v.empty() ? 0.0 : s / double(v.size());
    };
    average = mean(offsets);
    int far = 0;
    for (double d : offsets)
        if (std::abs(d - average) > 0.2) ++far;
    // Returns before anything is dropped: offsets keeps every tap, average covers them all, and
    // deviation is not written.
    if (far > 3) return Feedback::Sparse;

    // Distances are taken from the first mean, so filtering must finish before average is computed
    // again. Nine taps at 0.10 s and one at 0.60 s average 0.15 s; the last is 0.45 s off and
    // goes, leaving a mean of 0.10 s.
    std::vector<double> kept;
    for (double d : offsets)
        if (std::abs(d - average) <= 0.2) kept.push_back(d);
    offsets = std::move(kept);
    average = mean(offsets);
    double sq = 0;
    for (double d : offsets) sq += (d - average) * (d - average);
    deviation = offsets.empty() ? 0.0 : std::sqrt(sq / double(offsets.size()));
    // The count is tested first, so six or fewer kept taps are Sparse however scattered. An empty
    // list ends here too, with average and deviation at 0.
    if (offsets.size() < 7) return Feedback::Sparse;
    if (deviation > 0.1) return Feedback::Inconsistent;
    return Feedback::OK;
}

// The bounds are in seconds and strict: exactly 0.010 is already an A.
Rank scrCalibrationPlanet::RankFor(double deviation) {
    if (deviation < 0.010) return Rank::S;
    if (deviation < 0.015) return Rank::A;
    if (deviation < 0.020) return Rank::B;
    if (deviation < 0.025) return Rank::C;
    return Rank::D;
}

std::string scrCalibrationPlanet::ExportOutputName(const std::string& outputName) {
    // find matches substrings, so a longer name has to be tried before a shorter one that it
    // contains.
    for (const char* known : {"AirPods Pro", "AirPods", "Powerbeats Pro"})
        if (outputName.find(known) != std::string::npos) return known;
    return outputName;
}

std::string scrCalibrationPlanet::FormatResults(int offsetMs, Rank rank) {
    // The letter also completes a text key, such as calibration.rankS.
    const std::string letter = enumName(rank);
    return KvString::Get("calibration.offset") + " <b>" + std::to_string(offsetMs) + KvString::Get("editor.unit.ms") +
           "</b>\n" + KvString::Get("calibration.skill") + " <b>" + letter + "</b>\n" +
           KvString::Get("calibration.rank" + letter);
}

std::string scrCalibrationPlanet::FormatInfo(const CalibrationExport& e, const DeviceInfo& device) {
    auto line = [](const char* key, const std::string& value) {
        return KvString::Get(std::string("calibration.") + key) + ": " + value + "\n";
    };
    return line("inputOffset", e.inputOffset + "ms") + line("standardDeviation", e.standardDeviation + "ms") +
           line("operatingSystem", device.operatingSystem) + line("deviceModel", device.deviceModel) +
           line("inputType", enumName(e.inputType)) + line("outputType", enumName(e.outputType)) +
           line("outputName", e.outputName);
}

// Enums are sent by their member names, so renaming a member changes the upload. Offsets go
// without the unit that FormatInfo adds.
HttpForm scrCalibrationPlanet::BuildUploadForm(const CalibrationExport& e, const DeviceInfo& device) {
    HttpForm f;
    f.addField("platform", enumName(device.platform))
        .addField("operating_system", device.operatingSystem)
        .addField("device_model", device.deviceModel)
        .addField("input_type", enumName(e.inputType))
        .addField("output_type", enumName(e.outputType))
        .addField("output_name", e.outputName)
        .addField("input_offset", e.inputOffset)
        .addField("priority", "1")
        .addField("confident", "true")
        .addField("standard_deviation", e.standardDeviation);
    return f;
}

CalibrationSettings CalibrationSettings::Load() {
    CalibrationSettings s;
    auto text = LoadTextResource("KvConstants");
    if (!text) return s;
    json::ReadResult r = json::read(*text);
    if (!r.value.isObject()) return s;
    // Each key is read on its own; a missing or non-string one leaves its field empty.
    if (const json::Value* v = r.value.find("calibrationServiceUrl"); v && v->isString()) s.serviceUrl = v->asString();
    if (const json::Value* v = r.value.find("privacyPolicyUrl"); v && v->isString()) s.privacyPolicyUrl = v->asString();
    return s;
}

}  // namespace zt
