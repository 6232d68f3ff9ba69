// scrPortal: one world on the map: its portal, name, three lanterns (world
// complete, perfect, speed trial), padlock and statistics. The map selects
// portals and each fades its statistics in and out on request. The texts a
// portal shows are built by WorldMapTexts, so tests read them without a scene.
#pragma once
#include <array>
#include <string>

#include "core/ffx_base.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"

namespace zt::platform {
class Sprite;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
}  // namespace zt::platform

namespace zt {

class scrPortal : public QorBase {
public:
    // Set by the scene.
    int lane = 0, group = 0;
    std::string world;
    platform::Handle<platform::TextMesh> worldName, statsText, backText;
    platform::Handle<platform::SpriteRenderer> sprPortal, sign;
    std::array<platform::Handle<platform::SpriteRenderer>, 3> lanterns;
    platform::Handle<platform::GameObject> padlockContainer, stats;
    platform::Handle<platform::SpriteRenderer> padlock1;

    static constexpr std::array<float, 3> lanternLightAlphas{0.8f, 0.588f, 0.71f};
    float originalPortalScale = 1;
    platform::Color tint{1, 1, 1, 1};  // the portal's own colour (extra and crown worlds differ)
    bool xtraWorld = false, crownWorld = false, fadetoggle = false;

    void awake() override;
    void start() override;

    void ShowStats(bool on, bool fadeAllTheWay);
    void UpdateLanterns();
    void UpdateLanternStates(bool complete, bool perfect, bool speed, bool updatePositions);
    void UpdateWorldName();
    // The statistics text again (progress or the speed-trial mode changed).
    void UpdateStats();
    void ShakePortal();
    // Padlock and grey look: shown while the world is locked, or in the
    // speed-trial mode while it is not complete.
    void SetLockedLook(bool locked);

private:
    float statsAlpha_ = 0, portalAlpha_ = 1;
    void applyAlphas();
};

// Sparks around a portal while its sprite (the parent) is fully shown at full
// size: the selected portal's; a dimmed or shrunk one stops them.
class scrPortalParticles : public QorBase {
public:
    platform::Handle<platform::SpriteRenderer> floorSprite;
    platform::Handle<platform::ParticleSystem> ps;
    void awake() override;
    void update() override;
};

class scrBestMultiplierText;
class scrFloor;

// On the desktop map's extra island: a chooser floor that, landed on, turns the
// island's portal floor into the portal of one extra world or of its speed
// trial. A chooser whose trial or required world is not yet earned stays
// inert and shows no icon. The phone menu has no island and places none.
class scrSetPortalToLevel : public ffxBase {
public:
    enum class WorldClearType { NormalClear = 0, SpeedTrialClear = 1 };
    std::shared_ptr<platform::Sprite> levelIcon;
    platform::Handle<scrFloor> portalFloor;
    std::string worldIndex;  // the extra world's key
    bool speedTrial = false;
    std::string worldToRequireClearing;
    WorldClearType worldClearType = WorldClearType::NormalClear;
    float speedTrialCompletionRequirement = 0;
    platform::Handle<scrBestMultiplierText> bestText;
    platform::Handle<platform::GameObject> portalsParent, xtraParent;

    void awake() override;
    void start() override;
    void update() override;
    void doEffect() override;

private:
    int iconInFrames_ = -1;  // the icon goes on one frame after start
};

// The texts of the world map, from the save and the translation table.
struct WorldMapTexts {
    // "World 3", with a second, smaller line in the speed-trial mode.
    static std::string WorldName(const std::string& world, bool speedTrialsMode);
    // The statistics under a portal (rich text).
    static std::string Stats(const std::string& world, bool speedTrialsMode, bool locked);
    // The world's description, or empty.
    static std::string Description(const std::string& world);
    // "100% + 3.25" for 1.0325, "97.00" for 0.97.
    static std::string Accuracy(float accuracy);
};

}  // namespace zt
