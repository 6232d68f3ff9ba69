/*
 * Builds a drawable object in one call: it creates, places and scales the object, gives it a
 * renderer with the loaded sprite, colour and sorting order, and returns it so callers can add
 * further components.
 */
#include "scenes/sprite_object.h"

#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_renderer.h"

namespace zt::scenes {

using namespace zt::platform;

GameObject* makeSpriteObject(const char* name, const char* sprite, Color colour, Vec3 position, Vec3 scale,
                             int sortingOrder) {
    GameObject* g = GameObject::create(name);
    g->transform().setPosition(position);
    g->transform().setLocalScale(scale);
    auto* r = g->addComponent<SpriteRenderer>();
    r->setSprite(Resources::load<Sprite>(sprite));
    r->setColor(colour);
    r->setSortingOrder(sortingOrder);
    return g;
}

}  // namespace zt::scenes
