// The planet colour screen, left of the home screen once world 1 is complete:
// the two planets circle its centre inside a ring of clouds, one per colour
// earned (two per completed world); dragging a planet onto a cloud paints it,
// saves the colour and climbs a semitone for every new colour of one drag.
#pragma once
#include <string>
#include <vector>

#include "foundation/kv_constants.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"

namespace zt::platform {
class AudioSource;
class SpriteRenderer;
class TextMesh;
}  // namespace zt::platform

namespace zt {

class scnMobileMenu;

// The title: its two halves take the saved colours of the two planets, with
// the saturation softened so the letters stay readable on the sky.
class scrLogoText : public QorBase {
public:
    static scrLogoText* instance() { return Registered<scrLogoText>::get(); }
    // One text, its halves coloured: "Zen" after the red planet, "torra" after the blue.
    platform::Handle<platform::TextMesh> text;
    std::string redHalf = "Zen", blueHalf = "torra";
    void awake() override;
    void start() override;
    void onDestroy() override;
    void UpdateColors();
    static platform::Color LoadLogoColor(bool isRed);
};

class PlanetColours : public QorBase {
public:
    // Set by the scene.
    platform::Handle<platform::GameObject> colorsScreen;
    platform::Handle<platform::SpriteRenderer> redPlanet, bluePlanet;
    platform::Handle<platform::AudioSource> planetSrc, paintSrc;
    platform::Vec2 radius{4.0f, 2.5f};
    float planetsPositionLerpT = 0.12f;
    float catchDistance = 0.55f, paintDistance = 0.5f;

    std::vector<PlanetColor> availableColors;
    std::vector<platform::Handle<platform::SpriteRenderer>> colorClouds;
    int selectedPlanet = -1;  // 0 red, 1 blue
    int paintCombo = 0;
    bool catchMarked = false;
    PlanetColor previousPainted[2]{PlanetColor::Rainbow, PlanetColor::Rainbow};

    // The colours earned by the completed worlds, sorted by hue (ties keep
    // the table's order).
    static std::vector<PlanetColor> EarnedColours();
    static float GetHue(platform::Color c);
    // What the planets save for a colour: the special looks are stored as
    // their marker colours.
    static platform::Color SavedColour(PlanetColor c);
    static platform::Color ShownColour(platform::Color saved);

    void Build(scnMobileMenu& menu);
    void Step(scnMobileMenu& menu);
    // The held point (world), valid while a planet is held.
    platform::Vec3 heldPoint;
    bool holding() const { return selectedPlanet >= 0; }

private:
    void paint(int planet, PlanetColor c);
};

}  // namespace zt
