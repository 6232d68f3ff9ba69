// A small stand-in for the destinations that are not built yet (the
// custom-level select): it says so and lets the player go on to the level
// select.
#include <string>

#include "core/interface_builder.h"
#include "core/portal_travel.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_input.h"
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

// Swaps the first match only; later ones stay, and text without a match comes back unchanged. With
// "[scene]" to "x", "a [scene] b" becomes "a x b".
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    if (size_t p = s.find(from); p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// registerOne fills the scene name and the three texts, start() writes the words into them, and
// update() waits for one press. The fields must be set before start() reads them.
class scnPlaceholder : public QorBase {
public:
    std::string scene;
    Handle<ui::Text> title, message, prompt;

    void awake() override { Startup(); }

    void start() override {
        auto fill = [](const Handle<ui::Text>& h, const std::string& s) {
            // A text that is unset or already gone is skipped, so the others are still filled.
            if (ui::Text* t = h.get()) {
                SetLocalizedFont(*t);
                t->setText(s);
            }
        };
        fill(title, KvString::Get("splash.title"));
        fill(message, replaced(KvString::Get("placeholder.notBuilt"), "[scene]", scene));
        fill(prompt, KvString::Get("placeholder.pressToContinue"));
    }

    void update() override {
        // used_ lets one press through: update() keeps running while the wipe plays, and a second
        // press would start the loading again.
        if (used_ || !KvInput::anyPlayerPress()) return;
        scrUIController* ui = scrUIController::instance();
        // A press during a wipe to black is dropped, not kept for later. used_ is still false
        // here, so the next press works.
        if (ui && ui->isWipingToBlack()) return;
        used_ = true;
        // The loading scene opens whatever sceneToLoad names, so it is set before the loading
        // starts.
        GCS::sceneToLoad = GCNS::sceneLevelSelect;
        PortalTravel::StartLoadingScene(WipeDirection::StartsFromRight);
    }

private:
    bool used_ = false;
};

ui::Text* line(Transform* parent, const char* name, float y, int size) {
    ui::Text* t = ui::controls::label(parent, name, "", size, {1200, float(size) * 2});
    t->rectTransform()->setAnchoredPosition({0, y});
    t->setAlignment(TextAnchor::MiddleCenter);
    t->setColor(Color::white());
    return t;
}

void registerOne(const std::string& name) {
    // A name that is already registered keeps its scene, so a placeholder never replaces one
    // registered earlier.
    if (name.empty() || SceneManager::hasScene(name)) return;
    // The name is captured by copy because the builder runs later, when the caller's string may be
    // gone.
    SceneManager::registerScene(name, [name](Scene&) {
        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({0, 0, -10});
        camObj->addComponent<Camera>()->setBackgroundColor(Color::fromBytes(20, 24, 44));

        ui::Canvas* c = ui::controls::canvas("Placeholder Canvas");
        auto* s = c->gameObject()->getComponent<ui::CanvasScaler>();
        s->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
        s->setReferenceResolution({1280, 720});
        s->setMatchWidthOrHeight(0.5f);
        auto* p = GameObject::create("Placeholder")->addComponent<scnPlaceholder>();
        p->scene = name;
        p->title = line(&c->transform(), "Title", 90, 72);
        p->message = line(&c->transform(), "Message", -10, 26);
        p->prompt = line(&c->transform(), "Prompt", -120, 32);
        BuildInLevelInterface({.hud = false});
    });
}

}  // namespace

void registerPlaceholders() {
    registerOne(GCNS::sceneCustomLevelSelect);
}

}  // namespace zt::scenes
