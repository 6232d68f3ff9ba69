/*
 * Registers the game's scenes by name and keeps the command-line values they can read. registerAll
 * hands the builders to the scene manager, while setSceneArguments replaces the whole stored list
 * that sceneArgument searches. The values must therefore be set before a builder asks for them.
 */
#include "scenes/scenes.h"

#include "foundation/gcs.h"
#include "menus/cls_scene.h"
#include "menus/phone_menu_scene.h"
#include "platform/core/scene.h"
#include "scenes/builtin_levels.h"
#include "scenes/editor_scene.h"

namespace zt::scenes {

void registerEngineTest();
void registerPathTest();
void registerRenderCheck();
void registerSpectrumCheck();
void registerSetPieceCheck();
void registerPresentation();
void registerSplash();
void registerLoading();
void registerCalibration();
void registerLevelPieces();

namespace {
std::vector<std::pair<std::string, std::string>>& args() {
    static std::vector<std::pair<std::string, std::string>> a;
    return a;
}
}  // namespace

void registerAll() {
    registerEngineTest();
    registerPathTest();
    registerRenderCheck();
    registerSpectrumCheck();
    registerSetPieceCheck();
    registerPresentation();
    registerEditorScene();
    registerSplash();
    registerLoading();
    registerCalibration();
    registerLevelPieces();
    registerBuiltinLevels();
    registerCustomLevelSelect();
    platform::SceneManager::registerScene(GCNS::sceneLevelSelectMobile, [](platform::Scene&) { buildPhoneMenuScene(); });
}

std::string firstScene() { return GCNS::sceneSplash; }

void setSceneArguments(std::vector<std::pair<std::string, std::string>> a) { args() = std::move(a); }

// The first pair with the key wins, and a missing key gives null. The pointer reaches into the
// stored list, so do not keep it past another setSceneArguments.
const std::string* sceneArgument(const std::string& key) {
    for (auto& [k, v] : args())
        if (k == key) return &v;
    return nullptr;
}

}  // namespace zt::scenes
