// One-off animations of built-in levels, each placed on a floor of its
// level's scene: a goat waking, butterfly and diamond bursts, a rat that takes
// the tiles behind the planet, a bridge of tiles lighting up, the menu's speed
// floor, a beam that abducts tiles, and the options level's shape effects.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ffx_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform {
class GameObject;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace zt::platform

namespace zt {

enum class OptionsShape { Circle = 0, Square = 1, Cross = 2, Plus = 3 };

class scrOptionsWindows;
class scrOptionsExperiencingText;

namespace setpiece {
// Template names of the constants asset, and their builders (installEffects).
void RegisterTemplates();
// One beat at a floor in real seconds (tempo x floor speed, then pitch).
float BeatSeconds(const scrFloor* floor);
}  // namespace setpiece

class ffxActivateGoat : public ffxBase {
public:
    platform::Handle<platform::SpriteRenderer> goatEyes, goatLight;
    platform::Handle<platform::GameObject> goatTrans;
    float targetAngle = 0;
    void doEffect() override;
};

class ffxButterflyCircle : public ffxBase {
public:
    std::string butterflyPrefab;
    int butterflyCount = 12;
    platform::Color butterflyColor = platform::Color::white();
    bool randomColor = false, planetColors = false;
    // The angle between butterflies: whole degrees, so some counts leave a gap.
    static int StepDegrees(int count) { return count > 0 ? 360 / count : 0; }
    void BindReferences() override;
    void doEffect() override;
};

class scrButterfliesOnFail : public QorBase {
public:
    void update() override;
};

class ffxDamageRat : public ffxBase {
public:
    platform::Handle<platform::GameObject> target;
    int floorCount = 3;
    float durationBeats = 1;
    std::vector<platform::Handle<scrFloor>> targetFloors;
    static platform::Handle<platform::SpriteRenderer>& ratObj();
    void start() override;
    void doEffect() override;
};

class ffxLightBridge : public ffxBase {
public:
    int tilesAhead = 0, tileRange = 0;
    float brightness = 0.5f;
    platform::Color color = platform::Color::white();
    std::vector<platform::Handle<scrFloor>> floors;
    bool turnOff = false;
    void BindReferences() override;
    void doEffect() override;
};

class ffxMenuPlanetSpeedChange : public ffxBase {
public:
    void BindReferences() override;
    void doEffect() override;
};

class ffxPADiamond : public ffxBase {
public:
    bool hideDiamond = false, doubleDiamond = false, circle = false, heart = false;
    std::string diamondPrefab, circlePrefab, heartPrefab;
    void BindReferences() override;
    void doEffect() override;
};

class ffxRatPhase : public ffxBase {
public:
    platform::Handle<platform::SpriteRenderer> target;
    std::shared_ptr<platform::Sprite> newSprite;
    platform::Color newEyeColor = platform::Color::white();
    void doEffect() override;
};

class ffxTractorbeamFloors : public ffxBase {
public:
    platform::Handle<platform::GameObject> tractorbeamSource;
    int tileRange = 0;
    bool origin = true;
    void doEffect() override;

private:
    void abduct();
};

class ffxSetOptionsIcons : public ffxPlusBase {
public:
    platform::Handle<scrOptionsWindows> opWinRef;
    OptionsShape shape = OptionsShape::Circle;
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

class ffxOptionsShapeBlink : public ffxPlusBase {
public:
    platform::Handle<scrOptionsWindows> opWinRef;
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

class ffxSetOptionsText : public ffxPlusBase {
public:
    platform::Handle<scrOptionsExperiencingText> experiencingText;
    // The next floor's turn in whole degrees, halves to even.
    static float AngleDegrees(double angleLengthRadians);
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

class ffxSpawnOptionsShape : public ffxPlusBase {
public:
    OptionsShape targetShape = OptionsShape::Circle;
    std::string shapePrefab;
    std::shared_ptr<platform::Sprite> circleSprite, squareSprite, crossSprite, plusSprite;
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

}  // namespace zt
