/*
 * Runs the layer installers one after another, the scene layer last, then counts the service slots
 * left empty in builds without NDEBUG.
 */
#include "scenes/install_game.h"

#include "core/core_setup.h"
#include "effects/effects_setup.h"
#include "editor/editor_setup.h"
#include "foundation/foundation_setup.h"
#include "foundation/later_layers.h"
#include "levels/custom_level.h"
#include "levels/levels_setup.h"
#include "menus/menus_setup.h"
#include "menus/phone_menu.h"
#include "platform/core/log.h"
#include "scenes/editor_scene.h"
#include "scenes/scenes.h"

namespace zt {

void installScenes() {
    // Asked afresh on each call, so the answer follows the menu's coming and going.
    SceneLink::phoneMenuExists = [] { return Registered<scnMobileMenu>::exists(); };
    scenes::registerAll();
}

void installGame() {
    installFoundation();
    installCore();
    installEffects();
    installLevels();
    installMenus();
    installEditor();
    installScenes();
#ifndef NDEBUG
    // Stays after the last installer, or slots still to be filled would count as unfilled.
    platform::Log::info("services: " + std::to_string(Services::all().size()) + " slots, " +
                        std::to_string(Services::reportUnfilled()) + " unfilled");
#endif
}

}  // namespace zt
