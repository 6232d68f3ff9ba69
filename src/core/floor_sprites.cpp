/*
 * Keeps one shared set of floor icon and outline sprites. The first call to get or reload fills
 * the set by name through Resources, and later calls to get return the same object without loading
 * again.
 */
#include "core/floor_sprites.h"

#include "platform/core/resources.h"

namespace zt {

namespace {
FloorSprites load() {
    FloorSprites s;
    // The names passed here are the resource names, and they match the field names one for one; a
    // renamed field still needs the old string unless the art is renamed too.
    auto l = [](const char* n) { return platform::Resources::load<platform::Sprite>(n); };
    s.sprPortal = l("sprPortal");
    s.sprIconRabbit = l("sprIconRabbit");
    s.sprIconRabbitNew0 = l("sprIconRabbitNew0");
    s.sprIconDoubleRabbit = l("sprIconDoubleRabbit");
    s.sprIconSnail = l("sprIconSnail");
    s.sprIconSnailNew0 = l("sprIconSnailNew0");
    s.sprIconDoubleSnail = l("sprIconDoubleSnail");
    s.sprIconSwirlBlue = l("sprIconSwirlBlue");
    s.sprIconSwirlRed = l("sprIconSwirlRed");
    s.sprIconSameSpeed = l("sprIconSameSpeed");
    s.sprIconVfx = l("sprIconVfx");
    s.sprIconCheckpoint = l("sprIconCheckpoint");
    s.sprIconCheckpointLit = l("sprIconCheckpointLit");
    s.sprOutlineRabbit = l("sprOutlineRabbit");
    s.sprOutlineDoubleRabbit = l("sprOutlineDoubleRabbit");
    s.sprOutlineSnail = l("sprOutlineSnail");
    s.sprOutlineDoubleSnail = l("sprOutlineDoubleSnail");
    s.sprOutlineSwirl = l("sprOutlineSwirl");
    s.sprOutlineSameSpeed = l("sprOutlineSameSpeed");
    s.sprOutlineVfx = l("sprOutlineVfx");
    s.sprOutlineCheckpoint = l("sprOutlineCheckpoint");
    s.sprIconHoldArrowShort = l("sprIconHoldArrowShort");
    s.sprIconHoldArrowLong = l("sprIconHoldArrowLong");
    s.sprIconHoldReleaseShort = l("sprIconHoldReleaseShort");
    s.sprIconHoldReleaseLong = l("sprIconHoldReleaseLong");
    s.sprIconMultiPlanetTwo = l("sprIconMultiPlanetTwo");
    s.sprIconMultiPlanetThreeMore = l("sprIconMultiPlanetThreeMore");
    s.sprIconMultiPlanetThreeLess = l("sprIconMultiPlanetThreeLess");
    return s;
}

FloorSprites& cache() {
    static FloorSprites s = load();
    return s;
}
}  // namespace

const FloorSprites& FloorSprites::get() { return cache(); }

// Assigns into the existing object, so a reference obtained earlier from get sees the new sprites.
// A shared_ptr copied out of it before keeps holding the old sprite.
void FloorSprites::reload() { cache() = load(); }

}  // namespace zt
