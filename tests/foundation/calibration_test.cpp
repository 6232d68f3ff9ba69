// Calibration presets: the default resource, filters, and the preset chosen
// for each kind of audio output.
#include "foundation/calibration_preset.h"

#include "foundation/kv_file.h"
#include "test_env.h"

using namespace zt;
using T = zt::AudioOutputType;

namespace {

// Parses a small preset table for a pretend phone and checks which preset is chosen for each audio
// output. Selection has two stages: ParseDefaults drops rows for other devices, then the choice
// compares the remaining rows with the current output and takes the highest priority. User presets
// are consulted before the defaults unless the caller asks for defaults only. All of this lives in
// static members of CalibrationPresets, which the fixture fills, and a test changes the output by
// assigning to out.
const char* kDefaults =
    "any comment line\n"
    "Platform,OS,Model,Type,Name,Offset,Priority,Confident\n"
    "*,*,*,*,*,100,0,no\r\n"
    "Android,*,*,Speaker,*,120,10,no\n"
    "Android,*,*,Speaker,*,999,10,yes\n"          // same priority, later: loses
    "Android,*,[[Pixel]],Speaker,*,80,12,yes\n"
    "Android,*,*,Bluetooth,[[Buds]],210,15,no\n"
    "Android,*,*,Bluetooth,*,250,10,no\n"
    "Android,[[Android 13]],*,Wired,*,70,10,yes\n"
    "iOS,*,*,*,*,40,50,yes\n"                      // another platform: never applies
    "Android,*,*,Wired\n"                          // a broken row: skipped with a warning
    "Nonsense,*,*,*,*,1,99,yes\n";                 // names no platform: counts as Mac

struct Presets : test::FoundationEnv {
    AudioOutput out;
    void SetUp() override {
        FoundationEnv::SetUp();
        // These values satisfy the platform column and both bracketed filters, [[Android 13]] and
        // [[Pixel]], so the system-specific and model-specific rows take part.
        DeviceInfo phone{Platform::Android, "Android 13 (API 33)", "Google Pixel 7"};
        CalibrationPresets::defaultPresets = CalibrationPreset::ParseDefaults(kDefaults, phone);
        // The source reads out on every call, so assigning to out is enough to simulate plugging
        // in another device.
        CalibrationPresets::outputSource = [this] { return out; };
    }
    CalibrationPreset choose(T type, const std::string& name, bool defaultsOnly = false) {
        out = {type, name};
        return CalibrationPresets::GetSuitablePresetForCurrentAudioOutput(defaultsOnly);
    }
};

TEST_F(Presets, FilterRules) {
    // A star accepts everything, [[x]] accepts any text containing x with matching case, and a
    // plain filter must equal the whole text. That is why "Buds 2" fails against "Buds" but would
    // pass against [[Buds]].
    struct Case {
        const char* s;
        const char* filter;
        bool match;
    } cases[] = {{"anything", "*", true},          {"Galaxy Buds Pro", "[[Buds]]", true},
                 {"Galaxy buds", "[[Buds]]", false}, {"Buds", "Buds", true},
                 {"Buds 2", "Buds", false},          {"[[x]]", "[[x]]", true},
                 {"", "[[]]", true},                 {"", "*", true}};
    for (auto& c : cases) EXPECT_EQ(CalibrationPreset::StringMatchesFilter(c.s, c.filter), c.match) << c.s << " ~ " << c.filter;
}

TEST_F(Presets, RowsThatApplyToTheDeviceInResourceOrder) {
    auto& d = CalibrationPresets::defaultPresets;
    // Of the ten rows below the header, the iOS row, the short row and the Nonsense row drop out,
    // which leaves seven.
    ASSERT_EQ(d.size(), 7u);
    EXPECT_EQ(d[0].outputType, T::Any);
    EXPECT_EQ(d[1].inputOffset, 120);
    EXPECT_TRUE(d[2].confident);
    EXPECT_EQ(d[4].outputName, "[[Buds]]");
    EXPECT_TRUE(loggedContaining("not a preset row"));
}

TEST_F(Presets, ChoiceForEachOutputKind) {
    // For the speaker the candidates are 100 at priority 0, 120 and 999 at 10, and 80 at 12, so 80
    // wins. "Galaxy Buds Pro" fits both Bluetooth rows and takes 210 at priority 15 over 250 at
    // 10, while "Car kit" fits only the latter.
    struct Case {
        const char* what;
        T type;
        const char* name;
        int offset;
        bool confident;
    } cases[] = {
        {"speaker: the device-model row has the highest priority", T::Speaker, "*", 80, true},
        {"wired: the operating-system row", T::Wired, "Jack", 70, true},
        {"bluetooth named like the filter", T::Bluetooth, "Galaxy Buds Pro", 210, false},
        {"other bluetooth", T::Bluetooth, "Car kit", 250, false},
        {"other output: only the catch-all row", T::Other, "HDMI", 100, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationPreset p = choose(c.type, c.name);
        // The winning row may hold Any and a star, as for HDMI, yet the returned preset must carry
        // the actual type and name.
        EXPECT_EQ(p.outputType, c.type);
        EXPECT_EQ(p.outputName, c.name) << "the chosen preset names the current output";
        EXPECT_EQ(p.inputOffset, c.offset);
        EXPECT_EQ(p.confident, c.confident);
    }
}

TEST_F(Presets, EqualPrioritiesKeepResourceOrder) {
    // This device loses the Pixel row, so the two speaker rows of priority 10 tie at the top. The
    // earlier one, 120, must win, which requires the order of equal rows to be kept.
    DeviceInfo other{Platform::Android, "Android 12", "Moto"};
    CalibrationPresets::defaultPresets = CalibrationPreset::ParseDefaults(kDefaults, other);
    EXPECT_EQ(choose(T::Speaker, "*").inputOffset, 120);
}

TEST_F(Presets, UserPresetsComeFirstByTypeAndForNamedOutputsByName) {
    CalibrationPresets::userPresets = {{T::Bluetooth, "Buds A", 150, 0, true},
                                       {T::Bluetooth, "Buds B", 230, 0, true},
                                       {T::Wired, "First headset", 30, 0, true}};
    EXPECT_EQ(choose(T::Bluetooth, "Buds B").inputOffset, 230);
    EXPECT_EQ(choose(T::Bluetooth, "Buds A").inputOffset, 150);
    EXPECT_EQ(choose(T::Bluetooth, "Buds C").inputOffset, 210) << "no user preset: the default for its name";
    CalibrationPreset wired = choose(T::Wired, "Second headset");
    EXPECT_EQ(wired.inputOffset, 30) << "the name is ignored for wired outputs";
    EXPECT_EQ(wired.outputName, "First headset");
    // Skipping the user presets leaves the Android 13 row with its 70 for wired outputs.
    EXPECT_EQ(choose(T::Wired, "Second headset", true).inputOffset, 70) << "defaults only, as the pause menu asks";
}

TEST_F(Presets, SavingTheCurrentPresetChangesOnlyTheOffset) {
    CalibrationPresets::userPresets = {{T::Bluetooth, "Buds", 150, 0, true}};
    out = {T::Bluetooth, "Buds"};
    // This copies the matching user preset into currentPreset, which the lines below edit before
    // saving.
    CalibrationPresets::UpdateCurrentAudioOutput();
    CalibrationPresets::currentPreset.inputOffset = 175;
    // The flag is changed on purpose, to show that saving over an existing entry takes the offset
    // and leaves the stored flag true.
    CalibrationPresets::currentPreset.confident = false;
    CalibrationPresets::SaveCurrentPreset();
    ASSERT_EQ(CalibrationPresets::userPresets.size(), 1u);
    CalibrationPreset want{T::Bluetooth, "Buds", 175, 0, true};
    EXPECT_EQ(CalibrationPresets::userPresets[0], want);

    out = {T::Bluetooth, "Other buds"};
    EXPECT_TRUE(CalibrationPresets::HasAudioOutputChanged());
    // "Other buds" has a lower-case b, so it misses [[Buds]] and gets the general Bluetooth
    // default. Saving then appends an entry, because no user preset has that name.
    CalibrationPresets::UpdateCurrentAudioOutput();
    CalibrationPresets::SaveCurrentPreset();
    EXPECT_EQ(CalibrationPresets::userPresets.size(), 2u) << "a new device gets its own preset";
    EXPECT_FALSE(CalibrationPresets::HasAudioOutputChanged());
}

TEST_F(Presets, NoMatchingRowGivesTheLoggedFallback) {
    CalibrationPresets::defaultPresets.clear();
    CalibrationPreset p = choose(T::Speaker, "*");
    // Priority -1 is below that of every row in the table, which lets a caller tell the fallback
    // from a real match.
    CalibrationPreset want{T::Speaker, "*", 100, -1, false};
    EXPECT_EQ(p, want);
    EXPECT_TRUE(loggedContaining("We didn't find a suitable preset"));
}

TEST_F(Presets, TheShippedResourceServesThisDesktopOnFirstStart) {
    CalibrationPresets::outputSource = [] { return AudioOutput{}; };  // no bridge: the speaker named "*"
    auto text = LoadTextResource("CalibrationPresets");
    ASSERT_TRUE(text);
    DeviceInfo desktop = DeviceInfo::current();
    desktop.platform = Platform::Windows;  // how this build's platform maps
    CalibrationPresets::defaultPresets = CalibrationPreset::ParseDefaults(*text, desktop);
    // Messages from parsing are discarded here, so the count below covers only the choice of a
    // preset.
    logged.clear();
    CalibrationPresets::UpdateCurrentAudioOutput();
    const CalibrationPreset& p = CalibrationPresets::currentPreset;
    EXPECT_EQ(p.outputType, T::Speaker);
    EXPECT_EQ(p.outputName, "*");
    EXPECT_TRUE(p.confident) << "a first start goes to the menu, not to calibration";
    EXPECT_EQ(count(platform::LogType::Warning) + count(platform::LogType::Error), 0);
    // Every platform reaches at least the catch-all row.
    for (Platform pl : {Platform::Mac, Platform::Android, Platform::iOS, Platform::Switch, Platform::WebGL}) {
        CalibrationPresets::defaultPresets = CalibrationPreset::ParseDefaults(*text, {pl, "x", "y"});
        for (T t : {T::Speaker, T::Wired, T::Bluetooth, T::Other}) {
            out = {t, "device"};
            CalibrationPresets::outputSource = [this] { return out; };
            // The fallback has priority -1, so 0 or more proves that a row of the resource
            // matched.
            EXPECT_GE(CalibrationPresets::GetSuitablePresetForCurrentAudioOutput(true).priority, 0);
        }
    }
}

}  // namespace
