// Platform bridges: the audio output from a device name (the speaker "*"
// under the null device), the presets following it, and the web portals
// staying silent outside a web build.
#include "foundation/platform_bridges.h"

#include "audio_env.h"
#include "foundation/foundation_setup.h"
#include "foundation/gcs.h"
#include "platform/core/gameobject.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Checks how an output device name becomes an output type, how calibration presets pick up that
// output, and how the web portal classes behave when driven by hand. The device name and the page
// call are static hooks that tests replace with lambdas. The fixture clears them afterwards,
// because a lambda may refer to locals of a finished test and would otherwise reach the next one.
TEST(AudioOutputName, ClassifiedByWhatTheNameSays) {
    const struct {
        std::optional<std::string> name;
        AudioOutputType type;
        const char* outputName;
    } cases[] = {
        {std::nullopt, AudioOutputType::Speaker, "*"},
        {std::string(), AudioOutputType::Speaker, "*"},
        {"bluez_output.00_1B_66_AA.a2dp-sink", AudioOutputType::Bluetooth, "bluez_output.00_1B_66_AA.a2dp-sink"},
        {"Soundcore Bluetooth Headset", AudioOutputType::Bluetooth, "Soundcore Bluetooth Headset"},
        {"Headphones (Built-in Audio)", AudioOutputType::Wired, "Headphones (Built-in Audio)"},
        {"USB Audio CODEC Analog Stereo", AudioOutputType::Wired, "USB Audio CODEC Analog Stereo"},
        {"Gaming HEADSET", AudioOutputType::Wired, "Gaming HEADSET"},
        {"Built-in Audio Analog Stereo", AudioOutputType::Speaker, "Built-in Audio Analog Stereo"},
    };
    // The order of the checks shows in "Soundcore Bluetooth Headset": it matches both words, and
    // Bluetooth wins over wired. Case does not matter, and a name with no known word falls back to
    // the speaker. A missing or empty name is reported as "*".
    for (auto& c : cases) {
        AudioOutput out = QorvanToolsAndroid::ClassifyOutputName(c.name);
        EXPECT_EQ(out.type, c.type) << c.name.value_or("(none)");
        EXPECT_EQ(out.name, c.outputName);
    }
}

struct Bridges : test::AudioEnv {
    void TearDown() override {
        QorvanToolsAndroid::deviceNameSource = nullptr;
        // Connection and user data are static too, so they are reset along with the hook.
        scrKongAPI::ResetForTesting();
        scrKongAPI::pageCall = nullptr;
        AudioEnv::TearDown();
    }
};

TEST_F(Bridges, NullDeviceIsTheSpeakerStarAndPresetsFollowTheBridge) {
    // The base fixture gave the presets a blank output source; after these two calls they report
    // what the bridge sees.
    installFoundation();
    QorvanToolsAndroid::Setup();
    EXPECT_FALSE(QorvanToolsAndroid::pluginSupported);
    EXPECT_EQ(QorvanToolsAndroid::GetAudioOutputType(), AudioOutputType::Speaker);
    EXPECT_EQ(QorvanToolsAndroid::GetAudioOutputName(), "*");
    EXPECT_EQ(CalibrationPresets::currentOutput().name, "*");

    QorvanToolsAndroid::deviceNameSource = [] { return std::optional<std::string>("bluez_output.AA.a2dp"); };
    // Setup is not called again, so the new name shows that the presets ask the bridge at the time
    // of the call.
    AudioOutput out = CalibrationPresets::currentOutput();
    EXPECT_EQ(out.type, AudioOutputType::Bluetooth);
    EXPECT_EQ(out.name, "bluez_output.AA.a2dp");
}

TEST_F(Bridges, PortalsStayQuietOutsideAWebBuild) {
    std::vector<std::string> calls;
    // Records each call as one line of function, name and value, which lets the test compare the
    // whole list at once.
    scrKongAPI::pageCall = [&](const std::string& f, const std::string& n, int v) {
        calls.push_back(f + " " + n + " " + std::to_string(v));
    };
    scrKongAPI::Submit("Highest Level", 3);
    EXPECT_TRUE(calls.empty()) << "not connected";

    auto* kong = GameObject::create("Kong")->addComponent<scrKongAPI>();
    // The component registers itself as the instance and renames its object by the end of this
    // step.
    Engine::step(0.016f);
    EXPECT_EQ(scrKongAPI::instance.get(), kong);
    EXPECT_EQ(kong->gameObject()->name(), "KongregateAPI");
    // The line is split at the bar into the number 1234 and the name "nova", and receiving it
    // marks the portal as connected.
    kong->OnKongregateAPILoaded("1234|nova");
    EXPECT_TRUE(scrKongAPI::Connected());
    EXPECT_EQ(scrKongAPI::userId, 1234);
    EXPECT_EQ(scrKongAPI::userName, "nova");
    scrKongAPI::Submit("Calibration Rank", 2);
    // A single entry shows that the earlier submit was dropped, not held back until the
    // connection.
    EXPECT_EQ(calls, std::vector<std::string>{"kongregate.stats.submit Calibration Rank 2"});
    kong->OnKongregateAPILoaded("garbage");
    // The id falls back to 0 and does not keep the earlier 1234.
    EXPECT_EQ(scrKongAPI::userId, 0) << "a broken user line is no crash";

    // Cleared first, so that any text found afterwards would have to come from the medal check.
    scrNewgroundsAPIManager::statusText.clear();
    scrNewgroundsAPIManager::StaticCheckMedals();
    EXPECT_EQ(scrNewgroundsAPIManager::statusText, "") << "only the low-fidelity build checks medals";
    EXPECT_FALSE(SteamManager::Initialized());
}

}  // namespace
