// Bridges to things outside the game: the audio output in use (which chooses
// the calibration preset), two web-game portals and a store client. On this
// desktop build the portals and the store are inactive, and the audio output
// comes from SDL's name for the default output device.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "foundation/calibration_preset.h"
#include "foundation/qor_base.h"
#include "foundation/services.h"
#include "platform/core/object.h"

namespace zt {

class QorvanToolsAndroid {
public:
    // There is no Android activity or plug-in class on the desktop; the fields
    // stay empty and pluginSupported false.
    static inline void* currentActivity = nullptr;
    static inline const char* plugin = "com.nimbleFrost.audio.QorvanToolsAndroid";
    static inline bool pluginSupported = false;

    // Once at start-up: makes the calibration presets ask this bridge.
    static void Setup();
    static AudioOutputType GetAudioOutputType();
    static std::string GetAudioOutputName();

    // The output an SDL device name stands for: "bluez"/"Bluetooth" is
    // Bluetooth, "headphone"/"headset"/"USB" is Wired, anything else a Speaker;
    // the name itself names the output. No name: the speaker "*".
    static AudioOutput ClassifyOutputName(const std::optional<std::string>& deviceName);
    static AudioOutput CurrentOutput();

    // Where the device name comes from: the system's default output while a
    // sound card is open, nothing under the null device. Tests replace it.
    static inline Service<std::optional<std::string>()> deviceNameSource{"bridges.audioDeviceName"};
};

// Web builds only; on the desktop it registers and names itself but reaches no page.
class scrKongAPI : public QorBase {
public:
    static inline platform::Handle<scrKongAPI> instance;
    static bool Connected() { return connected_; }
    static inline int userId = 0;
    static inline std::string userName;
    // Calls into the page, which a web build provides; the desktop installs a call that reaches nothing.
    static inline Service<void(const std::string& function, const std::string& name, int value)> pageCall{
        "bridges.webPageCall"};

    void start() override;
    // "id|name", from the portal's page.
    void OnKongregateAPILoaded(const std::string& userInfo);
    static void Submit(const std::string& statisticName, int value);
    static void ResetForTesting();

private:
    static inline bool connected_ = false;
};

class scrNewgroundsAPIManager : public QorBase {
public:
    static inline platform::Handle<scrNewgroundsAPIManager> instance;
    static inline std::string statusText;  // the portal client's status line
    platform::Handle<platform::GameObject> m_API;

    void start() override;
    static void StaticCheckMedals();
};

class SteamManager : public QorBase {
public:
    static bool Initialized() { return false; }
};

}  // namespace zt
