#include "effects/boss_background.h"

#include <memory>

#include "core/scr_controller.h"
#include "effects/ambient_animators.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace zt {

using namespace platform;

namespace {

// Far behind the floors (which stand at z 0), drawn before everything else.
constexpr float kDepth = 60;
constexpr int kOrder = -30000;

SpriteRenderer* piece(Transform* parent, const char* name, const char* sprite, Vec3 at, float scale, Color tint,
                      int order) {
    GameObject* go = GameObject::create(name, parent);
    go->transform().setLocalPosition(at);
    go->transform().setLocalScale({scale, scale, 1});
    auto* r = go->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(sprite));
    r->setColor(tint);
    r->setSortingOrder(order);
    return r;
}

// The still stand-in: a dusk gradient with a pale disc, drawn here in pixels
// (one pixel a unit; the controller scales it to the screen).
std::shared_ptr<Sprite> lofiPicture() {
    constexpr int w = 320, h = 180;
    auto t = std::make_shared<Texture2D>(w, h);
    const Color top = Color::fromBytes(40, 18, 60), bottom = Color::fromBytes(150, 60, 70);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = lerp(bottom, top, float(y) / (h - 1));
            const float dx = float(x - w / 2) / h, dy = float(y - h * 0.55f) / h;
            const float d = dx * dx + dy * dy;
            if (d < 0.04f) c = lerp(c, Color::fromBytes(250, 210, 170), 0.8f * (1 - d / 0.04f));
            t->setPixel(x, y, c);
        }
    t->apply();
    auto s = Sprite::create(t, 1);
    s->setName("bossLofi");
    return s;
}

}  // namespace

void BuildBossBackground(Camera& camera, scrController& controller) {
    Transform* cam = &camera.transform();
    // Made hidden, so its lanterns take their look when the controller shows them.
    GameObject* bg = GameObject::create("BG", cam);
    bg->setActive(false);
    bg->transform().setLocalPosition({0, 0, kDepth});
    Transform* root = &bg->transform();
    piece(root, "Glow", "planet_glow", {0, -2.5f, 0}, 16, Color::fromBytes(255, 150, 120, 110), kOrder);
    const float ringScale[] = {1.6f, 2.5f, 3.6f};
    const float ringSpeed[] = {12, -7, 4};
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer* r = piece(root, "Ring", "set_ring", {0, -2.5f, 0}, ringScale[i],
                                  Color::fromBytes(255, 200, 160, uint8_t(80 - 20 * i)), kOrder + 1 + i);
        r->gameObject()->addComponent<scrRotate>()->degreesPerSecond = ringSpeed[i];
    }
    // Lanterns hang from the top edge and swing on the song.
    const float xs[] = {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f};
    for (int i = 0; i < 6; ++i) {
        const bool big = i == 1 || i == 4;
        SpriteRenderer* r = piece(root, "Lantern", big ? "sprite_lanterns_2" : "sprite_lanterns_1",
                                  {xs[i], big ? 3.2f : 3.8f, 0}, big ? 1.6f : 1.3f, Color::white(), kOrder + 10);
        r->gameObject()->addComponent<scrLanternShake>();
    }

    GameObject* lofi = GameObject::create("BG Lofi", cam);
    lofi->transform().setLocalPosition({0, 0, kDepth});
    auto* r = lofi->addComponent<SpriteRenderer>();
    r->setSprite(lofiPicture());
    r->setSortingOrder(kOrder);
    lofi->setActive(false);
    controller.background = bg;
    controller.lofiBackground = r;
}

}  // namespace zt
