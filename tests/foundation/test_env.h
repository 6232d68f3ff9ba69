// A clean process state for foundation tests: a fresh data folder, empty save
// and preference stores, no presets, no registered controllers, and a record
// of what was logged.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "foundation/prefs_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs.h"

namespace zt::test {

inline std::string readBytes(const std::string& path) {
    std::string s;
    platform::readFile(path, s);
    return s;
}

// A text component as the interface toolkit will provide one.
struct FakeText : platform::Component, LocalizableText {
    std::string text;
    TextStyle s;
    // A test sets this flag to make the one fake answer as either kind of text component.
    bool mesh = false;
    bool isTextMesh() const override { return mesh; }
    void setText(const std::string& t) override { text = t; }
    TextStyle& style() override { return s; }
};

// The foundation on its own: no play controller, editor or phone menu above it.
inline void fillLaterLayersAsAbsent() {
    // Each hook gets a callable with a neutral answer, so code that asks a later layer reads an
    // empty text, false or a speed of 1.
    ControllerLink::levelName = [] { return std::string(); };
    ControllerLink::currentWorldString = [] { return std::string(); };
    ControllerLink::getDebugSpeed = [] { return 1.0f; };
    ControllerLink::setDebugSpeed = [](float) {};
    ControllerLink::pauseMenuShown = [] { return false; };
    ControllerLink::exists = [] { return false; };
    ControllerLink::isGameWorld = [] { return false; };
    ControllerLink::setVolume = [](int) {};
    ControllerLink::setVisualOffset = [](int) {};
    SceneLink::editorExists = [] { return false; };
    SceneLink::phoneMenuExists = [] { return false; };
    SceneLink::editorLevelCaption = [] { return std::string(); };
    LevelLink::customLevelPath = [] { return std::string(); };
    // This one answers with no value at all, which a caller can tell apart from a caption that is
    // present but empty.
    LevelLink::captionFromLevelText = [](const std::string&) { return std::optional<std::string>(); };
    // Without the level files the schema fills no registry.
    LevelLink::readEventSchema = [](const std::string&) {};
}

struct FoundationEnv : ::testing::Test {
    std::filesystem::path dir;
    std::vector<platform::LogEntry> logged;
    int hook = 0;

    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // programs running side by side.
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zt-foundation-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        // Process ids come round again, so a folder left by a run that never reached TearDown may
        // already bear this name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::Paths::setDataDir(dir.string());
        platform::Prefs::reload();
        platform::Prefs::deleteAll();
        PrefsJson::ResetDict();
        CalibrationPresets::userPresets.clear();
        CalibrationPresets::defaultPresets.clear();
        CalibrationPresets::currentPreset = {};
        CalibrationPresets::outputSource = [] { return AudioOutput{}; };
        fillLaterLayersAsAbsent();
        KvString::Reset();
        GCS::d_booth = false;
        GCS::maxLevel = 0;
        platform::Log::setQuiet(true);
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed; TearDown removes it first.
        hook = platform::Log::addHook([this](const platform::LogEntry& e) { logged.push_back(e); });
    }

    void TearDown() override {
        platform::Log::removeHook(hook);
        platform::Log::setQuiet(false);
        platform::Engine::reset();
        std::filesystem::remove_all(dir);
        platform::Paths::setDataDir("");
        platform::Prefs::reload();
    }

    std::string savePath() const { return (dir / "data.sav").string(); }

    int count(platform::LogType t) const {
        int c = 0;
        for (auto& e : logged) c += e.type == t;
        return c;
    }
    bool loggedContaining(const std::string& part) const {
        for (auto& e : logged)
            if (e.message.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace zt::test
