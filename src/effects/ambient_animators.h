// Scene dressing that lives by itself: floating, swinging, drifting, turning
// and flip-book sprites, a jitter, fades, and the looks of Halloween week and
// April Fools' day. Those that only move a picture skip the transform write
// while nothing of theirs is on screen; the jitter runs only while asked.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Material;
class ParticleSystem;
class Renderer;
class Shader;
class Sprite;
class SpriteRenderer;
}  // namespace zt::platform

namespace zt {

namespace ambient {
// Song seconds of this frame times the debug speed; 0 without a song clock.
double SongTime();
// Whether anything the object (or a child) draws was seen last frame; true
// for objects that draw nothing themselves.
bool OnScreen(const platform::GameObject& go);
float Random01();
}  // namespace ambient

class scrGfxFloat : public QorBase {
public:
    float starty = 0, swingoffsetpct = 0;
    double c = 0;
    float amplitude = 1;
    bool useLocalPos = false;
    float shakeDuration = 0.2f, shakeStrength = 3;
    int shakeVibrato = 50;
    bool isPortalShaking = false;

    void Shake();
    void onEnable() override;
    void update() override;

private:
    bool started_ = false;
    platform::Tween shake_;
};

class scrLanternShake : public QorBase {
public:
    float swingoffsetpct = 0;
    double c = 0;
    void onEnable() override;
    void update() override;

private:
    bool started_ = false;
};

class scrMove : public QorBase {
public:
    platform::Vec2 velocity;
    bool waitTillSongStarts = false;
    float delay = 0;
    bool decelerateOnFail = false;
    double timeStart = 0;
    bool moving = false;
    float velocityMultiplier = 1;
    void start() override;
    void update() override;
};

class scrRotate : public QorBase {
public:
    float degreesPerSecond = 0;
    void update() override;
};

class SimpleRotator : public QorBase {
public:
    float speed = 10;
    void update() override;
};

class RotateCross : public QorBase {
public:
    platform::Vec2 speed;
    platform::Handle<platform::Renderer> meshRenderer;
    std::shared_ptr<platform::Material> material;
    void awake() override;
    void update() override;
};

class scrSpriteAnimator : public QorBase {
public:
    float fps = 10;
    std::vector<std::shared_ptr<platform::Sprite>> sprites;
    platform::Handle<platform::SpriteRenderer> spriteRenderer;
    double frame = 0;
    void onEnable() override;
    void update() override;
};

// Jitters its local position for a while; switched on only while it runs.
class scrThingShake : public QorBase {
public:
    float thingJitterTime = 0;
    int thingJitterAmountX = 20, thingJitterAmountY = 20;
    float saveThingX = 0, saveThingY = 0;

    float x() const;
    float y() const;
    void setX(float v);
    void setY(float v);

    void activateThingJitter(int jitterCount, int jitterAmount);
    void activateThingJitter(float duration, int amountX, int amountY);
    void StopShake();
    void update() override;

private:
    void begin(float seconds, int ax, int ay, bool keepPosition);
};

class RandomColor : public QorBase {
public:
    // What its children's meshes are drawn with: their texture tinted by the
    // "_MainColor" this component gives each.
    static std::shared_ptr<platform::Shader> TintShader();
    void onEnable() override;

private:
    bool done_ = false;
};

class SetHalloweenClouds : public QorBase {
public:
    platform::Color color = platform::Color::white();
    void awake() override;
};

class scrRotateOnAprilFools : public QorBase {
public:
    void awake() override;
};

class SetSortingLayer : public QorBase {
public:
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
    void awake() override;
};

class scrFloatTween : public QorBase {
public:
    float distance = 0.2f, duration = 1;
    void onEnable() override;

private:
    bool started_ = false;
};

class scrSpriteFade : public QorBase {
public:
    float fadeTime = 0.5f;
    float oriFade = 1;
    bool isTweening = false, isFadedOut = false;
    bool overrideOriFade = false;
    platform::Handle<platform::SpriteRenderer> sr;
    platform::Handle<platform::ParticleSystem> ps;
    std::shared_ptr<platform::Material> material;

    void FadeOut(bool children);
    void FadeIn(bool children);
    void onEnable() override;

private:
    void fade(bool out);
};

// Markers of scene objects: no behaviour.
class SpaceShipTrail : public QorBase {};
class scrSetChildrenOrderInLayer : public QorBase {
public:
    int startIndex = 0, direction = 1;
};
class scrOnSpecificBeat : public QorBase {
public:
    float timetotrigger = 0;
};

}  // namespace zt
