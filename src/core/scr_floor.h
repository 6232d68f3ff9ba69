// scrFloor: one floor of the path. It carries what the rest of the game reads
// about that step (directions, turn, entry time, speed, twirl, midspin, icon,
// effects) and draws itself: the tile sprite chosen by the angle of the turn,
// an icon with its outline, and two glows that flash on every beat once a
// planet has landed on it.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/scr_misc.h"
#include "foundation/level_enums.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/tween.h"

namespace zt {

class scrLevelMaker2;
class scrVfx;
class scrIconOrient;
class scrLetterPress;
class ffxBase;
class ffxPlusBase;

enum class FloorIcon {
    None = 0, Snail = 1, DoubleSnail = 2, Rabbit = 3, DoubleRabbit = 4, Swirl = 5, SwirlCW = 6, SameSpeed = 7,
    OneVfx = 8, Vfx = 9, Checkpoint = 10, HoldArrowShort = 11, HoldArrowLong = 12, HoldReleaseShort = 13,
    HoldReleaseLong = 14, MultiPlanetTwo = 15, MultiPlanetThreeMore = 16, MultiPlanetThreeLess = 17,
    ForceNone = 18, AnimatedSnail = 19, AnimatedRabbit = 20
};

class scrFloor : public QorBase {
public:
    // Renderers: the tile on the floor's own object, the rest on children.
    platform::Handle<platform::SpriteRenderer> floorsprite, iconsprite, outlineSprite, topglow, bottomglow;

    int seqID = 0;
    char direction = 'S';
    std::string tilecode;
    double entryangle = 0, exitangle = 0;  // radians, clockwise from screen-up
    double angleLength = 0;
    double entryTime = 0;          // song seconds
    double entryTimePitchAdj = 0;  // audio-clock seconds
    float speed = 1.0f;            // set from outside through SetSpeed
    bool isCCW = false;
    bool changeDir = false;
    bool midSpin = false;
    int holdLength = -1;
    platform::Ease planetEase = platform::Ease::Linear;
    int planetEaseParts = 1;
    float rotatecamera = 0;
    bool isLandable = true;
    platform::Handle<scrFloor> nextfloor;
    bool isportal = false;
    int levelnumber = 999;
    std::string arguments;
    bool isspecial = false;
    int sfxnum = -1;
    FloorIcon floorIcon = FloorIcon::None;
    int eventIcon = 0;  // LevelEventType value; 0 is none
    bool hasLit = false;
    bool dontChangeMySprite = false;
    float glowalpha = 1.0f;
    std::array<platform::Color, 2> arrColorsBottomGlow{platform::Color{1, 0.3f, 0.3f, 1}, platform::Color{0.3f, 0.8f, 1, 1}};
    bool customSpriteRange = false;
    int minLitSprite = 0, maxLitSprite = 0;
    int randomNumberForLitAndGlow = 0;
    int styleNum = -1;
    platform::Handle<scrLevelMaker2> lm2;

    TrackColorType specialColorType = TrackColorType::Single;
    platform::Color specialColor1 = platform::Color::clear(), specialColor2 = platform::Color::clear();
    float specialAnimDuration = 0;
    TrackColorPulse specialColorPulse = TrackColorPulse::None;
    float specialTimeOffset = 0;

    platform::Vec3 startPos, startRot, tweenRot, offsetPos;
    float oriScaleTile = 1, oriScaleTopGlow = 1, oriScaleBottomGlow = 1;

    std::vector<platform::Handle<ffxPlusBase>> plusEffects;
    std::vector<platform::Handle<ffxPlusBase>> perfectEffects, hitEffects, barelyEffects, missEffects, lossEffects;
    bool hasConditionalChange = false;
    // The floor's track settings component (an ffxChangeTrack), kept by the
    // level player when it adds one so the timeline build need not search.
    platform::Handle<ffxBase> trackSettings;
    // The floor's checkpoint effect, kept by the effect when it binds; its
    // tile offset decides when the lit checkpoint icon shows.
    platform::Handle<ffxBase> checkpointEffect;
    // The last hit-sound change put on the floor, kept by the change when it
    // binds: floors without one are passed over without a search.
    platform::Handle<ffxBase> hitsoundChange;
    std::vector<platform::Tween> moveTweens;
    std::shared_ptr<platform::Sprite> sprStartingSprite;

    // A speed multiplier from outside; zero, negative or not finite is refused
    // with a logged error and the old speed kept.
    bool SetSpeed(float value);

    void OnBeat() override;
    void LightUp(HitMargin hitmargin);
    void SetToRandomColor();
    void UpdateIconSprite();
    void SetSpriteFromChar(bool rotate);
    void CheckPortalSprite();
    void ColorFloor(TrackColorType colorType, platform::Color color1, platform::Color color2, float animDuration,
                    TrackColorPulse pulseType, float pulseLength, int startOfColorChange);
    void SetTileColor(platform::Color c);
    void SetColor(platform::Color c);
    platform::Tween TweenRotation(float angle, float duration, platform::Ease ease);
    std::vector<platform::Tween> TweenOpacity(float opacity, float duration, platform::Ease ease);
    void MoveToBack();
    void MoveBackBy(int layers);
    // Puts the controller's pivot planet on this floor.
    void ForceSnap();
    // The icon kind drawn: floorIcon, or a hold's arrow on a floor that holds
    // (holdLength >= 0) and its release mark on the floor after it.
    FloorIcon shownIcon() const;
    // The checkpoint number landing here records (seqID plus the effect's offset).
    int checkpointNumber() const;

    // The path maker puts floors far from the play head to sleep: a sleeping
    // floor does no per-frame work (colour animation, keeping its icon
    // upright) and gets no per-beat call; waking takes it up again where the
    // time says it should be. Floors start awake.
    void SetSleeping(bool on);
    bool sleeping() const { return sleeping_; }
    // Turns the icon upright now, when its orientation is on; called wherever
    // the floor itself turns, so a sleeping floor's icon stays upright too.
    void KeepIconUpright();
    // The icon's upright keeper, when the icon has one (found once, then kept).
    scrIconOrient* iconOrient();
    // The turn the planet makes here, clockwise as the floor turns (0..2pi).
    double turn() const;

    // The floor object as the path maker's template makes it: a tile renderer
    // on the object, and icon, outline and glow renderers as children.
    static platform::GameObject* MakeTemplateObject(platform::Transform* parent);

    void awake() override;
    void start() override;
    void update() override;

private:
    void showGlows(bool on);
    void showTypedLetters();
    void updateWork();
    platform::Handle<scrIconOrient> iconOrient_;
    bool sleeping_ = false;
    bool animating_ = false;  // the colour animation needs the per-frame call
};

// Keeps an icon upright however its floor turns.
// Keeps a floor's icon upright in the world. It works only in the frame after
// its pose changed (its floor turned or moved), so a long level's icons cost
// nothing while they stand still.
class scrIconOrient : public QorBase, public platform::TransformWatcher {
public:
    void KeepUpright();
    // A sleeping floor's icon is left as it is until the floor wakes.
    void SetAsleep(bool on);
    void awake() override;
    void onDestroy() override;
    void lateUpdate() override;
    void worldPoseChanged() override;

private:
    bool asleep_ = false, moved_ = true;
};

// A text standing on a floor: the letters typed at a landing in typing mode,
// or a floor's number in the editor.
class scrLetterPress : public platform::Component {
public:
    platform::Handle<platform::TextMesh> letterText;
    void SetText(const std::string& s);
    // The template the controller copies ("LetterPress").
    static platform::GameObject* MakeTemplateObject(platform::Transform* parent);
};

}  // namespace zt
