/*
 * Runs the map games behind the extra worlds. Prepare picks the props to show from saved progress,
 * and then Step turns the mouse position into a world point and hands it to the pig, glitch and
 * rose steps. A game that is won ends in an Unlock method, which saves the flag and has the menu
 * add the portal; UnlockXH is not reached from Step. Delayed work on the component goes through a
 * handle that is checked again when it runs.
 */
#include "menus/hidden_worlds.h"

#include <cmath>
#include <iterator>

#include "core/scr_conductor.h"
#include "core/scr_flash.h"
#include "core/scr_misc.h"
#include "foundation/gcs.h"
#include "foundation/persistence.h"
#include "menus/phone_menu.h"
#include "menus/planet_colours.h"
#include "menus/text_components.h"
#include "menus/world_map_portal.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"

namespace zt {

using namespace platform;

namespace {

bool complete(const char* world) {
    const int i = GCNS::indexOf(world);
    return i >= 0 && Persistence::IsWorldComplete(i);
}

// The goal is a local position, relative to the parent. The transform is set as the tween's
// target, which is how Show and stepGlitch can stop a slide through Tweens::kill.
void moveTo(Transform* t, Vec3 to, float duration, Ease ease, std::function<void()> done = {}) {
    Tween tw = tween::to([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, to, duration)
                   .setEase(ease)
                   .setUpdate(true)
                   .setTarget(t);
    if (done) tw.onComplete(std::move(done));
}

void scaleTo(Transform* t, float s, float duration, Ease ease) {
    tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{s, s, s}, duration)
        .setEase(ease)
        .setTarget(t);
}

// Where each rose hides beside its portal, so roses on one portal never overlap.
const Vec3 kRoseSlots[] = {{1.55f, -0.95f, 0}, {-1.55f, -0.95f, 0}, {1.45f, 1.05f, 0}, {-1.45f, 1.05f, 0}};
// The index wraps after the last slot: k = 5 gives slot 1, {-1.55, -0.95}.
Vec3 roseSlot(size_t k) { return kRoseSlots[k % std::size(kRoseSlots)]; }

bool near(Transform& t, Vec3 p, float r) {
    const Vec3 q = t.position();
    return std::hypot(q.x - p.x, q.y - p.y) < r;
}

// The flash every unlock shows.
void unlockFlash() { scrFlash::Flash(Color{1, 1, 1, 0.7f}); }

}  // namespace

// Rest and pop-out points are local, so they stay right when the parent is shifted to the screen's
// edge further down. An x offset of 0.02 means 2 units of travel.
void XRHare::awake() {
    origPos = transform().localPosition();
    popoutPos = origPos + Vec3{popoutOffset.x, popoutOffset.y, 0} * 100.0f;
    gameObject()->setActive(false);
    // Its parent waits at the screen's edge as the main camera sees it.
    Transform* parent = transform().parent();
    GameObject* camObj = GameObject::findWithTag("MainCamera");
    Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!parent || !cam) return;
    const Vec3 edge = cam->screenToWorldPoint({rightSide ? float(Screen::width()) : 0.0f, 0, 0});
    const Vec3 p = parent->position();
    parent->setPosition({edge.x, p.y, p.z});
}

// An unfinished slide is killed first, or two tweens would pull the hare towards opposite ends.
// Showing activates it before it moves; hiding keeps it active until the slide ends, otherwise it
// would vanish at once.
void XRHare::Show(bool show) {
    Transform* t = &transform();
    Tweens::kill(static_cast<const void*>(t));
    if (show) gameObject()->setActive(true);
    Handle<XRHare> self(this);
    moveTo(t, show ? popoutPos : origPos, 0.5f, Ease::OutExpo, [self, show] {
        if (XRHare* h = self.get(); h && !show) h->gameObject()->setActive(false);
    });
}

void XRHare::UpdateUnderMouse(Vec3 pointer) {
    isUnderMouse = gameObject()->activeInHierarchy() && near(transform(), pointer, 1.2f);
}

// The offset keeps the picture from jumping to the finger: grabbed at x 320 with the picture at
// 300 it is -20, so a pointer at 400 puts the picture at 380.
void SecretTree::onBeginDrag(ui::PointerEventData& e) {
    DraggedInstance = gameObject();
    startPosition = transform().position();
    offsetToMouse = startPosition - Vec3{e.position.x, e.position.y, 0};
}

void SecretTree::onDrag(ui::PointerEventData& e) {
    if (Input::touchCount() > 1) return;
    transform().setPosition(Vec3{e.position.x, e.position.y, 0} + offsetToMouse);
}

void SecretTree::onEndDrag(ui::PointerEventData&) {
    DraggedInstance = nullptr;
    offsetToMouse = {};
}

// DraggedInstance is static and outlives the picture, so a picture destroyed in mid-drag clears
// it, but leaves another picture's drag alone.
void SecretTree::onDestroy() {
    if (DraggedInstance == gameObject()) DraggedInstance = nullptr;
}

void HiddenWorlds::awake() { Registered<HiddenWorlds>::set(this); }
void HiddenWorlds::onDestroy() { Registered<HiddenWorlds>::clearIf(this); }

bool HiddenWorlds::xhAvailable() { return Persistence::GetUnlockedXH(); }

bool HiddenWorlds::OfferSecretButton() { return instance() && !xhAvailable() && complete("XC"); }

void HiddenWorlds::Prepare(scnMobileMenu&) {
    if (SpriteRenderer* pig = xfPig.get()) {
        // Once its world is open the pig's own condition sends it away.
        pig->gameObject()->setActive(complete("6"));
        pigRestX_ = pig->transform().localPosition().x;
    }
    xcActive = complete("XF") && !Persistence::GetUnlockedXC();
    if (SpriteRenderer* g = xcGlitch.get()) {
        g->gameObject()->setActive(xcActive);
        if (xcActive) g->transform().setPosition({-11, 3.12f, 0});
    }
    const bool roses = !Persistence::GetUnlockedXR() && complete("XH");
    for (auto& r : xrRoses)
        if (SpriteRenderer* s = r.get()) s->gameObject()->setActive(roses);
    // The menu's lanes must be filled by now, since the roses are hung on portals picked from
    // them; with no candidate they stay where they are.
    if (roses) EnableXRSecret();
}

// One audio source serves these sounds, so a new clip replaces the last. A bad index, absent
// source or empty slot returns before the music is ducked, so it can't be left quiet without a
// restore.
void HiddenWorlds::PlayXtraSfx(int index) {
    if (index < 0 || index >= int(xtraClips.size())) return;
    AudioSource* src = xtraSrc.get();
    if (!src || !xtraClips[size_t(index)]) return;
    src->setClip(xtraClips[size_t(index)]);
    src->play();
    scrConductor* c = scrConductor::instance();
    if (c) c->DuckSongStart(0.25f, 0.1f);
    Handle<AudioSource> s(src);
    // Example with two 2 s clips started at 0 and 1.5: the check at 2.05 finds the source still
    // playing and leaves the music down, and the second clip's check at 3.55 brings it back.
    const float wait = xtraClips[size_t(index)]->length() + 0.05f;
    tween::delayedCall(
        wait,
        [s] {
            // A later sound still playing keeps the music down for its own restore.
            if (AudioSource* a = s.get(); a && a->isPlaying()) return;
            if (scrConductor* k = scrConductor::instance()) k->DuckSongStop(1);
        },
        true);
}

void HiddenWorlds::PigTouchDown() {
    SpriteRenderer* pig = xfPig.get();
    // pigHeld covers the press and pigAway_ the flight, so a pig in the air can't be grabbed.
    if (!pig || pigAway_ || pigHeld) return;
    pigHeld = true;
    timeWhenDown = Time::timeSinceLevelLoad();
    scaleTo(&pig->transform(), 0.9f, 0.2f, Ease::OutQuad);
    if (scnMobileMenu* m = scnMobileMenu::instance()) m->PlayButtonSound("PlanetCatch");
}

// Turns the time held into a throw. After a short one the pig flies back to rest and only then
// clears pigAway_; a far one leaves it set, as UnlockXF takes the pig off the map.
void HiddenWorlds::PigTouchUp() {
    SpriteRenderer* pig = xfPig.get();
    if (!pig || !pigHeld) return;
    pigHeld = false;
    pigAway_ = true;
    if (scnMobileMenu* m = scnMobileMenu::instance()) m->PlayButtonSound("PlanetRelease");
    Transform* t = &pig->transform();
    scaleTo(t, 1.0f, 0.2f, Ease::OutQuad);
    // The throw is measured from where the pig rests.
    const float target = float(Time::timeSinceLevelLoad() - timeWhenDown) * xfPigJumpFactor + pigRestX_;
    // The bar is 6.5 - (-3) = 9.5 units. At the default factor of 6, a 1 s hold gives 6 units and
    // the pig returns; 1.6 s gives 9.6 and it goes 23 units right.
    const bool far = target - pigRestX_ > 6.5f - originalPosition;
    const Vec3 rest = t->localPosition();
    Handle<HiddenWorlds> self(this);
    moveTo(t, {far ? pigRestX_ + 23.0f : target, rest.y, rest.z}, xfPigAnimDuration, Ease::OutQuad, [self, t, far, rest] {
        HiddenWorlds* h = self.get();
        if (!h) return;
        if (!far) {
            moveTo(t, rest, h->xfPigAnimDuration, Ease::InQuad, [self] {
                if (HiddenWorlds* k = self.get()) k->pigAway_ = false;
            });
            return;
        }
        h->PlayXtraSfx(0);
        tween::delayedCall(1.093f, [self] { if (HiddenWorlds* k = self.get()) k->UnlockXF(); }, true);
    });
}

void HiddenWorlds::UnlockXF() {
    unlockFlash();
    Persistence::SetUnlockedXF(true);
    Persistence::Save();
    if (scnMobileMenu* m = scnMobileMenu::instance()) m->AddPortalDynamically("XF");
    if (SpriteRenderer* pig = xfPig.get()) pig->gameObject()->setActive(false);
}

// Works in two halves, two seconds apart: the glitch swells to double size with the arrows
// disabled, then the unlock is saved and the arrows return. xcActive stays true in between, but
// after the third catch xcGlitchPosition is 3, so stepGlitch takes no other.
void HiddenWorlds::UnlockXC() {
    // Caught, the glitch flickers wildly.
    if (GlitchText* g = xcGlitchText.get()) g->shortInterval = g->longInterval = 0.05f;
    PlayXtraSfx(3);
    scnMobileMenu* m = scnMobileMenu::instance();
    auto enableArrows = [](scnMobileMenu* k, bool on) {
        if (!k) return;
        for (ui::Button* b : {k->buttonLeft.get(), k->buttonRight.get()})
            if (b) b->setInteractable(on);
    };
    enableArrows(m, false);
    if (SpriteRenderer* g = xcGlitch.get()) {
        const float s = g->transform().localScale().x * 2;
        scaleTo(&g->transform(), s, 2, Ease::OutSine);
    }
    Handle<HiddenWorlds> self(this);
    tween::delayedCall(
        2,
        [self, enableArrows] {
            HiddenWorlds* h = self.get();
            if (!h) return;
            unlockFlash();
            Persistence::SetUnlockedXC(true);
            Persistence::Save();
            scnMobileMenu* k = scnMobileMenu::instance();
            if (k) k->AddPortalDynamically("XC");
            if (SpriteRenderer* g = h->xcGlitch.get()) g->gameObject()->setActive(false);
            h->xcActive = false;
            enableArrows(k, true);
        },
        true);
}

void HiddenWorlds::UnlockXH() {
    if (Persistence::GetUnlockedXH()) return;
    unlockFlash();
    PlayXtraSfx(4);
    Persistence::SetUnlockedXH(true);
    Persistence::Save();
    if (scnMobileMenu* m = scnMobileMenu::instance()) m->AddPortalDynamically("XH");
}

void HiddenWorlds::UnlockXR() {
    // The unlock is saved at once and only the flash waits, so leaving the map before it can't
    // lose the world.
    PlayXtraSfx(7);
    Persistence::SetUnlockedXR(true);
    Persistence::Save();
    if (scnMobileMenu* m = scnMobileMenu::instance()) m->AddPortalDynamically("XR");
    tween::delayedCall(2.631f, [] { unlockFlash(); }, true);
}

// Hangs each rose on a randomly drawn unlocked portal of the first lane. Two roses may draw the
// same one; roseSlot then parts them, the first two at x 1.55 and -1.55.
void HiddenWorlds::EnableXRSecret() {
    scnMobileMenu* m = scnMobileMenu::instance();
    if (!m) return;
    std::vector<scrPortal*> candidates;
    for (auto* info : m->portalLanes[0].visiblePortals)
        if (info->status == scnMobileMenu::PortalStatus::Unlocked)
            if (scrPortal* p = info->portalScript.get()) candidates.push_back(p);
    if (candidates.empty()) return;
    for (size_t k = 0; k < xrRoses.size(); ++k) {
        SpriteRenderer* rose = xrRoses[k].get();
        if (!rose) continue;
        // GetRandInt's bound is inclusive.
        scrPortal* p = candidates[size_t(scrMisc::GetRandInt(int(candidates.size()) - 1))];
        rose->transform().setParent(&p->transform(), false);
        rose->transform().setLocalPosition(roseSlot(k));
    }
}

void HiddenWorlds::Step(scnMobileMenu& menu) {
    Camera* cam = menu.camera.get();
    if (!cam) return;
    const Vec2 mouse = Input::mousePosition();
    // The depth is the camera's distance to the z = 0 plane: with the camera at z -10, the point
    // is taken 10 units ahead.
    Vec3 pointer = cam->screenToWorldPoint({mouse.x, mouse.y, std::fabs(cam->transform().position().z)});
    pointer.z = 0;
    stepPig(menu, pointer);
    stepGlitch(menu);
    stepRoses(menu, pointer);
}

void HiddenWorlds::stepPig(scnMobileMenu&, Vec3 pointer) {
    SpriteRenderer* pig = xfPig.get();
    if (!pig || !pig->gameObject()->activeInHierarchy()) return;
    if (Input::getMouseButtonDown(0) && near(pig->transform(), pointer, 0.7f)) PigTouchDown();
    if (Input::getMouseButtonUp(0)) PigTouchUp();
}

void HiddenWorlds::stepGlitch(scnMobileMenu& menu) {
    SpriteRenderer* g = xcGlitch.get();
    PlanetColours* colours = menu.colours.get();
    if (!xcActive || !g || !colours) return;
    if (!colours->holding()) {
        touchingScreenEdge = false;
        return;
    }
    // A held planet at the screen's edge carries the view one screen along.
    const float c = menu.camera->transform().position().x;
    const Vec3 held = colours->heldPoint;
    auto active = [](ui::Button* b) { return b && b->gameObject()->activeInHierarchy(); };
    // touchingScreenEdge makes one touch of the edge move one portal. With the camera at x 10, a
    // planet held at 15.6 is past the 15.5 mark and steps right; it must come back inside or be
    // let go before it can step again.
    if (held.x > c + 5.5f && active(menu.buttonRight.get())) {
        if (!touchingScreenEdge) menu.MoveToPortal(menu.selectedLaneIndex, menu.selectedPortalIndex + 1, false);
        touchingScreenEdge = true;
    } else if (held.x < c - 5.5f && active(menu.buttonLeft.get())) {
        if (!touchingScreenEdge) menu.MoveToPortal(menu.selectedLaneIndex, menu.selectedPortalIndex - 1, false);
        touchingScreenEdge = true;
    } else {
        touchingScreenEdge = false;
    }
    // The tilt changes only on frames whose time in hundredths divides by four: 1.24 s (124) does,
    // 1.25 s (125) doesn't.
    if (std::lround(Time::timeSinceLevelLoad() * 100) % 4 == 0) {
        const float z = -24 + 6 * float(scrMisc::GetRandInt(1000)) / 1000.0f;  // -24 to -18 degrees
        g->transform().setLocalRotation(Quat::euler({0, 0, z}));
    }
    // One catch per hiding place: the glitch is out of reach while it flees.
    if (g->gameObject()->activeInHierarchy() && xcGlitchPosition <= 2 && !glitchFleeing_ &&
        near(g->transform(), held, 0.6f)) {
        Log::dev("glitch selected");
        // The count runs 0, 1, 2, 3: the first two catches send the glitch to a new spot, the
        // third opens XC, and the <= 2 test then ends the game.
        ++xcGlitchPosition;
        // No flight is under way here, so this can't cut one short and leave glitchFleeing_ set
        // for want of its arrived callback.
        Tweens::kill(static_cast<const Transform*>(&g->transform()));
        Handle<HiddenWorlds> self(this);
        auto arrived = [self] { if (HiddenWorlds* k = self.get()) k->glitchFleeing_ = false; };
        if (xcGlitchPosition == 1) {
            glitchFleeing_ = true;
            moveTo(&g->transform(), {0.3f, 3, 0}, 0.5f, Ease::OutQuad, arrived);
            PlayXtraSfx(1);
        } else if (xcGlitchPosition == 2) {
            glitchFleeing_ = true;
            moveTo(&g->transform(), {-34.7f, -1.9f, 0}, 0.5f, Ease::OutQuad, arrived);
            PlayXtraSfx(2);
        } else {
            UnlockXC();
        }
    }
}

void HiddenWorlds::stepRoses(scnMobileMenu& menu, Vec3 pointer) {
    if (xrRoses.empty()) return;
    const bool down = Input::getMouseButton(0);
    PlanetColours* colours = menu.colours.get();
    // A rose is picked up only on the frame the button goes down, and not while a colour planet is
    // held by the same pointer. The first one in range in list order wins, and its index also
    // names its hare.
    if (down && draggedRose < 0 && Input::getMouseButtonDown(0) && !(colours && colours->holding())) {
        for (size_t k = 0; k < xrRoses.size(); ++k) {
            SpriteRenderer* r = xrRoses[k].get();
            if (!r || !r->gameObject()->activeInHierarchy() || !near(r->transform(), pointer, 0.6f)) continue;
            draggedRose = int(k);
            menu.PlayButtonSound("PlanetCatch");
            if (k < xrHares.size())
                if (XRHare* h = xrHares[k].get()) h->Show(true);
            break;
        }
    }
    if (draggedRose < 0) return;
    SpriteRenderer* rose = xrRoses[size_t(draggedRose)].get();
    if (down) {
        if (rose && Input::touchCount() <= 1) rose->transform().setPosition(pointer);
        return;
    }
    menu.PlayButtonSound("PlanetRelease");
    XRHare* hare = size_t(draggedRose) < xrHares.size() ? xrHares[size_t(draggedRose)].get() : nullptr;
    if (hare) hare->UpdateUnderMouse(pointer);
    if (rose && hare && hare->isUnderMouse) {
        // The hare carries the rose off.
        rose->transform().setParent(&hare->transform(), true);
        hare->Show(false);
        ++rosesCollected;
        // With four roses the first hand-over is silent (3 left), the second plays 5, the third 6,
        // and the fourth opens XR.
        const int left = int(xrRoses.size()) - rosesCollected;
        if (left == 2) PlayXtraSfx(5);
        else if (left == 1) PlayXtraSfx(6);
        else if (left == 0) UnlockXR();
    } else {
        if (rose) moveTo(&rose->transform(), roseSlot(size_t(draggedRose)), 0.5f, Ease::OutSine);
        if (hare) hare->Show(false);
    }
    draggedRose = -1;
}

}  // namespace zt
