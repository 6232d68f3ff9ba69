// Landing and timed effects of built-in scenes that animate scene objects:
// fades, flashes and recolours of sprites and interface graphics, moves,
// rotations and scales, path animations, bound calls and the menu phase.
// They start tweens and keep no handle to them: a second run adds new tweens.
#pragma once
#include <functional>
#include <vector>

#include "core/ffx_base.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class GameObject;
class PathAnimation;
class SpriteRenderer;
}  // namespace zt::platform

namespace zt {

namespace objfx {
// The object and its active descendants, depth first.
std::vector<platform::GameObject*> Hierarchy(platform::GameObject& root);
// An alpha tween on the object's sprite, else its interface text, else its
// image; none when it has neither.
void FadeAlpha(platform::GameObject& go, float alpha, float seconds);
// Every direct child switched on.
void ActivateChildren(platform::GameObject& go);
// Seconds of one beat at the song clock's tempo times a speed, and its pitch.
float BeatSeconds(float speed);
}  // namespace objfx

class ffxFadeIn : public ffxBase {
public:
    platform::Handle<platform::GameObject> objFade;
    float time = 1;   // seconds
    float value = 1;  // target alpha
    bool includeChildren = true;
    platform::Handle<platform::SpriteRenderer> sprFade;
    void doEffect() override;
};

class ffxFlashSprite : public ffxBase {
public:
    platform::Handle<platform::GameObject> objFade;
    float time = 1;
    platform::Handle<platform::SpriteRenderer> sprFade;
    void doEffect() override;
};

class ffxHueSpriteTween : public ffxBase {
public:
    platform::Handle<platform::GameObject> spriteObject;
    platform::Color color = platform::Color::white();
    float time = 1;
    bool tweenChildren = true;
    platform::Handle<platform::SpriteRenderer> sprite;
    void doEffect() override;
};

class ffxSpriteMove : public ffxBase {
public:
    platform::Handle<platform::GameObject> targetSprite;
    platform::Vec2 targetLocalPosition;
    float offsetBeats = 0, durationBeats = 1;
    platform::Ease ease = platform::Ease::Linear;
    void doEffect() override;
};

class ffxSpriteRotate : public ffxBase {
public:
    platform::Handle<platform::GameObject> spriteObject;
    platform::Vec3 angleDegrees;
    float time = 1;  // seconds, or beats when negative (converted on the first run)
    platform::RotateMode rotateMode = platform::RotateMode::Fast;
    void doEffect() override;
};

class ffxSpriteScale : public ffxBase {
public:
    platform::Handle<platform::GameObject> spriteObject;
    platform::Vec3 scale{1, 1, 1};
    float time = 1;
    platform::Ease ease = platform::Ease::Linear;
    void doEffect() override;
};

class ffxScriptEnable : public ffxBase {
public:
    platform::Handle<platform::PathAnimation> path;
    bool enable = true;
    void doEffect() override;
};

class ffxCallFunction : public ffxBase {
public:
    std::vector<std::function<void()>> ue;  // bound by the scene, called in order
    void doEffect() override;
};

class ffxSetMenuPhase : public ffxBase {
public:
    int phase = 0;
    void doEffect() override;
};

class ffxFadeInPlus : public ffxPlusBase {
public:
    platform::Handle<platform::GameObject> objFade;
    float time = 1, value = 1;
    platform::Handle<ffxFadeIn> fadeComp;
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

class ffxFlashSpritePlus : public ffxPlusBase {
public:
    platform::Handle<platform::GameObject> objFade;
    float time = 1;
    platform::Handle<ffxFlashSprite> flashComp;
    void BindReferences() override;
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

class ffxRotateObjPlus : public ffxPlusBase {
public:
    platform::Handle<platform::GameObject> objRot;
    float targetAngle = 0;  // degrees
    void StartEffect() override;
    void ScrubToTime(double) override {}
};

}  // namespace zt
