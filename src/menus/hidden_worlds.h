// The four hidden extra worlds of the level select, each opened by a small
// game on the map once the world before it in the chain is complete: a pig
// flung far enough (XF, after world 6); a glitch caught three times with a
// carried colour planet (XC, after XF); the pause menu's secret button (XH,
// after XC); every rose handed to its hare (XR, after XH). An unlock is saved,
// adds its portal to lane 1 at once and plays its own sound over ducked music.
#pragma once
#include <memory>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/ui/event_system.h"

namespace zt::platform {
class AudioClip;
class AudioSource;
class SpriteRenderer;
}  // namespace zt::platform

namespace zt {

class scnMobileMenu;
class GlitchText;

// A hare waiting just past the screen's edge (its parent is moved there when
// it wakes) that pops in while its rose is dragged and leaves with the rose.
class XRHare : public QorBase {
public:
    platform::Vec2 popoutOffset;  // a hundredth of the way it pops in
    bool rightSide = false;       // waits past the right edge, else the left
    bool isUnderMouse = false;
    platform::Vec3 origPos, popoutPos;
    void awake() override;
    void onDisable() override { isUnderMouse = false; }
    void Show(bool show);
    // Whether the pointer's world point lies over the hare (its outline as a circle).
    void UpdateUnderMouse(platform::Vec3 pointer);
};

// A picture on the screen canvas that can be dragged about with one finger.
class SecretTree : public platform::Component,
                   public platform::ui::BeginDragHandler,
                   public platform::ui::DragHandler,
                   public platform::ui::EndDragHandler {
public:
    static inline platform::GameObject* DraggedInstance = nullptr;
    platform::Vec3 startPosition, offsetToMouse;
    void onBeginDrag(platform::ui::PointerEventData& e) override;
    void onDrag(platform::ui::PointerEventData& e) override;
    void onEndDrag(platform::ui::PointerEventData& e) override;
    void onDestroy() override;
};

class HiddenWorlds : public QorBase {
public:
    static HiddenWorlds* instance() { return Registered<HiddenWorlds>::get(); }

    // Set by the scene.
    platform::Handle<platform::SpriteRenderer> xfPig, xcGlitch;
    platform::Handle<GlitchText> xcGlitchText;  // the glyphs flickering over the glitch
    std::vector<platform::Handle<platform::SpriteRenderer>> xrRoses;
    std::vector<platform::Handle<XRHare>> xrHares;  // one per rose, same order
    platform::Handle<platform::AudioSource> xtraSrc;
    std::vector<std::shared_ptr<platform::AudioClip>> xtraClips;
    float xfPigJumpFactor = 6, xfPigAnimDuration = 0.6f;
    static constexpr float originalPosition = -3.0f;

    // State of this visit.
    bool xcActive = false;
    int xcGlitchPosition = 0;
    bool touchingScreenEdge = false;
    int draggedRose = -1, rosesCollected = 0;
    double timeWhenDown = 0;
    bool pigHeld = false;

    void awake() override;
    void onDestroy() override;

    void Prepare(scnMobileMenu& menu);
    void Step(scnMobileMenu& menu);
    bool draggingRose() const { return draggedRose >= 0; }

    void PigTouchDown();
    void PigTouchUp();
    void UnlockXF();
    void UnlockXC();
    void UnlockXH();
    void UnlockXR();
    void EnableXRSecret();
    void PlayXtraSfx(int index);
    // The pause menu offers its secret button while XH is still closed and XC is complete.
    static bool xhAvailable();
    static bool OfferSecretButton();

private:
    void stepPig(scnMobileMenu& menu, platform::Vec3 pointer);
    void stepGlitch(scnMobileMenu& menu);
    void stepRoses(scnMobileMenu& menu, platform::Vec3 pointer);
    bool pigAway_ = false;
    bool glitchFleeing_ = false;
    float pigRestX_ = originalPosition;
};

}  // namespace zt
