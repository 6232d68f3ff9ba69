// The level player: a level file read from disk, its path built, the song
// clock set up and the first frames played, as when a player opens a level.
#include <filesystem>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "fuzz_support.h"
#include "level_schema.h"
#include "levels/custom_level.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "scenes/install_game.h"

using namespace zt;
namespace fs = std::filesystem;

namespace {
// Plays each input as a level in a fresh scene. Initialisation runs once and registers the scene;
// each input is then written to disk, the scene is loaded, and an accepted level runs for ten
// frames. Loading the scene sets player, which is valid only until Engine::reset at the end of
// that input.
CustomLevel* player = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Comes first because it points the data folder into the scratch folder before the game is
    // installed.
    fuzz::scratch();
    fuzz::loadLevelSchema();
    platform::AudioEngine::init({platform::AudioDeviceKind::Null, 48000, 480});
    platform::AudioEngine::followFrameLoop(false);
    installGame();
    platform::SceneManager::registerScene("fuzzLevelPlay", [](platform::Scene&) {
        auto* go = platform::GameObject::create("Conductor");
        go->addComponent<platform::AudioSource>();
        go->addComponent<scrConductor>();
        platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
        platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
        player = platform::GameObject::create("CustomLevel")->addComponent<CustomLevel>();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same path is used again, so each input replaces the last one.
    const fs::path file = fuzz::scratch() / "level" / "main.qorvan";
    fs::create_directories(file.parent_path());
    platform::writeFileAtomic(file.string(), fuzz::input(data, size));
    platform::SceneManager::loadSceneNow("fuzzLevelPlay");
    if (player->LoadAndPlayLevel(file.string()))
        for (int i = 0; i < 10; ++i) platform::Engine::step(1.0f / 60);
    // Runs for refused levels too, so the next input does not start with this one's objects.
    platform::Engine::reset();
    return 0;
}
