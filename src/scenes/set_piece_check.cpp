// "scnSetPieceCheck": the set pieces' looks without a level around them, for
// one to see and test: a ring of butterflies, a double diamond burst with its
// ring and heart, and a sprite flashing out, all started a moment after the
// scene opens.
#include "effects/ffx_sprite_effects.h"
#include "effects/set_pieces.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

// The scene's builder fills the list, and start() then sets off the listed pieces together after
// one delay. A piece left out of the list is not started from here.
struct SetPieceStarter : Component {
    std::vector<Handle<ffxBase>> pieces;
    void start() override {
        // The delayed call holds its own copy of the handles, so it does not depend on this
        // component still being there 0.2 seconds later. A piece gone by then is skipped.
        auto list = pieces;
        tween::delayedCall(0.2f, [list] {
            for (const auto& h : list)
                if (ffxBase* e = h.get()) e->doEffect();
        });
    }
};

}  // namespace

void registerSetPieceCheck() {
    SceneManager::registerScene("scnSetPieceCheck", [](Scene&) {
        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(24, 28, 52));
        // Shows y from -5 to 5, which leaves room for the lamp at 3 and the other two at -1 and 0.
        cam->setOrthographicSize(5);
        camObj->transform().setPosition({0, 0, -10});

        auto* starter = GameObject::create("Starter")->addComponent<SetPieceStarter>();
        GameObject* left = GameObject::create("Butterflies");
        left->transform().setPosition({-4.5f, -1, 0});
        auto* flies = left->addComponent<ffxButterflyCircle>();
        flies->butterflyCount = 10;
        flies->randomColor = true;
        starter->pieces.emplace_back(flies);

        GameObject* right = GameObject::create("Diamonds");
        right->transform().setPosition({4, 0, 0});
        right->transform().setEulerAngles({0, 0, 15});
        auto* d = right->addComponent<ffxPADiamond>();
        // One assignment turns on all three options, so this single piece shows the double burst,
        // the ring and the heart.
        d->doubleDiamond = d->circle = d->heart = true;
        starter->pieces.emplace_back(d);

        GameObject* lamp = GameObject::create("Lamp");
        lamp->transform().setPosition({0, 3, 0});
        lamp->transform().setLocalScale({2, 2, 1});
        auto* r = lamp->addComponent<SpriteRenderer>();
        r->setSprite(Resources::load<Sprite>("white_circle"));
        // The last value is an alpha of 0, so the lamp cannot be seen until its flash begins.
        r->setColor(Color::fromBytes(255, 210, 90, 0));
        auto* flash = lamp->addComponent<ffxFlashSprite>();
        // The effect is told which object to fade, here the lamp that carries it.
        flash->objFade = lamp;
        flash->time = 2;
        starter->pieces.emplace_back(flash);
    });
}

}  // namespace zt::scenes
