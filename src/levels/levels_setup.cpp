/*
 * Connects lower layers to the level code by storing lambdas in their static slots. The lambdas
 * capture nothing and ask for CustomLevel::instance() at each call, so installing needs no player
 * to exist yet. Without one, path and hash are empty strings, loading is false and both
 * backgrounds are null.
 */
#include "levels/levels_setup.h"

#include <stdexcept>

#include "core/ffx_base.h"
#include "core/scr_controller.h"
#include "effects/camera_filters.h"
#include "foundation/later_layers.h"
#include "levels/custom_level.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace zt {

using namespace platform;

void installLevels() {
    LevelLink::readEventSchema = [](const std::string& text) {
        std::string error;
        // Fills both GCS records; a false return becomes an exception that carries the parser's
        // message.
        if (!ParseLevelEventsInfo(text, GCS::levelEventsInfo, GCS::settingsInfo, &error))
            throw std::runtime_error(error);
    };
    LevelLink::captionFromLevelText = [](const std::string& text) -> std::optional<std::string> {
        // The caption comes from a temporary level, not from the player's levelData. Text that
        // fails to load gives nullopt.
        LevelData level;
        level.Setup();
        if (!level.LoadFromText(text)) return std::nullopt;
        return level.fullCaptionTagged();
    };
    LevelLink::customLevelPath = [] {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->levelPath : std::string();
    };
    scrController::customLevelLoading = [] {
        CustomLevel* c = CustomLevel::instance();
        return c && c->isLoading;
    };
    scrController::customLevelHash = [] {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->levelData.Hash() : std::string();
    };
    scrVfxPlus::videoBackground = []() -> platform::GameObject* {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->videoBG.get() : nullptr;
    };
    scrVfxPlus::editorBackground = []() -> platform::GameObject* {
        CustomLevel* c = CustomLevel::instance();
        return c ? c->editorBG.get() : nullptr;
    };
    scrController::setCameraFilter = [](Filter f, bool on) {
        // A filter without a component is skipped.
        if (CameraFilter* c = filterToComp().get(f)) c->setEnabled(on);
    };
    // In a scene with a custom-level player a retry resets that level in place.
    scrController::restartHook = [](const std::string& level) {
        // The level argument matters only without a custom-level player.
        if (CustomLevel* c = CustomLevel::instance()) c->ResetCustomLevel();
        else SceneManager::loadScene(level);
    };
}

}  // namespace zt
