#include "foundation/startup.h"

#include <clocale>
#include <cmath>
#include <locale>
#include <stdexcept>
#include <thread>

#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/persistence.h"
#include "foundation/platform_bridges.h"
#include "foundation/qor_base.h"
#include "foundation/error_canvas.h"
#include "foundation/later_layers.h"
#include "foundation/level_event_type.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/json/json.h"
#include "platform/prefs/prefs.h"
#include "platform/render/device.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

using namespace zt::platform;

namespace zt {

void RunQorStartup() { QorStartup::Startup(); }

ErrorCanvas* QorStartup::errorCanvas() { return errorCanvas_.get(); }

void QorStartup::Startup() {
    if (startup_) return;
    startup_ = true;
    ++runs_;
    InstallLogHook();
    // A failing step stops the sequence; the hook puts the failure on the panel,
    // so the player sees why the game is half-started instead of a silent hang.
    try {
        SetBuildDate();
        SetLocale();
        GetPlatform();
        Persistence::Load();
        FixResolution();
        SetupLevelEventsInfo();
        SetSettings();
        LoadCalibration();
        LoadLevelEventSprites();
        GCNS::sceneLevelSelect = "scnMobileMenu";
    } catch (const std::exception& e) {
        Log::exception(e.what(), "QorStartup.Startup");
    } catch (...) {
        Log::exception("unknown failure", "QorStartup.Startup");
    }
}

namespace {
// The panel is built on the main thread only; a message logged by another
// thread (the audio thread) still reaches stderr but opens nothing.
std::thread::id mainThread;
}  // namespace

void QorStartup::InstallLogHook() {
    if (hook_) return;
    mainThread = std::this_thread::get_id();
    hook_ = Log::addHook([](const LogEntry& e) { LogMessageReceived(e.message, e.stackTrace, e.type); });
}

void QorStartup::RemoveLogHook() {
    if (!hook_) return;
    Log::removeHook(hook_);
    hook_ = 0;
}

void QorStartup::LogMessageReceived(const std::string& logString, const std::string& stackTrace, LogType type) {
    if (type != LogType::Error && type != LogType::Assert && type != LogType::Exception) return;
    if (hook_ && std::this_thread::get_id() != mainThread) return;
    std::string message = std::string(Log::typeName(type)) + ":\n" + logString + "\n" + stackTrace;
    if (message.find("GLSL link error") != std::string::npos) return;
    // Building the panel may itself log an error; that one must not build another.
    static bool showing = false;
    if (showing) return;
    showing = true;
    if (!errorCanvas_) {
        const std::string& name = KvConstants::data().prefab_errorCanvas;
        const std::string templateName = name.empty() ? "ErrorCanvas" : name;
        // The menus register the dialog; without it the error still reaches the log.
        GameObject* go = Templates::has(templateName) ? Templates::instantiate(templateName) : nullptr;
        ErrorCanvas* panel = go ? go->getComponentInChildren<ErrorCanvas>(true) : nullptr;
        if (!panel) Log::warning("No error dialog: the template \"" + templateName + "\" is not registered");
        errorCanvas_ = panel;
    }
    if (ErrorCanvas* panel = errorCanvas_.get()) panel->ShowError(message);
    showing = false;
}

void QorStartup::SetBuildDate() {
    std::string date = LoadTextResource("buildDate").value_or("");
    while (!date.empty() && (date.back() == '\n' || date.back() == '\r' || date.back() == ' ')) date.pop_back();
    GCNS::buildDate = date;
    Log::info("Version r" + std::to_string(GCNS::releaseNumber) + ", (" + GCNS::buildDate + ")");
}

void QorStartup::SetLocale() {
    // Numbers in saves, levels and presets are written with a point, whatever
    // the player's desktop language: the C rules for numbers, en-US otherwise.
    try {
        std::locale::global(std::locale("en_US.UTF-8"));
    } catch (const std::runtime_error&) {
        std::locale::global(std::locale::classic());
    }
    std::setlocale(LC_NUMERIC, "C");
}

void QorStartup::GetPlatform() { QorBase::platform = QorBase::DetectPlatform(); }

void QorStartup::FixResolution() {
    if (Screen::width() < 640 || Screen::height() < 360) Screen::setResolution(640, 360, false);
}

void QorStartup::SetupLevelEventsInfo() {
    // The schema is part of the build: without it no level can be read, so a
    // missing or broken one stops the start-up on the error panel.
    std::optional<std::string> text = LoadTextResource("LevelEditorProperties");
    if (!text) throw std::runtime_error("The event schema, the text resource \"LevelEditorProperties\", is missing");
    LevelLink::readEventSchema(*text);
    Log::dev("Event schema read (" + std::to_string(GCS::levelEventsInfo.size()) + " events, " +
             std::to_string(GCS::settingsInfo.size()) + " settings groups).");
}

void QorStartup::SetSettings() {
    QorvanToolsAndroid::Setup();
    // Reserved once so the tween pools never grow while a level plays.
    Tweens::setCapacity(500, 50);
    GCS::d_vibrate = Persistence::GetVibration();
    ControllerLink::setVolume(Persistence::GetGlobalVolume());
    // The song clock writes its visual offset (seconds) to the preference store
    // on every change; it is the player's setting, so it comes back with them.
    ControllerLink::setVisualOffset(int(std::lround(Prefs::getFloat(Persistence::keyVisualOffset, 0) * 1000)));
    Time::setTargetFrameRate(Persistence::GetTargetFramerate());
    Time::setVSyncCount(Persistence::GetVSync());
    GCS::perfectOnlyMode = Persistence::GetPerfectsOnlyMode();
    // The 2D physics layer only answers point and ray queries; there is no
    // simulation to switch off.
}

void QorStartup::LoadCalibration() {
    CalibrationPresets::defaultPresets = CalibrationPreset::LoadDefaults();
    CalibrationPresets::UpdateCurrentAudioOutput();
}

void QorStartup::LoadLevelEventSprites() {
    GCS::levelEventIcons.clear();
    for (auto& [name, value] : EnumTraits<LevelEventType>::members)
        if (auto sprite = Resources::load<Sprite>("LevelEditor/LevelEvents/" + std::string(name)))
            GCS::levelEventIcons[int(value)] = sprite;
}

void QorStartup::ResetForTesting() {
    RemoveLogHook();
    if (ErrorCanvas* panel = errorCanvas_.get()) GameObject::destroyImmediate(panel->gameObject());
    errorCanvas_.reset();
    startup_ = false;
    runs_ = 0;
}

}  // namespace zt
