// The scene's tile look, as floors read it when they flash: the flash style,
// its colours and the sprite, colour and scale overrides. The effects layer
// drives these (colour schemes, tile flash events); a scene without a scrVfx
// gives its floors the default look.
#pragma once
#include <memory>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace zt {

enum class TileFlashStyle { Rando = 0, Christmas = 1, PureWhite = 2, OnlyTopWhite = 3, AlwaysOn = 4, AlwaysBlack = 5, RandomGlowSprites = 6 };
enum class TileOverrideStyle { RandomChoice = 0, Checkerboard = 1, JustFirstOne = 2 };

struct TileLook {
    TileFlashStyle tileFlashStyle = TileFlashStyle::Rando;
    std::vector<platform::Color> arrTileFlashColours{
        platform::Color::fromBytes(255, 255, 255), platform::Color::fromBytes(255, 214, 224),
        platform::Color::fromBytes(214, 236, 255), platform::Color::fromBytes(255, 244, 204)};
    bool overrideTileSprites = false;
    std::shared_ptr<platform::Sprite> unlitTile;
    std::vector<std::shared_ptr<platform::Sprite>> arrLitTiles;
    TileOverrideStyle tileOverrideStyle = TileOverrideStyle::RandomChoice;
    bool overrideGlowColours = false;
    platform::Color bottomGlowColour = platform::Color::white(), topGlowColour = platform::Color::white();
    bool overrideGlowSprites = false;
    std::vector<std::shared_ptr<platform::Sprite>> arrTopGlowSprites;
    bool overrideScale = false;
    float tileScale = 1, topGlowScale = 1, bottomGlowScale = 1;

    static const TileLook& defaults() {
        static const TileLook d;
        return d;
    }
};

class scrVfx : public QorBase, public TileLook {
public:
    static scrVfx* instance() { return SceneSingleton<scrVfx>::instance(); }
};

}  // namespace zt
