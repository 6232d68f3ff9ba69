// A small scene that shows the engine is alive: a camera and spinning sprites.
#include <cmath>

#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "foundation/qor_base.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// The first scene of a plain start runs the game's one-time start-up, as every
// scene that can come first does.
struct StartupOnWake : Component {
    void awake() override { QorBase::Startup(); }
};

struct Spin : Component {
    float degreesPerSecond = 90;
    void update() override { transform().rotateZ(degreesPerSecond * Time::deltaTime()); }
};

std::shared_ptr<Sprite> whiteSquare() {
    static std::shared_ptr<Sprite> s = Sprite::create(std::make_shared<Texture2D>(16, 16, Color::white()), 16);
    return s;
}

}  // namespace

void registerEngineTest() {
    SceneManager::registerScene("scnEngineTest", [](Scene&) {
        GameObject::create("Startup")->addComponent<StartupOnWake>();
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        auto* c = cam->addComponent<Camera>();
        c->setOrthographicSize(5);
        c->setBackgroundColor(Color::fromBytes(24, 28, 48));

        const Color colours[] = {Color::fromBytes(232, 76, 61), Color::fromBytes(52, 152, 219)};
        for (int i = 0; i < 2; ++i) {
            GameObject* g = GameObject::create(i == 0 ? "red" : "blue");
            g->transform().setPosition({i == 0 ? -2.0f : 2.0f, 0, 0});
            g->transform().setLocalScale({2, 2, 1});
            auto* r = g->addComponent<SpriteRenderer>();
            r->setSprite(whiteSquare());
            r->setColor(colours[i]);
            r->setSortingOrder(i);
            g->addComponent<Spin>()->degreesPerSecond = i == 0 ? 90.0f : -45.0f;
        }
    });
}

}  // namespace zt::scenes
