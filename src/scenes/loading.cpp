// "scnLoading": opens GCS::sceneToLoad beside itself. Two planets circle over
// a turning ring, with a caption, but only when the load takes more than a
// second; everything here is under the loader, so it all goes away with it.
#include "core/loading_scene.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// The name is looked up through Resources, and the order decides the overlap: the ring at 0 lies
// under the planets at 2.
SpriteRenderer* sprite(GameObject* go, const char* name, Color c, int order) {
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(name));
    r->setColor(c);
    r->setSortingOrder(order);
    return r;
}

}  // namespace

void registerLoading() {
    SceneManager::registerScene(GCNS::sceneLoading, [](Scene&) {
        GameObject* root = GameObject::create("Loader");
        auto* loader = root->addComponent<scrLoader>();

        GameObject* camObj = GameObject::create("Loading Camera", &root->transform());
        camObj->transform().setPosition({0, 0, -10});
        auto* cam = camObj->addComponent<Camera>();
        // Half the view's height, so ten units show from bottom to top around the origin.
        cam->setOrthographicSize(5);
        cam->setBackgroundColor(Color::black());

        GameObject* planets = GameObject::create("Planets", &root->transform());
        // The ring hangs under the same object as the planets, so moving or hiding that object
        // takes the ring with it.
        GameObject* ring = GameObject::create("Ring", &planets->transform());
        ring->transform().setLocalScale({3.2f, 3.2f, 1});
        sprite(ring, "loading_ring", Color(1, 1, 1, 0.35f), 0);
        GameObject* red = GameObject::create("Red", &planets->transform());
        red->transform().setLocalScale({0.5f, 0.5f, 1});
        sprite(red, "planet", Color::fromBytes(232, 76, 61), 2);
        GameObject* blue = GameObject::create("Blue", &planets->transform());
        blue->transform().setLocalScale({0.5f, 0.5f, 1});
        sprite(blue, "planet", Color::fromBytes(52, 152, 219), 2);
        // Only blue gets the orbit component. It takes red as its other planet, 1.2 units away, so
        // red must exist before this point.
        auto* orbit = blue->addComponent<scrLoadingPlanet>();
        orbit->otherplanet = red;
        orbit->radius = 1.2f;

        ui::Canvas* canvas = ui::controls::canvas("Loading Canvas");
        // The canvas is created without a parent and hung under the loader afterwards; left
        // outside, it would not go away with the rest.
        canvas->transform().setParent(&root->transform(), false);
        ui::Text* caption = ui::controls::label(&canvas->transform(), "Caption", "", 28, {600, 50});
        // Both anchors sit at the middle of the bottom edge, so the 80 below is counted up from
        // there whatever the window's size.
        caption->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
        caption->rectTransform()->setAnchoredPosition({0, 80});
        caption->setAlignment(TextAnchor::MiddleCenter);
        caption->setColor(Color::white());
        SetLocalizedFont(*caption);
        caption->setText(KvString::Get("loading.loading"));

        // The loader is handed the planets and the caption's canvas separately because they are
        // two branches under it: hiding one leaves the other showing.
        loader->planets = planets;
        loader->ring = ring;
        loader->canvas = canvas->gameObject();
    });
}

}  // namespace zt::scenes
