// The scene's look: its colour scheme and the tile look floors read when they
// flash (the flash style, its colours and the sprite, colour and scale
// overrides). A scene without a scrVfx gives its floors the default look.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/kv_constants.h"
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
    static scrVfx* instance() { return Registered<scrVfx>::get(); }

    // Scene content; in the low-fidelity build each world takes its own from
    // the constants asset when the scene starts.
    ColourScheme currentColourScheme{platform::Color{0.09f, 0.1f, 0.17f, 1}, platform::Color::white(),
                                     platform::Color{1, 1, 1, 0.2f}, platform::Color::white(),
                                     platform::Color{1, 0.2f, 0.2f, 1}};
    int64_t startFrame = 0;  // engine frame at creation

    // The world whose scheme the scene takes: the controller's world in a game
    // world, else 0.
    static int SchemeWorldIndex();

    void awake() override;
    void start() override;
};

}  // namespace zt
