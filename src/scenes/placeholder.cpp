// A small stand-in for the destinations that are not built yet (the phone
// menu, calibration and the level select): it says
// so and lets the player go on. The one standing in for the level select
// shows the game's name and starts the first example level on a press; the
// others go on to the level select.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/interface_builder.h"
#include "core/portal_travel.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "foundation/startup.h"
#include "menus/debug_panel.h"
#include "menus/notification_bar.h"
#include "menus/rating_prompt.h"
#include "menus/text_components.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "scenes/editor_scene.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// The main file of the first folder, by name, under assets/levels that has one.
std::string firstExampleLevel() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::path(Paths::assetsDir()) / "levels";
    std::vector<fs::path> dirs;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) dirs.push_back(it->path());
    std::sort(dirs.begin(), dirs.end());
    for (const fs::path& d : dirs)
        if (fs::is_regular_file(d / "main.qorvan", ec)) return (d / "main.qorvan").string();
    return {};
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    if (size_t p = s.find(from); p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

class scnPlaceholder : public QorBase {
public:
    std::string scene;
    bool standsForLevelSelect = false;
    Handle<ui::Text> title, message, prompt;
    Handle<GameObject> canvas;

    void awake() override { Startup(); }

    void start() override {
        auto fill = [](const Handle<ui::Text>& h, const std::string& s) {
            if (ui::Text* t = h.get()) {
                SetLocalizedFont(*t);
                t->setText(s);
            }
        };
        fill(title, KvString::Get("splash.title"));
        fill(message, standsForLevelSelect ? std::string()
                                           : replaced(KvString::Get("placeholder.notBuilt"), "[scene]", scene));
        fill(prompt, KvString::Get(standsForLevelSelect ? "placeholder.pressToPlay" : "placeholder.pressToContinue"));
        if (standsForLevelSelect) {
            // As the phone menu at its first start: from here on errors stay in the log.
            QorStartup::RemoveLogHook();
            addCalibrationNotification(canvas.get());
            // Quick taps on the title switch the debug mode, and its panel, on.
            if (ui::Text* t = title.get()) addDebugPanel(canvas.get(), t->gameObject());
            // Back from a world's level, the player may be asked for a rating.
            RatingPrompt* rating = addRatingPrompt(canvas.get());
            if (rating && !GCS::worldEntrance.empty()) rating->PerformRatingCheck();
        }
    }

    void update() override {
        if (used_ || !KvInput::anyPlayerPress() || ControllerLink::pauseMenuShown()) return;
        if (RatingPrompt* r = RatingPrompt::instance(); r && r->ratingPromptCanvas && r->ratingPromptCanvas->activeSelf())
            return;
        // A click on a control (the notification bar) is that control's.
        if (Input::getMouseButtonDown(0))
            if (ui::EventSystem* es = ui::EventSystem::current(); es && es->isPointerOverGameObject()) return;
        scrUIController* ui = scrUIController::instance();
        if (ui && ui->isWipingToBlack()) return;
        if (!standsForLevelSelect) {
            used_ = true;
            GCS::sceneToLoad = GCNS::sceneLevelSelect;
            PortalTravel::StartLoadingScene(WipeDirection::StartsFromRight);
            return;
        }
        const std::string level = firstExampleLevel();
        if (level.empty()) {
            Log::warning(scene + ": there is no example level under assets/levels to play");
            return;
        }
        // The level is started the way a custom level is: checked, handed to
        // the play-and-edit scene in standalone mode, then through the wipe.
        std::string why;
        if (!openLevelFile(level, why)) {
            Log::warning(scene + ": cannot play the example level: " + why);
            return;
        }
        used_ = true;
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

void registerOne(const std::string& name, bool levelSelect) {
    if (name.empty() || SceneManager::hasScene(name)) return;
    SceneManager::registerScene(name, [name, levelSelect](Scene&) {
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
        p->standsForLevelSelect = levelSelect;
        p->title = line(&c->transform(), "Title", 90, 72);
        p->message = line(&c->transform(), "Message", -10, 26);
        p->prompt = line(&c->transform(), "Prompt", -120, 32);
        p->canvas = c->gameObject();
        if (levelSelect) {
            // The version in a corner (a tap shows the build date), and the debug state.
            ui::Button* v = ui::controls::button(&c->transform(), "Version", "", {220, 28});
            auto* vrt = v->rectTransform();
            vrt->setAnchors({1, 0}, {1, 0});
            vrt->setPivot({1, 0});
            vrt->setAnchoredPosition({-12, 10});
            v->gameObject()->getComponent<ui::Image>()->setColor(Color{0, 0, 0, 0});
            ui::Text* vt = v->gameObject()->getComponentInChildren<ui::Text>(true);
            vt->setColor(Color{1, 1, 1, 0.6f});
            vt->setFontSize(16);
            vt->setAlignment(TextAnchor::LowerRight);
            auto* version = vt->gameObject()->addComponent<scrVersionText>();
            v->onClick.addListener([version] { version->UpdatePage(); });
            ui::Text* debug = line(&c->transform(), "DebugState", -300, 20);
            debug->gameObject()->addComponent<scrShowIfDebug>();
        }
        BuildInLevelInterface({.hud = false});
    });
}

}  // namespace

void registerPlaceholders() {
    registerOne(GCNS::sceneLevelSelect, true);
    registerOne(GCNS::sceneLevelSelectMobile, true);
    registerOne(GCNS::sceneCalibration, false);
}

}  // namespace zt::scenes
