// "scnSplash", the first scene: the game's name on a dark screen while start-up
// runs, then on through a wipe and the loading scene to wherever the splash
// decides (calibration the first time, else the level select).
#include "core/interface_builder.h"
#include "core/scr_ui_controller.h"
#include "core/splash.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// Fills a text from its key once start-up has loaded the table.
struct SplashTitle : Component {
    Handle<ui::Text> text;
    std::string key;
    void start() override {
        if (ui::Text* t = text.get()) {
            SetLocalizedFont(*t);
            t->setText(KvString::Get(key));
        }
    }
};

}  // namespace

void registerSplash() {
    SceneManager::registerScene(GCNS::sceneSplash, [](Scene&) {
        // Start-up runs before anything else wakes in the first scene.
        GameObject::create("Splash")->addComponent<scnSplash>();
        // Rich presence from the first scene on; it survives every later load.
        GameObject::create("DiscordController")->addComponent<DiscordController>();

        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({0, 0, -10});
        auto* cam = camObj->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(16, 18, 32));

        ui::Canvas* c = ui::controls::canvas("Splash Canvas");
        ui::Text* title = ui::controls::label(&c->transform(), "Title", "", 72, {1000, 120});
        title->setAlignment(TextAnchor::MiddleCenter);
        title->setColor(Color::white());
        auto* fill = title->gameObject()->addComponent<SplashTitle>();
        fill->text = title;
        fill->key = "splash.title";

        InterfaceOptions o;
        o.hud = false;
        BuildInLevelInterface(o);
    });
}

}  // namespace zt::scenes
