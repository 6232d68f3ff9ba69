// KvConstants: the constants asset (assets/data/KvConstants.json), loaded once by
// name, and KvC, the facade over its debug flags.
//
// Fonts, templates, sprites and shaders are held by resource name; the
// subsystems that draw them resolve the names through Resources and Templates.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "foundation/gcs.h"
#include "foundation/kv_enum.h"
#include "platform/core/math.h"

namespace zt {

enum class PlanetColor {
    DefaultRed = 0, DefaultBlue, Orange, LightBlue, Green, Pink, Purple, Grass, TransPink, TransBlue, Violet,
    Aqua, Black, White, Gold, Rainbow, Crimson, Maroon, Jungle, Vine, Cyan, Teal, Jester, Stone, Rust, Metal
};
template <> struct EnumTraits<PlanetColor> {
    static constexpr std::string_view typeName = "PlanetColor";
    static constexpr std::array<EnumMember<PlanetColor>, 26> members{{
        {"DefaultRed", PlanetColor::DefaultRed}, {"DefaultBlue", PlanetColor::DefaultBlue},
        {"Orange", PlanetColor::Orange}, {"LightBlue", PlanetColor::LightBlue}, {"Green", PlanetColor::Green},
        {"Pink", PlanetColor::Pink}, {"Purple", PlanetColor::Purple}, {"Grass", PlanetColor::Grass},
        {"TransPink", PlanetColor::TransPink}, {"TransBlue", PlanetColor::TransBlue}, {"Violet", PlanetColor::Violet},
        {"Aqua", PlanetColor::Aqua}, {"Black", PlanetColor::Black}, {"White", PlanetColor::White},
        {"Gold", PlanetColor::Gold}, {"Rainbow", PlanetColor::Rainbow}, {"Crimson", PlanetColor::Crimson},
        {"Maroon", PlanetColor::Maroon}, {"Jungle", PlanetColor::Jungle}, {"Vine", PlanetColor::Vine},
        {"Cyan", PlanetColor::Cyan}, {"Teal", PlanetColor::Teal}, {"Jester", PlanetColor::Jester},
        {"Stone", PlanetColor::Stone}, {"Rust", PlanetColor::Rust}, {"Metal", PlanetColor::Metal},
    }};
};

struct NamedColor {
    PlanetColor name = PlanetColor::DefaultRed;
    platform::Color color;
};

struct ColourScheme {
    platform::Color colourBg, colourBarsHit, colourBarsIdle, colourText, colourBarsMiss;
};

struct ColourSchemeHitMargin {
    platform::Color colourTooEarly, colourVeryEarly, colourLittleEarly, colourPerfect, colourLittleLate,
        colourVeryLate, colourTooLate;
};

struct WorldRow {
    std::string key;
    GCNS::WorldData data;
};

class KvConstants {
public:
    // Debug flags.
    bool debug = false;
    bool auto_ = false;  // autoplay ("auto" in the asset)
    bool noHud = false;
    bool forceMobile = false;
    bool forceLanguage = false;
    bool customCheckpoint = false;
    int customCheckpointPos = 0;

    // Fonts by resource name.
    std::string latinFont, chineseFont, japaneseFont, koreanFont;

    // Object templates by name.
    std::string prefab_errorCanvas, prefab_notification, prefab_butterfly, prefab_PA_diamond, prefab_PA_circle,
        prefab_PA_heart, prefab_options_shape, prefab_eventIndicator, prefab_propertiesPanel, prefab_tab,
        prefab_property, prefab_controlText, prefab_controlColor, prefab_controlToggle, prefab_controlBrowse,
        prefab_controlVector2, prefab_controlTile, prefab_controlExport, prefab_controlRating;

    // Sprites by resource name.
    std::string sprite_defaultPortal, sprite_options_circle, sprite_options_square, sprite_options_cross,
        sprite_options_plus, sprite_halloween_lantern_blue, sprite_halloween_lantern_yellow,
        sprite_halloween_lantern_red, sprite_halloween_lantern_small, sprite_halloween_lantern_big;

    // Colours.
    std::vector<NamedColor> planetColors;
    ColourSchemeHitMargin hitMarginColours;
    std::vector<ColourScheme> worldColourScheme;
    platform::Color difficultyEasy, difficultyMedium, difficultyHard, difficultyHardest;
    platform::Color allowedColor, particallyDeclinedColor, declinedColor;

    // Where the error report goes and the store page the rating prompt opens;
    // an empty store address hides the prompt.
    std::string supportEmail, ratingStoreUrl;
    // The maker's file server (verified-artist list), web site (artist pages)
    // and web service (artist uploads); empty: no such service.
    std::string artistFileServerUrl, artistWebsiteUrl, artistWebServiceUrl;

    // Shaders by resource name.
    std::string tileBlurShader, blurEffectConeTap;

    // The world table, in the order of GCNS.allWorlds.
    std::vector<WorldRow> worldTable;

    // The asset, loaded on first use with debug, auto, forceMobile and noHud
    // cleared. A missing or broken asset is logged and gives empty values.
    static KvConstants& data();
    // Parses the asset's text; false (and *error) when it is not usable.
    static bool parse(const std::string& json, KvConstants& out, std::string* error = nullptr);
    // Drops the loaded asset, so the next access loads it again (tests).
    static void unload();

    platform::Color GetPlanetColor(PlanetColor color) const;
};

class KvC {
public:
    static KvConstants& data() { return KvConstants::data(); }
    static bool debug() { return data().debug; }
    static void setDebug(bool v) { data().debug = v; }
    static bool autoPlay() { return data().auto_; }
    static void setAuto(bool v) { data().auto_ = v; }
    static bool noHud() { return data().noHud; }
    static void setNoHud(bool v) { data().noHud = v; }
    static bool forceMobile() { return data().forceMobile; }
    static void setForceMobile(bool v) { data().forceMobile = v; }
    static bool customCheckpoint() { return data().customCheckpoint; }
    static void setCustomCheckpoint(bool v) { data().customCheckpoint = v; }
    static int customCheckpointPos() { return data().customCheckpointPos; }
    static void setCustomCheckpointPos(int v) { data().customCheckpointPos = v; }
};

}  // namespace zt
