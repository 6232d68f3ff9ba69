// The generated sprites in assets/sprites: the manifest reads cleanly and
// names every sprite the game loads by name, and each one decodes.
#include <gtest/gtest.h>

#include "platform/core/paths.h"
#include "platform/vector/manifest.h"
#include "platform/vector/png.h"
#include "zt_build_paths.h"

using namespace zt::platform;
using namespace zt::platform::vec;

namespace {

// The root comes from a build-time macro, so the tests read the asset tree that the build names.
const std::string kDir = std::string(ZT_ASSET_DIR) + "/sprites";

// A fatal assertion cannot be used in a function that returns a value. If the read fails, the text
// stays empty and parsing goes on, and the callers' own checks for names and for a minimum count
// then fail too.
Manifest load() {
    std::string text;
    EXPECT_TRUE(readFile(kDir + "/manifest.txt", text));
    return parseManifest(text);
}

}  // namespace

TEST(SpriteAssets, ManifestListsEveryNamedSprite) {
    Manifest m = load();
    // The streamed front() is evaluated only when the expectation fails, which means that errors
    // is not empty.
    EXPECT_TRUE(m.errors.empty()) << m.errors.front();
    std::vector<std::string> wanted;
    for (const char* e : {"SetSpeed", "Twirl", "Checkpoint", "LevelSettings", "SongSettings", "TrackSettings",
                          "BackgroundSettings", "CameraSettings", "MiscSettings", "MoveCamera", "CustomBackground",
                          "ChangeTrack", "ColorTrack", "AnimateTrack", "RecolorTrack", "MoveTrack", "AddDecoration",
                          "Flash", "SetHitsound", "SetFilter", "SetPlanetRotation", "HallOfMirrors", "ShakeScreen",
                          "MoveDecorations", "PositionTrack", "RepeatEvents", "Bloom", "SetConditionalEvents"})
        wanted.push_back(std::string("LevelEditor/LevelEvents/") + e);
    for (const char* e : {"youtube", "spotify", "bandcamp", "twitter", "soundcloud", "link_white"})
        wanted.push_back(std::string("CLS/MediaIcons/") + e);
    // These names take no prefix; the tile names carry their folder themselves.
    for (const char* e : {"submenu_blank", "submenu_blank_locked", "submenu_blank_crown2", "submenu_blank_crown_locked",
                          "boss3", "boss3_locked", "bossXO", "sprPortal", "sprIconRabbit", "sprIconDoubleRabbit",
                          "sprIconSnail", "sprIconDoubleSnail", "sprIconRabbitNew0", "sprIconSnailNew1",
                          "sprIconSwirlRed", "sprIconSwirlBlue", "sprIconSameSpeed", "sprIconVfx", "sprIconCheckpoint",
                          "sprIconCheckpointLit", "sprOutlineRabbit", "sprOutlineSwirl", "sprOutlineCheckpoint",
                          "planet", "planet_ring", "miss_marker", "white_square", "white_circle", "ui_button",
                          "ui_panel", "ui_slider_handle", "tiles/standard_090", "tiles/gems_midspin",
                          "tiles/neonlight_128", "tiles/glow_180"})
        wanted.push_back(e);
    // A non-fatal check, so one run lists all the missing names.
    for (const auto& w : wanted) EXPECT_NE(m.find(w), nullptr) << w;
}

TEST(SpriteAssets, EverySpriteDecodesAndItsSlicesFit) {
    Manifest m = load();
    // Without this floor an empty manifest would pass, as the loop below would have nothing to
    // check.
    ASSERT_GT(m.sprites.size(), 100u);
    for (const SpriteInfo& s : m.sprites) {
        std::string bytes, err;
        // Fatal, because the decoding and the size checks below need these bytes.
        ASSERT_TRUE(readFile(kDir + "/" + s.name + ".png", bytes)) << s.name;
        Image img;
        ASSERT_TRUE(decodePng(bytes, img, &err)) << s.name << ": " << err;
        // Opposite borders may meet but not overlap; a sum equal to the width leaves a centre of
        // zero width.
        EXPECT_LE(s.borderLeft + s.borderRight, img.width()) << s.name;
        EXPECT_LE(s.borderBottom + s.borderTop, img.height()) << s.name;
        EXPECT_LE(img.width(), 512) << s.name;  // keep the committed art small
    }
}
