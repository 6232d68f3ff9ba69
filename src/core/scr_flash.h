// The full-screen flash overlays. scrFlash keeps one static fade (start
// colour, end colour, timer, duration) so any code can flash the screen with
// one call and no reference; the component on the "Flash" object draws it.
// FlashQuad is the renderer both overlays use: a quad over whatever each
// camera sees, coloured by its material's "_Color".
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace zt::platform { class GameObject; }

namespace zt {

class scrVfxPlus;

class FlashQuad : public platform::Renderer {
public:
    FlashQuad();
    platform::Bounds bounds() const override { return {}; }  // never culled
    void emit(platform::DrawList& out, const platform::RenderView& view) override;

    platform::Color color() const;
    void setColor(platform::Color c);

private:
    platform::Vertex corners_[4];
};

class scrFlash : public platform::Component {
public:
    static inline platform::Color colorStart{1, 1, 1, 1};
    static inline platform::Color colorEnd{0, 0, 0, 0};
    static inline float colortimer = 0;
    static inline float colorduration = 0.4f;
    static inline float defaultcolorduration = 0.4f;

    // A fade from the colour to clear; -1 means the default duration. Off
    // while GCS::d_flash is off.
    static void Flash(platform::Color _colorStart, float duration = -1);
    // From the current end colour to this one over a number of beats.
    static void FlashReverse(platform::Color _colorEnd, float timeincrotchets);
    static void FlashKill();
    static void FlashBlackStay();
    static void FlashEx(platform::Color _colorStart, platform::Color _colorEnd, float duration);
    static void OnDamage();
    static void OffDamage();

    // The overlay colour the fade gives now.
    static platform::Color CurrentColor();
    // Makes the "Flash" object in the active scene when it has none, so a
    // flash asked for anywhere is seen.
    static scrFlash* EnsureInScene();

    void awake() override;
    void update() override;

private:
    void apply();
    static void applyNow();
};

// The plane objects of the overlays, made on demand: "Flash" on sorting layer
// "FgFlash" above everything of the level, and "FlashPlus" with one material
// shared by every flash event of the scene. With the scene's timeline the
// object is looked up once and kept there for every later flash event.
platform::GameObject* FindOrMakeFlashPlusObject(scrVfxPlus* timeline = nullptr);

}  // namespace zt
