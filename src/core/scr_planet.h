// scrPlanet: one of the two planets. The pivot stands on the current floor and,
// every frame, turns the song position into its partner's orbit angle and puts
// the partner on a circle around itself. A press is judged by the pivot
// (planet_judgement.cpp); when it lands, the partner becomes the pivot.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/ffx_base.h"
#include "core/scr_misc.h"
#include "foundation/kv_constants.h"
#include "foundation/persistence.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform { class SpriteRenderer; class AudioSource; class AudioClip; class ParticleSystem; }

namespace zt {

class scrFloor;
class scrConductor;
class scrController;
class scrCamera;
class ffxBase;
class scrMissIndicator;

// A floor effect that shows the planets' fall itself (the tractor beam) carries
// this: a planet dying on such a floor at high quality stays as it is.
class ShowsPlanetFall {
public:
    virtual ~ShowsPlanetFall() = default;
};

class scrPlanet : public QorBase {
public:
    // Sentinel colours (alpha 0) standing for the special looks; the saved
    // settings store the same values.
    static constexpr platform::Color goldColor = PlanetSentinels::goldColor;
    static constexpr platform::Color rainbowColor = PlanetSentinels::rainbowColor;
    static constexpr platform::Color transPinkColor = PlanetSentinels::transPinkColor;
    static constexpr platform::Color transBlueColor = PlanetSentinels::transBlueColor;
    static constexpr platform::Color nbYellowColor = PlanetSentinels::nbYellowColor;
    static constexpr platform::Color nbPurpleColor = PlanetSentinels::nbPurpleColor;

    platform::Handle<scrPlanet> other;
    double angle = 0;
    double snappedLastAngle = 0;
    double targetExitAngle = 0;
    float cosmeticRadius = 1.5f;
    platform::Handle<scrFloor> currfloor;
    platform::Handle<scrConductor> conductor;
    platform::Handle<scrController> controller;
    platform::Handle<scrCamera> camy;
    platform::Handle<platform::SpriteRenderer> sprite, ring, glow, deathExplosion;
    // The fall (0) and the burst (1) of a failed attempt, played on the planet's own source.
    std::vector<std::shared_ptr<platform::AudioClip>> audioClips;
    platform::Handle<platform::AudioSource> source;
    platform::Color tailColor = platform::Color::white();
    platform::Handle<platform::ParticleSystem> tailParticles, coreParticles, sparks;
    // The gold look: a child object whose parts stand in for the normal ones.
    platform::Handle<platform::GameObject> goldPlanet;
    bool is3D = false;
    bool isRed = false;
    platform::Handle<scrPlanet> redPlanet, bluePlanet;
    bool hifi = true;
    bool dummyPlanets = false;
    bool dead = false;
    bool goldLook = false;
    PlanetColor previousPaintedColor = PlanetColor::DefaultRed;
    bool shouldPrint = false;
    platform::Sequence rainbowSeq;

    float radius() const;
    bool isChosen() const;
    double visualAngle() const;

    void Rewind();
    void Revive();
    void FirstFloorAngleSetup();
    void ScrubToFloorNumber(int floorNum, int windbackNum, bool movePos);
    void Update_RefreshAngles();
    void PreDie();
    void Die();
    scrMissIndicator* MarkMiss();

    // Colours.
    void LoadPlanetColor();
    void SetColor(PlanetColor c);
    void EnableCustomColor();
    void DisableCustomColor(int defaultColor);
    void SwitchToGold();
    void RemoveGold();
    void SetRainbow(bool enabled);
    void SetPlanetColor(platform::Color c);
    void SetTailColor(platform::Color c);
    void SetRingColor(platform::Color c);
    void SetCoreColor(platform::Color c);
    void SetParticleSystemColor(platform::ParticleSystem* ps, platform::Color base, platform::Color start);
    static platform::Color TailStartColor(platform::Color c);
    // The planet reset of the custom-level player: hidden, every particle gone.
    void Destroy();

    // Judgement and landing (planet_judgement.cpp).
    scrPlanet* SwitchChosen();
    void MoveToNextFloor(scrFloor* floor, float exitAngle, HitMargin hitMargin);
    void DoFFX(ffxBase* item);
    bool AutoShouldHitNow() const;
    platform::Vec3 SnappedCardinalDirection(double snappedAngle) const;
    void MoveOneUnitInDirection(double snappedAngle);

    static double SnapAngleCardinal(double angle);
    static double SnapAngle360(double angle, double exitAngle);
    static platform::Vec3 RoundCoord(platform::Vec3 coord);

    void awake() override;
    void start() override;
    void update() override;

private:
    void playClip(size_t index);
    void startSteps();
    platform::Color ownDefault() const;
    void setBodyColor(platform::Color c);
};

// The ring that marks the pivot: grows in when its planet becomes the pivot,
// shrinks away when it stops being one, and spins with the direction of play.
// A menu floor that paints the planet landing on it and keeps that colour as
// the player's.
class scrColorPlanet : public ffxBase {
public:
    PlanetColor planetColor = PlanetColor::DefaultRed;
    // The floor's own sprite (for the rainbow's cycle of hues).
    platform::Handle<platform::SpriteRenderer> sprite;

    void BindReferences() override;
    void start() override;
    void doEffect() override;

private:
    platform::Sequence rainbow_;
};

class scrRing : public QorBase {
public:
    platform::Handle<scrPlanet> planet;
    platform::Vec3 scaleStart, scaleEnd;
    float scaletimer = 0;
    float scaleduration = 0.1f;
    bool modeflag = true;
    void update() override;
};

}  // namespace zt
