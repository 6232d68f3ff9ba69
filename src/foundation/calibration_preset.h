// Calibration presets: the input offset per audio output, from the built-in
// "CalibrationPresets" resource and from the player's own presets, and the
// choice of the preset for the current output.
//
// The song clock exposes these lists as its own statics; they live here so the
// save file can store the player's presets.
#pragma once
#include "foundation/services.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kv_enum.h"
#include "foundation/qor_base.h"
#include "foundation/save_value.h"

namespace zt {

enum class AudioOutputType { Speaker = 0, Wired = 1, Bluetooth = 2, Other = 3, NotSet = -1, Any = -2 };
template <> struct EnumTraits<AudioOutputType> {
    using T = AudioOutputType;
    static constexpr std::string_view typeName = "AudioOutputType";
    static constexpr std::array<EnumMember<T>, 6> members{{{"Speaker", T::Speaker},
                                                           {"Wired", T::Wired},
                                                           {"Bluetooth", T::Bluetooth},
                                                           {"Other", T::Other},
                                                           {"NotSet", T::NotSet},
                                                           {"Any", T::Any}}};
};

struct AudioOutput {
    AudioOutputType type = AudioOutputType::Speaker;
    std::string name = "*";
};

// What the preset filters are tested against.
struct DeviceInfo {
    Platform platform = Platform::None;
    std::string operatingSystem;  // "Linux 6.1.0-18-amd64"
    std::string deviceModel;      // the machine's product name, or "PC"
    // This machine, with the platform start-up detected.
    static DeviceInfo current();
};

struct CalibrationPreset {
    AudioOutputType outputType = AudioOutputType::Speaker;
    std::string outputName;
    int inputOffset = 0;  // milliseconds
    int priority = 0;
    bool confident = false;

    bool operator==(const CalibrationPreset&) const = default;

    // The rows of the "CalibrationPresets" resource that apply to this device.
    static std::vector<CalibrationPreset> LoadDefaults();
    static std::vector<CalibrationPreset> ParseDefaults(const std::string& text, const DeviceInfo& device);
    // "*" matches all; "[[part]]" matches texts containing part; else exact.
    static bool StringMatchesFilter(const std::string& s, const std::string& filter);

    std::shared_ptr<SaveMap> ToDict() const;
    // Fills type, name and offset from the saved form; priority and confident stay.
    void FromDict(const SaveMap& map);
    std::string ReadableOutputName() const;
    std::string ToString() const;
};

class CalibrationPresets {
public:
    static inline std::vector<CalibrationPreset> defaultPresets;
    static inline std::vector<CalibrationPreset> userPresets;
    static inline CalibrationPreset currentPreset;

    // The current output as the platform bridge reports it; until a bridge sets
    // this, the output is the speaker named "*" (the desktop case).
    static inline Service<AudioOutput()> outputSource{"bridges.audioOutput"};
    static AudioOutput currentOutput();

    static CalibrationPreset GetSuitablePresetForCurrentAudioOutput(bool searchOnlyForDefaultPresets);
    static void UpdateCurrentAudioOutput();
    // Files the current preset among the user presets (not written to disk here).
    static void SaveCurrentPreset();
    // The output's type differs from the current preset's, or for Bluetooth and
    // Other outputs its name does.
    static bool HasAudioOutputChanged();
};

}  // namespace zt
