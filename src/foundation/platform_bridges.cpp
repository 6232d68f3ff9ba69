/*
 * Sorts the sound output's device name into a kind and a name, and holds what two web portals need
 * from the game. Each output query goes through CurrentOutput, which asks deviceNameSource again,
 * so a changed device shows at the next call. The portal state is static and shared: scrKongAPI
 * submits nothing until OnKongregateAPILoaded has run, and scrNewgroundsAPIManager sets its
 * instance only after a one-second wait and a successful search by tag.
 */
#include "foundation/platform_bridges.h"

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
    // The casts are needed because std::tolower is undefined for negative values, which the bytes
    // of a non-ASCII device name can be where char is signed.
    auto it = std::search(s.begin(), s.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != s.end();
}

}  // namespace

void QorvanToolsAndroid::Setup() {
    // No Android API level to read on the desktop: the plug-in stays unsupported
    // and the output is read from the sound system instead (installFoundation).
    pluginSupported = false;
}

AudioOutput QorvanToolsAndroid::ClassifyOutputName(const std::optional<std::string>& deviceName) {
    if (!deviceName || deviceName->empty()) return {AudioOutputType::Speaker, "*"};
    const std::string& n = *deviceName;
    AudioOutputType type = AudioOutputType::Speaker;
    // Bluetooth is tested first, so a name such as "Bluetooth Headset" is not taken for a wired
    // one.
    if (containsIgnoreCase(n, "bluez") || containsIgnoreCase(n, "bluetooth")) type = AudioOutputType::Bluetooth;
    else if (containsIgnoreCase(n, "headphone") || containsIgnoreCase(n, "headset") || containsIgnoreCase(n, "usb"))
        type = AudioOutputType::Wired;
    return {type, n};
}

AudioOutput QorvanToolsAndroid::CurrentOutput() {
    return ClassifyOutputName(deviceNameSource());
}

// The kind and the name are read by separate queries; a caller that needs both from the same
// moment uses CurrentOutput.
AudioOutputType QorvanToolsAndroid::GetAudioOutputType() { return CurrentOutput().type; }
std::string QorvanToolsAndroid::GetAudioOutputName() { return CurrentOutput().name; }

// --- web portals -------------------------------------------------------------

void scrKongAPI::start() {
    // A second copy removes its own object and leaves before touching instance, so the first one
    // stays registered across scenes.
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
    // "7|ann" gives id 7 and name "ann". Only the first bar splits, so a name may contain more;
    // without a bar the whole text is tried as the id and the name is empty. An id that is no
    // number, or too large for int, becomes 0.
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
    if (connected_) pageCall("kongregate.stats.submit", statisticName, value);
}

void scrKongAPI::ResetForTesting() {
    instance.reset();
    connected_ = false;
    userId = 0;
    userName.clear();
}

void scrNewgroundsAPIManager::start() {
    if (GCS::lofiVersion) return;
    // The object is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while captures would die with this temporary lambda before the wait is over.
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
