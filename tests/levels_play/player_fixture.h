// A headless play-and-edit scene without the play controller: a song clock
// with its song source, a path maker, the effect timeline and the custom-level
// player, on the null audio device. Levels are written as files in a scratch
// folder and read back through the player, as a level from disk would be.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "levels/custom_level.h"
#include "levels/levels_env.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"
#include "support/headless_game.h"

namespace zt::test {

inline void ResetCustomLevelState() {
    GCS::customLevelPaths.clear();
    GCS::customLevelIndex = 0;
    GCS::standaloneLevelMode = false;
    GCS::speedTrialMode = false;
    GCS::currentSpeedRun = 1.0f;
    GCS::nextSpeedRun = 1.0f;
    GCS::setCheckpointNum(0);
}

struct PlayerTest : ::testing::Test {
    static constexpr int kRate = 48000;
    HeadlessGame game;
    std::filesystem::path dir;
    std::vector<std::string> messages;  // errors and warnings
    CustomLevel* player = nullptr;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;

    static void SetUpTestSuite() { LoadGameSchema(); }

    void SetUp() override {
        ResetCustomLevelState();
        game.start({.area = "levels-play", .rate = kRate, .dataSubdir = "data",
                    .onLog = [this](const platform::LogEntry& e) {
                        if (e.type == platform::LogType::Error || e.type == platform::LogType::Warning)
                            messages.push_back(e.message);
                    }});
        dir = game.dir;
    }
    void TearDown() override {
        game.stop();
        ResetCustomLevelState();
    }

    void build() {
        platform::SceneManager::registerScene("levelsPlayTest", [this](platform::Scene&) {
            auto* go = platform::GameObject::create("Conductor");
            go->addComponent<platform::AudioSource>();
            cond = go->addComponent<scrConductor>();
            lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
            platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
            player = platform::GameObject::create("CustomLevel")->addComponent<CustomLevel>();
        });
        platform::SceneManager::loadSceneNow("levelsPlayTest");
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir / name).parent_path());
        EXPECT_TRUE(platform::writeFileAtomic(file(name), text));
        return file(name);
    }

    // A level file: the path, a few song settings and the given action lines.
    static std::string LevelText(const std::string& path, const std::vector<std::string>& actions,
                                 const std::string& extraSettings = "") {
        std::string s = "{\n\t\"pathData\": \"" + path + "\",\n\t\"settings\":\n\t{\n\t\t\"version\": 2,\n";
        s += extraSettings.empty() ? "\t\t\"bpm\": 100, \"offset\": 0, \"pitch\": 100, \"songFilename\": \"\"\n"
                                   : extraSettings + "\n";
        s += "\t},\n\t\"actions\":\n\t[\n";
        for (size_t i = 0; i < actions.size(); ++i) s += "\t\t" + actions[i] + (i + 1 < actions.size() ? ",\n" : "\n");
        s += "\t]\n}\n";
        return s;
    }

    scrFloor& floor(int i) const { return *lm->listFloors.at(size_t(i)); }
};

}  // namespace zt::test
