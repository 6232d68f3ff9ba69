#include "foundation/platform_bridges.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"

using namespace zt::platform;

namespace zt {

namespace {

bool containsIgnoreCase(const std::string& s, const std::string& part) {
    auto it = std::search(s.begin(), s.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != s.end();
}

}  // namespace

void QorvanToolsAndroid::Setup() {
    // No Android API level to read on the desktop: the plug-in stays unsupported
    // and the output is read from SDL instead.
    pluginSupported = false;
    CalibrationPresets::outputSource = [] { return CurrentOutput(); };
}

std::optional<std::string> QorvanToolsAndroid::SdlDefaultOutputName() {
    // Only a real sound card has a name; under the null device the answer is
    // always the speaker "*", so tests and headless runs are deterministic.
    if (!AudioEngine::initialized() || AudioEngine::nullDevice()) return std::nullopt;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::nullopt;
    // Asking the sound server is not free and the song clock asks often: one
    // answer serves for a second.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point asked{};
    static std::optional<std::string> answer;
    auto now = Clock::now();
    if (asked != Clock::time_point{} && now - asked < std::chrono::seconds(1)) return answer;
    asked = now;
    answer.reset();
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
        if (*name) answer = std::string(name);
        SDL_free(name);
    }
    return answer;
}

AudioOutput QorvanToolsAndroid::ClassifyOutputName(const std::optional<std::string>& deviceName) {
    if (!deviceName || deviceName->empty()) return {AudioOutputType::Speaker, "*"};
    const std::string& n = *deviceName;
    AudioOutputType type = AudioOutputType::Speaker;
    if (containsIgnoreCase(n, "bluez") || containsIgnoreCase(n, "bluetooth")) type = AudioOutputType::Bluetooth;
    else if (containsIgnoreCase(n, "headphone") || containsIgnoreCase(n, "headset") || containsIgnoreCase(n, "usb"))
        type = AudioOutputType::Wired;
    return {type, n};
}

AudioOutput QorvanToolsAndroid::CurrentOutput() {
    return ClassifyOutputName(deviceNameSource ? deviceNameSource() : SdlDefaultOutputName());
}

AudioOutputType QorvanToolsAndroid::GetAudioOutputType() { return CurrentOutput().type; }
std::string QorvanToolsAndroid::GetAudioOutputName() { return CurrentOutput().name; }

// --- web portals -------------------------------------------------------------

void scrKongAPI::start() {
    if (instance && instance.get() != this) {
        GameObject::destroy(gameObject());
        return;
    }
    instance = this;
    gameObject()->dontDestroyOnLoad();
    gameObject()->setName("KongregateAPI");
    // A web build's page would now load the portal's interface and call
    // OnKongregateAPILoaded; the desktop has no page.
    Log::dev("KongregateAPI: no web page to connect to");
}

void scrKongAPI::OnKongregateAPILoaded(const std::string& userInfo) {
    Log::dev("Kong connected!");
    connected_ = true;
    auto bar = userInfo.find('|');
    std::string id = userInfo.substr(0, bar);
    userName = bar == std::string::npos ? std::string() : userInfo.substr(bar + 1);
    try {
        userId = std::stoi(id);
    } catch (...) {
        userId = 0;
    }
    Log::dev("Kongregate User Info: " + userName + ", userId: " + std::to_string(userId));
}

void scrKongAPI::Submit(const std::string& statisticName, int value) {
    if (connected_ && pageCall) pageCall("kongregate.stats.submit", statisticName, value);
}

void scrKongAPI::ResetForTesting() {
    instance.reset();
    connected_ = false;
    userId = 0;
    userName.clear();
}

void scrNewgroundsAPIManager::start() {
    if (GCS::lofiVersion) return;
    startRoutine([](scrNewgroundsAPIManager* self) -> Routine {
        co_await waitSeconds(1.0f);
        statusText += "\nlooking for API..";
        if (GameObject* api = GameObject::findWithTag("NewgroundsAPI")) {
            self->m_API = api;
            instance = self;
            statusText += "..found!";
            // The portal client's connect and medal routines belong to a web build.
        }
    }(this));
}

void scrNewgroundsAPIManager::StaticCheckMedals() {
    if (!GCS::lofiVersion) return;
    if (instance) {
        statusText += "\nWE ARE CHECKINNNNN";
        Log::dev("uncomment the following lines of code");
    } else {
        statusText += "\nINSTANCE NOT FOUND";
    }
}

}  // namespace zt
