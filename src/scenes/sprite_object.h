// A plain sprite object placed in world space, as the check scenes and the
// built-in levels' scenery make them.
#pragma once
#include "platform/core/math.h"

namespace zt::platform { class GameObject; }

namespace zt::scenes {

platform::GameObject* makeSpriteObject(const char* name, const char* sprite, platform::Color colour,
                                       platform::Vec3 position, platform::Vec3 scale, int sortingOrder);

}  // namespace zt::scenes
