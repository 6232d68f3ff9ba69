// The floor icon and outline sprites, loaded once by name from the project's
// icon art. The play controller holds these in a scene; floors read them here.
#pragma once
#include <memory>

#include "platform/render/sprite.h"

namespace zt {

struct FloorSprites {
    using S = std::shared_ptr<platform::Sprite>;
    S sprPortal, sprIconRabbit, sprIconRabbitNew0, sprIconDoubleRabbit, sprIconSnail, sprIconSnailNew0,
        sprIconDoubleSnail, sprIconSwirlBlue, sprIconSwirlRed, sprIconSameSpeed, sprIconVfx, sprIconCheckpoint,
        sprIconCheckpointLit, sprOutlineRabbit, sprOutlineDoubleRabbit, sprOutlineSnail, sprOutlineDoubleSnail,
        sprOutlineSwirl, sprOutlineSameSpeed, sprOutlineVfx, sprOutlineCheckpoint;
    // Holds and multi-planet floors (no outlines).
    S sprIconHoldArrowShort, sprIconHoldArrowLong, sprIconHoldReleaseShort, sprIconHoldReleaseLong,
        sprIconMultiPlanetTwo, sprIconMultiPlanetThreeMore, sprIconMultiPlanetThreeLess;
    // The tint of an event's own icon on a floor (the event icons are white).
    static constexpr platform::Color vfxIconColor{0.75f, 0.55f, 1.0f, 1.0f};

    // Loaded on first use; a sprite that cannot be loaded stays empty.
    static const FloorSprites& get();
    // Loads them again (after the sprite loaders were installed).
    static void reload();
};

}  // namespace zt
