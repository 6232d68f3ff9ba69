/*
 * Joins the foundation's static slots to the live play objects: small functions are stored there,
 * and code below the core reads or sets controller and conductor values through them. A lambda
 * that needs an instance looks it up when called, so installing needs no scene and the slots
 * outlast scene changes. The loading, restart and store page hooks are filled the same way, and
 * the templates are registered last.
 */
#include "core/core_setup.h"

#include "core/loading_scene.h"
#include "core/play_setup.h"
#include "core/portal_travel.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/vx_manager.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/desktop/opener.h"

namespace zt {

using namespace platform;

void installCore() {
    ControllerLink::levelName = [] {
        // With no controller alive the name reads as empty, so a caller needs no check of its own.
        scrController* c = scrController::instance();
        return c ? c->levelName : std::string();
    };
    ControllerLink::currentWorldString = [] { return scrController::currentWorldString; };
    ControllerLink::getDebugSpeed = [] { return scrController::d_speed; };
    ControllerLink::setDebugSpeed = [](float s) { scrController::d_speed = s; };
    ControllerLink::exists = [] { return scrController::instance() != nullptr; };
    ControllerLink::isGameWorld = [] { return scrController::isGameWorld(); };
    ControllerLink::setVolume = [](int v) { scrController::volume = v; };
    ControllerLink::setVisualOffset = [](int ms) { scrConductor::visualOffset = ms; };
    // The presentation overlay's own font, else the constants asset's Latin one.
    KvString::presentationFont = [] {
        VxManager* v = VxManager::instance();
        return v && !v->font.empty() ? v->font : KvConstants::data().latinFont;
    };

    scrLoader::startLoad = scrLoader::DefaultLoad;
    scrController::restartHook = [](const std::string& level) { SceneManager::loadScene(level); };
    PortalTravel::openStorePage = [](const std::string& url) {
        if (auto r = desktop::openUrl(url); !r) Log::warning("travel: could not open the store page: " + r.error);
    };

    // A "Floor" template that is already registered is kept, so a second call does not replace it.
    if (!Templates::has("Floor"))
        Templates::registerTemplate("Floor", [](Transform* parent) { return scrFloor::MakeTemplateObject(parent); });
    registerPlayTemplates();
}

}  // namespace zt
