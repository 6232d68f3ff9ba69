// A fixed picture for checking the renderer end to end: sprites sorted by layer
// and order, a camera turned 90 degrees, world text, and a grayscale image pass.
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

struct GrayscalePass : Component {
    std::shared_ptr<Material> material = Material::create("Hidden/Grayscale");
    bool onRenderImage(RenderTexture* src, RenderTexture* dst) override {
        Graphics::blit(src, dst, material.get());
        return true;
    }
};

// A 2x1 box of one colour.
void box(const char* name, Color c, Vec3 pos, int order, const char* layer = "Default") {
    static auto tex = std::make_shared<Texture2D>(16, 8, Color::white());
    static auto sprite = Sprite::create(tex, 8);
    GameObject* g = GameObject::create(name);
    g->transform().setPosition(pos);
    auto* r = g->addComponent<SpriteRenderer>();
    r->setSprite(sprite);
    r->setColor(c);
    r->setSortingOrder(order);
    r->setSortingLayerName(layer);
}

}  // namespace

void registerRenderCheck() {
    SceneManager::registerScene("scnRenderCheck", [](Scene&) {
        // Created first, drawn last: order 1 is above order 0.
        box("red", {1, 0, 0, 0.5f}, {0.5f, 0.5f, 0}, 1);
        box("blue", {0, 0, 1, 1}, {-0.5f, 0, 0}, 0);
        // Highest order but on the background layer: under both.
        box("yellow", {1, 1, 0, 1}, {0, -0.4f, 0}, 100, "Bg");
        GameObject::find("yellow")->transform().setLocalScale({1.5f, 2.5f, 1});

        GameObject* label = GameObject::create("label");
        label->transform().setPosition({0, 2.8f, 0});
        auto* text = label->addComponent<TextMesh>();
        text->setText("Zentorra");
        text->setAnchor(TextAnchor::MiddleCenter);
        text->setCharacterSize(0.1f);
        text->setFontSize(40);
        text->setColor(Color::white());

        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        cam->transform().setEulerAngles({0, 0, 90});
        auto* c = cam->addComponent<Camera>();
        c->setOrthographicSize(2.25f);
        c->setBackgroundColor({0.2f, 0.6f, 0.2f, 1});
        cam->addComponent<GrayscalePass>();
    });
}

}  // namespace zt::scenes
