#include "scenes/scenes.h"

#include "foundation/gcs.h"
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
void registerSplash();
void registerLoading();
void registerCalibration();
void registerPlaceholders();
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
    registerEditorScene();
    registerSplash();
    registerLoading();
    registerCalibration();
    registerLevelPieces();
    registerBuiltinLevels();
    platform::SceneManager::registerScene(GCNS::sceneLevelSelectMobile, [](platform::Scene&) { buildPhoneMenuScene(); });
    // Stand-ins for destinations not built yet; a real scene of the same name replaces them.
    registerPlaceholders();
}

std::string firstScene() { return GCNS::sceneSplash; }

void setSceneArguments(std::vector<std::pair<std::string, std::string>> a) { args() = std::move(a); }

const std::string* sceneArgument(const std::string& key) {
    for (auto& [k, v] : args())
        if (k == key) return &v;
    return nullptr;
}

}  // namespace zt::scenes
