/*
 * Runs a level select laid out as horizontal lanes of world portals, with further screens at
 * negative indexes to the left of lane 0's portals. awake gathers the portals, lays out the
 * visible ones and, for a player who has not passed the tutorial, builds a road that is played
 * first; start then binds the buttons and picks the opening phase. Buttons, keys and swipes meet
 * in MoveToPortal, which changes the selected lane and index and then refreshes the description,
 * arrows, camera and colours. mobileMenuPhase decides which input update accepts, and endRoad
 * leads from the road to the map.
 */
#include "menus/phone_menu.h"

#include <algorithm>

#include "core/scr_camera.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_planet.h"
#include "foundation/gcs.h"
#include "foundation/kv_input.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "foundation/startup.h"
#include "menus/hidden_worlds.h"
#include "menus/notification_bar.h"
#include "menus/planet_colours.h"
#include "menus/rating_prompt.h"
#include "menus/world_map_portal.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

// Loaded from Audio/ in awake and stored under the shortened name clipKey returns, so a new sound
// needs an entry here before PlayButtonSound or PlayPortalSound can find it.
const char* const kClips[] = {"sndMenuButton",        "sndMenuButtonLeft",    "sndMenuButtonRight",
                              "sndMenuButtonEnter",   "sndMenuTrialsOn",      "sndMenuTrialsOff",
                              "sndMenuPortalLocked",  "sndMenuPortalSelect",  "sndMenuPortalDeselect",
                              "sndMenuPlanetCatch",   "sndMenuPlanetRelease"};

// Cuts every occurrence of either prefix, so "sndMenuButtonLeft" becomes "ButtonLeft", the key the
// button handlers pass.
std::string clipKey(std::string name) {
    for (const std::string& cut : {std::string("sndMobileMenu"), std::string("sndMenu")})
        for (size_t p = name.find(cut); p != std::string::npos; p = name.find(cut)) name.erase(p, cut.size());
    return name;
}

// An empty key blanks the label instead of being looked up, which is how UpdateButtons clears an
// arrow that has no caption.
void setLabel(ui::Text* t, const std::string& key) {
    if (t) t->setText(key.empty() ? std::string() : KvString::Get(key));
}

void setGlow(ui::Image* g, bool on) {
    if (g) g->gameObject()->setActive(on);
}

}  // namespace

// Rebuilds the list from the statuses, keeping the lane's order. rightmostPortal is an index, not
// a count: three visible portals give 2, an empty lane gives -1. It has to run again after a
// status changes, because movement and the arrows look only at visiblePortals.
void scnMobileMenu::PortalLane::UpdateVisible() {
    visiblePortals.clear();
    for (PortalInfo* p : portals)
        if (p->status != PortalStatus::Hidden) visiblePortals.push_back(p);
    rightmostPortal = int(visiblePortals.size()) - 1;
}

void scnMobileMenu::awake() {
    Startup();
    Registered<scnMobileMenu>::set(this);
    // Read once here and kept for the visit: it decides whether index -3 exists as a camera stop
    // and where the credits stand.
    colorsScreenAvailable = Persistence::IsWorldComplete(0);
    for (const char* name : kClips)
        if (auto clip = Resources::load<AudioClip>(std::string("Audio/") + name)) audioClipsDict[clipKey(name)] = clip;
    for (auto& h : portals) {
        scrPortal* p = h.get();
        if (!p) continue;
        auto info = std::make_unique<PortalInfo>();
        info->portalScript = p;
        info->worldName = p->world;
        // The lane holds a bare pointer while portalDict takes ownership on the next line, so an
        // info must stay in portalDict for as long as its lane lists it.
        portalLanes[p->lane].portals.push_back(info.get());
        portalDict[p->world] = std::move(info);
    }
    // A world without a portal is only logged; the menu still opens, and moving to that world by
    // name then does nothing.
    for (const std::string& w : GCNS::allWorlds())
        if (!portalDict.count(w)) Log::error("The world map has no portal for world " + w);
    // The layout below filters on each portal's status, so the unlock rules are applied before the
    // lanes are laid out.
    ApplyUnlockRules();
    if (!Persistence::GetPassedMobileTutorial()) buildRoad();
    // Everything is switched off first, then UpdateLanePortalPositions switches on the visible
    // portals alone, so a hidden one stays inactive.
    for (auto& h : portals)
        if (scrPortal* p = h.get()) p->gameObject()->setActive(false);
    for (auto& [lane, _] : portalLanes) UpdateLanePortalPositions(lane);
    UpdateUnlockCounter();
    // Lane 0 alone reaches below index 0: this lower bound lets MoveToPortal go past the home
    // screen at -1 to the screens on its left.
    portalLanes[0].leftmostPortal = creditsPortal();
    if (HiddenWorlds* h = hidden.get()) h->Prepare(*this);
    if (GameObject* o = tutorialInstructions.get()) o->setActive(true);
    // Halloween week brings the menu a seasonal song.
    if (scrController* c = scrController::instance(); c && c->halloweenMusic && IsHalloweenWeek())
        if (scrConductor* k = scrConductor::instance()) {
            if (AudioSource* s = k->song.get()) s->setClip(c->halloweenMusic);
            if (AudioSource* s = k->song2.get()) s->setClip(nullptr);
        }
    if (scrController* c = scrController::instance()) c->menuPhase = 0;
    MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
    // The camera begins at the road's start for everyone; start moves it to 0 when the tutorial
    // has already been passed.
    if (camera.get()) setCameraX(roadStartX);
    // The button itself goes while speed trials are not offered yet.
    if (ui::Button* b = speedTrialsButton.get()) b->onClick.addListener([this] { ToggleSpeedTrials(); });
    // The mode outlives the scene: back from a level, the map shows it again.
    UpdateSpeedTrialsUI();
    if (PlanetColours* c = colours.get()) c->Build(*this);
    // Very wide screens keep the interface's height.
    if (ui::CanvasScaler* s = canvasScaler.get(); s && Screen::height() > 0 &&
                                                  float(Screen::width()) / float(Screen::height()) > 1.8f)
        s->setMatchWidthOrHeight(1);
}

// Lays the level once and collects its floor objects. Without a level maker it returns early and
// floors stays empty, which the loops over it accept.
void scnMobileMenu::buildRoad() {
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!lm) return;
    lm->MakeLevel();
    lm->CalculateFloorAngleLengths();
    lm->CalculateFloorEntryTimes();
    // The path is laid from the origin; the road ends at the home screen.
    if (GameObject* c = GameObject::find("Floor Container")) c->transform().setPosition({roadStartX, 0, 0});
    // The planets are shifted by the same amount as the floor container, so they still stand on
    // the first floor.
    if (GameObject* p = planets.get()) p->transform().setPosition({roadStartX, 0, 0});
    for (auto& f : lm->listFloors)
        if (scrFloor* fl = f.get()) floors.emplace_back(fl->gameObject());
    if (dressRoad) dressRoad(*lm);
}

void scnMobileMenu::start() {
    // From the level select on, engine errors stay in the log.
    QorStartup::RemoveLogHook();
    // The call to calibrate when the output's preset is not trusted (known
    // once the start-up has read the output).
    addCalibrationNotification(menuCanvas.get());
    // A returning player skips the road: the phase is set straight to the map, and the road's
    // planets, floors and overlay are switched off. Otherwise the phase keeps its current value
    // and update follows the planet.
    const bool passed = Persistence::GetPassedMobileTutorial();
    if (passed) {
        mobileMenuPhase = MobileMenuPhase::MainMenu;
        roadEnded_ = true;
        if (GameObject* p = planets.get()) p->setActive(false);
        for (auto& f : floors)
            if (GameObject* g = f.get()) g->setActive(false);
        setCameraX(0);
        if (SpriteRenderer* o = tutorialOverlay.get()) o->gameObject()->setActive(false);
    }
    // Past the road the map's music plays at the clip's own loudness.
    if (scrConductor* c = scrConductor::instance())
        if (AudioSource* s = c->song.get()) s->setVolume(passed ? 1.0f : 0.0f);
    MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
    if (GameObject* o = tutorialInstructions.get()) o->setActive(!passed);
    if (GameObject* o = logo.get()) o->setActive(true);
    if (GameObject* o = credits.get()) {
        o->setActive(passed);
        Vec3 p = o->transform().position();
        // These are the same two stops MoveToPortal uses: with the colour screen available the
        // credits are at index -3, x -30; without it they take index -2, x -15.
        o->transform().setPosition({colorsScreenAvailable ? -30.0f : -15.0f, p.y, p.z});
    }
    // The map's camera is the menu's: it pans between screens. On the road the
    // follow camera still pulses on each press, and the road's first floor
    // stops its glide, so the camera eases after the planet the menu's way.
    if (scrCamera* c = scrCamera::instance(); c && passed) {
        c->followMode = false;
        c->setEnabled(false);
    }
    // Index -1 is the home screen, at x 0. The labels, theme and lane limits below are worked out
    // from this value.
    selectedPortalIndex = -1;
    auto bind = [](Handle<ui::Button>& b, auto f) {
        if (ui::Button* x = b.get()) x->onClick.addListener(f);
    };
    bind(buttonLeft, [this] {
        MobileMenuLink::btnLeftWentDown = true;
        // No bounds check is needed here, since MoveToPortal clamps the index to the lane's ends.
        MoveToPortal(selectedLaneIndex, selectedPortalIndex - 1, false);
        PlayButtonSound("ButtonLeft");
    });
    bind(buttonRight, [this] {
        MobileMenuLink::btnRightWentDown = true;
        MoveToPortal(selectedLaneIndex, selectedPortalIndex + 1, false);
        PlayButtonSound("ButtonRight");
    });
    bind(buttonUp, [this] {
        // Going up asks for index -1, which is the home screen in lane 0; in a lower lane the
        // clamp turns it into 0, the first portal.
        MoveToPortal(selectedLaneIndex - 1, -1, false);
        PlayButtonSound("ButtonRight");
    });
    bind(buttonDown, [this] {
        MoveToPortal(selectedLaneIndex + 1, 0, false);
        PlayButtonSound("ButtonLeft");
    });
    // A rose let go over the portal is a drop, not a tap.
    bind(portalButton, [this] {
        if (HiddenWorlds* h = hidden.get(); h && h->draggingRose()) return;
        ExpandPortal();
    });
    ShowDescription(-1, {});
    for (const std::string& w : GCNS::allWorlds()) GenerateSubmenu(w);
    UpdateButtons();
    // A duration of 0 sets the colours at once, without needing a running pan sequence.
    applyTheme(GetCurrentTheme(), 0);
    logLanes(passed);
    // Back from a level: its world's portal, without a pan.
    if (!GCS::worldEntrance.empty() && passed) MoveToPortal(GCS::worldEntrance, true);
    // Back from a world's level, the player may be asked for a rating.
    // (Only where the prompt is offered: its own condition decides.)
    if (RatingPrompt* r = ratingPrompt.get(); r && r->gameObject()->activeInHierarchy() && !GCS::worldEntrance.empty())
        r->PerformRatingCheck();
    // Set last, once the buttons, submenus and opening selection are in place.
    startedOnce_ = true;
}

// One line per visit: what the map shows, for whoever reads the log.
void scnMobileMenu::logLanes(bool passed) const {
    // Builds one line such as "level select: map; lane 0: A B(locked); lane 1: C; speed trials".
    // Hidden portals are left out, because it walks visiblePortals.
    std::string line = std::string("level select: ") + (passed ? "map" : "road");
    for (const auto& [n, lane] : portalLanes) {
        line += "; lane " + std::to_string(n) + ":";
        for (const PortalInfo* p : lane.visiblePortals)
            line += " " + p->worldName + (IsWorldLocked(p->worldName) ? "(locked)" : "");
    }
    if (MobileMenuLink::speedTrialsMode) line += "; speed trials";
    Log::info(line);
}

void scnMobileMenu::onDestroy() {
    // Clears the registration only if it still points to this menu, so one that has since
    // registered itself is kept.
    Registered<scnMobileMenu>::clearIf(this);
    // The pan's tweens hold a bare pointer to the camera's transform, so the sequence must not
    // outlive the scene.
    cameraPanSeq.kill();
}

// Moves the camera sideways only; y carries the lane and z the depth, and both are kept.
void scnMobileMenu::setCameraX(float x) {
    if (Camera* cam = camera.get()) {
        Vec3 p = cam->transform().position();
        cam->transform().setPosition({x, p.y, p.z});
    }
}

// Takes the shortened key, such as "ButtonLeft". An unknown key or a clip that failed to load
// plays nothing.
void scnMobileMenu::PlayButtonSound(const std::string& key) {
    auto it = audioClipsDict.find(key);
    if (AudioSource* s = buttonSrc.get(); s && it != audioClipsDict.end()) s->playOneShot(it->second);
}

void scnMobileMenu::PlayPortalSound(const std::string& key) {
    auto it = audioClipsDict.find(key);
    if (AudioSource* s = portalSrc.get(); s && it != audioClipsDict.end()) s->playOneShot(it->second);
}

// Places a lane from its visible portals, so a hidden portal leaves no gap. With k = 2 and group
// 1, x is twice portalXOffset plus one portalGroupGap; lanes other than 0 are then shifted left by
// ScreenOffsetX. Each lane sits portalYOffset below the one before, and MoveToPortal uses the same
// step for the camera's height, so the two must change together.
void scnMobileMenu::UpdateLanePortalPositions(int laneIndex) {
    auto it = portalLanes.find(laneIndex);
    if (it == portalLanes.end()) return;
    PortalLane& lane = it->second;
    lane.UpdateVisible();
    for (size_t k = 0; k < lane.visiblePortals.size(); ++k) {
        scrPortal* p = lane.visiblePortals[k]->portalScript.get();
        if (!p) continue;
        p->gameObject()->setActive(true);
        float x = portalXOffset * float(k) + portalGroupGap * float(p->group);
        if (laneIndex != 0) x -= ScreenOffsetX;
        const Vec3 lp = p->transform().localPosition();
        p->transform().setLocalPosition({x, -(portalYOffset * float(laneIndex)), lp.z});
    }
}

// Returns null on the screens with negative indexes and in an empty lane, so callers have to test
// the result.
scnMobileMenu::PortalInfo* scnMobileMenu::selectedPortalInfo() const {
    auto it = portalLanes.find(selectedLaneIndex);
    if (it == portalLanes.end() || selectedPortalIndex < 0 ||
        selectedPortalIndex >= int(it->second.visiblePortals.size()))
        return nullptr;
    return it->second.visiblePortals[size_t(selectedPortalIndex)];
}

// Gives an empty name when no portal is selected.
std::string scnMobileMenu::selectedWorld() const {
    PortalInfo* p = selectedPortalInfo();
    return p ? p->worldName : std::string();
}

// Speed trials win over the lane. In lane 1 the selected portal's group picks between two themes,
// so the result follows the selection, and MoveToPortal asks for it only after writing the new
// lane and index.
const scnMobileMenu::BackgroundTheme& scnMobileMenu::GetCurrentTheme() const {
    if (MobileMenuLink::speedTrialsMode) return trialsTheme;
    if (selectedLaneIndex == 1) {
        PortalInfo* p = selectedPortalInfo();
        scrPortal* s = p ? p->portalScript.get() : nullptr;
        return (s && s->group != 0) ? crownTheme : extraTheme;
    }
    return normalTheme;
}

// With a positive duration the colour tweens join cameraPanSeq at time 0, so they run beside the
// camera pan and are killed with it. The caller must therefore have created a fresh sequence
// first, as MoveToPortal does.
void scnMobileMenu::applyTheme(const BackgroundTheme& t, float duration) {
    auto colourTo = [&](SpriteRenderer* r, Color c) {
        if (!r) return;
        if (duration <= 0) {
            r->setColor(c);
            return;
        }
        // The tween may run after the renderer is gone, so it goes through a handle and checks it
        // on each read and write.
        Handle<SpriteRenderer> h(r);
        cameraPanSeq.insert(0, tween::to([h] { return h ? h->color() : Color{}; },
                                         [h](Color v) { if (SpriteRenderer* s = h.get()) s->setColor(v); }, c, duration)
                                   .setEase(Ease::InOutCubic));
    };
    colourTo(backgroundGradient.get(), t.backgroundColor);
    colourTo(backgroundGradientOverlay.get(), t.gradientColor);
    // Stops at the shorter of the two lists, so a theme with fewer colours leaves the remaining
    // clouds as they were.
    for (size_t j = 0; j < backgroundClouds.size() && j < t.cloudColors.size(); ++j)
        colourTo(backgroundClouds[j].get(), t.cloudColors[j]);
}

// Turns a world's name into its lane and its place among the visible portals. An unknown or hidden
// world is ignored and the selection stays put.
void scnMobileMenu::MoveToPortal(const std::string& world, bool instant) {
    auto it = portalDict.find(world);
    if (it == portalDict.end() || !it->second->portalScript) return;
    const int lane = it->second->portalScript->lane;
    const auto& visible = portalLanes[lane].visiblePortals;
    auto pos = std::find(visible.begin(), visible.end(), it->second.get());
    if (pos != visible.end()) MoveToPortal(lane, int(pos - visible.begin()), instant);
}

void scnMobileMenu::MoveToPortal(int laneIndex, int index, bool instant) {
    // An open or chosen portal holds the map still, so the selection cannot change beneath its
    // submenu.
    if (mobileMenuPhase == MobileMenuPhase::PortalWasExpanded || mobileMenuPhase == MobileMenuPhase::PortalWasSelected)
        return;
    if (HiddenWorlds* h = hidden.get(); h && h->draggingRose()) return;
    if (portalLanes.empty()) return;
    laneIndex = std::clamp(laneIndex, portalLanes.begin()->first, portalLanes.rbegin()->first);
    PortalLane& lane = portalLanes[laneIndex];
    // Lane 0 starts at its negative leftmostPortal, other lanes at 0. With rightmostPortal 4, a
    // request for 5 gives 4; in an empty lane rightmostPortal is -1, and the max keeps the upper
    // limit from falling below the lower one.
    index = std::clamp(index, laneIndex == 0 ? lane.leftmostPortal : 0, std::max(lane.rightmostPortal, 0));
    float duration = instant ? 0.0f : 0.5f;

    // Must be read before the selection changes below: it decides which portal hides its stats and
    // whether the pan crosses a group gap.
    PortalInfo* previous = selectedPortalInfo();
    std::string world;
    float portalX = 0;
    if (index >= 0 && index < int(lane.visiblePortals.size())) {
        PortalInfo* info = lane.visiblePortals[size_t(index)];
        world = info->worldName;
        if (scrPortal* p = info->portalScript.get()) {
            portalX = p->transform().position().x;
            if (previous != info) p->ShowStats(true, false);
            scrPortal* was = previous ? previous->portalScript.get() : nullptr;
            // Portals of different groups have an extra gap between them, so that pan takes 1
            // second instead of 0.5. An instant move stays at 0.
            if (was && was->group != p->group && !instant) duration *= 2;
        }
    }
    // Index -1 keeps the 0 that portalX started with, so the home screen needs no case of its own.
    float targetX = portalX;
    if (index == -2) targetX = -15;
    if (index == -3 && colorsScreenAvailable) targetX = -30;
    // The lookup uses the new lane and index because the selection still holds the old ones.
    // Staying on the same portal leaves its stats open.
    if (previous && previous != selectedPortalInfoFor(laneIndex, index))
        if (scrPortal* was = previous->portalScript.get()) was->ShowStats(false, false);

    for (ui::Text* t : {leftArrowButtonText.get(), rightArrowButtonText.get()})
        if (t) {
            Color c = t->color();
            // The side captions name the screens with negative indexes; beside a portal they are
            // made transparent.
            c.a = index < 0 ? 1.0f : 0.0f;
            t->setColor(c);
        }
    // Both fields have to be written before UpdateButtons and GetCurrentTheme, which read them.
    selectedPortalIndex = index;
    selectedLaneIndex = laneIndex;
    ShowDescription(index, world);
    UpdateButtons();

    const BackgroundTheme& theme = GetCurrentTheme();
    // Stops the earlier pan and its colour fades so that two moves don't pull at the camera
    // together; the new pan sets out from wherever the camera is now.
    cameraPanSeq.kill();
    cameraPanSeq = tween::sequence();
    if (Camera* cam = camera.get()) {
        Transform* t = &cam->transform();
        const Vec3 to{targetX, -portalYOffset * float(laneIndex), t->position().z};
        if (duration <= 0)
            t->setPosition(to);
        else
            cameraPanSeq.insert(0, tween::to([t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }, to,
                                             duration)
                                       .setEase(Ease::InOutCubic)
                                       .setTarget(t));
    }
    applyTheme(theme, duration);
}

// The same lookup as selectedPortalInfo for any lane and index, giving null when there is no such
// portal.
scnMobileMenu::PortalInfo* scnMobileMenu::selectedPortalInfoFor(int laneIndex, int index) const {
    auto it = portalLanes.find(laneIndex);
    if (it == portalLanes.end() || index < 0 || index >= int(it->second.visiblePortals.size())) return nullptr;
    return it->second.visiblePortals[size_t(index)];
}

// Recomputes the arrows, captions and glows from the current lane, index and phase, so it has to
// be called after any of these change.
void scnMobileMenu::UpdateButtons() {
    const int i = selectedPortalIndex;
    if (selectedLaneIndex == 1) setLabel(upArrowButtonText.get(), "");
    if (selectedLaneIndex == 0) {
        if (i == -2) {
            // Index -2 is the colour screen when that is available, with the credits one step
            // further left. Otherwise -2 is the credits themselves, and nothing lies beyond to be
            // named.
            setLabel(leftArrowButtonText.get(), colorsScreenAvailable ? "credits.title" : "");
            setLabel(rightArrowButtonText.get(), "levelSelect.homeScreen");
        } else if (i == -1) {
            setLabel(leftArrowButtonText.get(), colorsScreenAvailable ? "levelSelect.colorScreen" : "credits.title");
            setLabel(downArrowButtonText.get(), "levelSelect.extraScreen");
            setLabel(rightArrowButtonText.get(), "levelSelect.worlds");
        } else if (i == -3) {
            setLabel(rightArrowButtonText.get(), "levelSelect.colorScreen");
        }
    }
    PortalLane& lane = portalLanes[selectedLaneIndex];
    const int leftmost = selectedLaneIndex == 0 ? lane.leftmostPortal : 0;
    auto laneHasPortals = [this](int n) {
        auto it = portalLanes.find(n);
        return it != portalLanes.end() && !it->second.visiblePortals.empty();
    };
    // Both road phases hide the arrows, which is why endRoad calls this method again once the map
    // is reached.
    const bool road = mobileMenuPhase == MobileMenuPhase::Road || mobileMenuPhase == MobileMenuPhase::RoadToMainMenu;
    auto show = [road](Handle<ui::Button>& b, bool on) {
        if (ui::Button* x = b.get()) x->gameObject()->setActive(on && !road);
    };
    show(buttonLeft, i != leftmost);
    // Holds for negative indexes too: from the home screen at -1 the right arrow shows when
    // rightmostPortal is 0 or more, and stays hidden when lane 0 has no visible portal.
    show(buttonRight, i < lane.rightmostPortal);
    // Up is offered only from a lane's first portal and down only from index -1. MoveToPortal
    // keeps lanes other than 0 at index 0 or above, so down is in effect the home screen's arrow.
    show(buttonUp, laneHasPortals(selectedLaneIndex - 1) && i == 0);
    show(buttonDown, laneHasPortals(selectedLaneIndex + 1) && i == -1);
    if (ui::Button* b = portalButton.get()) b->gameObject()->setActive(i >= 0 && !road);
    if (GameObject* links = creditLinks.get()) {
        bool any = false;
        // The children's own flags are tested because links itself may be inactive, which would
        // make each child count as inactive in the hierarchy.
        for (int k = 0; k < links->transform().childCount(); ++k) any |= links->transform().child(k)->gameObject()->activeSelf();
        links->setActive(any && !road && selectedLaneIndex == 0 && i == creditsPortal());
    }
    // A label shows beside its arrow only.
    const std::pair<ui::Text*, ui::Button*> labels[] = {{leftArrowButtonText.get(), buttonLeft.get()},
                                                         {rightArrowButtonText.get(), buttonRight.get()},
                                                         {upArrowButtonText.get(), buttonUp.get()},
                                                         {downArrowButtonText.get(), buttonDown.get()}};
    for (auto [t, b] : labels)
        if (t) t->gameObject()->setActive(!road && b && b->gameObject()->activeSelf());

    if (i == newlyUnlockedPortalIndex && selectedLaneIndex == 0) setGlow(buttonRightGlow.get(), false);
    // 0 means no lane is waiting to be seen. With 1 stored while lane 0 is selected, the down
    // arrow glows; on reaching lane 1 both glows go out and the value returns to 0.
    if (laneWithNewLevel != 0) {
        if (laneWithNewLevel == selectedLaneIndex) {
            setGlow(buttonUpGlow.get(), false);
            setGlow(buttonDownGlow.get(), false);
            laneWithNewLevel = 0;
        } else {
            setGlow(laneWithNewLevel < selectedLaneIndex ? buttonUpGlow.get() : buttonDownGlow.get(), true);
        }
    }
}

void scnMobileMenu::update() {
    scrController* ctl = scrController::instance();
    RatingPrompt* rating = ratingPrompt.get();
    GameObject* prompt = rating ? rating->ratingPromptCanvas.get() : nullptr;
    // The rating prompt is modal: the map behind it takes no input until it is answered.
    const bool asking = prompt && prompt->activeInHierarchy() && !(ctl && ctl->paused);
    const bool blocked = (ctl && ctl->paused) || asking;
    // Without a pointer, a key answers "Not now".
    if (asking && (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) ||
                   Input::getKeyDown(Key::KeypadEnter) || Input::getKeyDown(Key::Backspace)))
        rating->ShowRatingPrompt(false);
    // Only a press that began on the open map is a swipe: a tap that closes the
    // prompt or the pause menu ends on the map but started over them.
    if (Input::getMouseButtonDown(0)) {
        swipeFrom_ = Input::mousePosition();
        swipeArmed_ = !blocked;
    }
    // Worked out before the flag is cleared on the next line. The clearing comes before the
    // blocked return, so a release over a prompt still ends the press.
    const bool swipeReleased = Input::getMouseButtonUp(0) && swipeArmed_;
    if (Input::getMouseButtonUp(0)) swipeArmed_ = false;
    if (blocked) return;
    if (mobileMenuPhase == MobileMenuPhase::Road || mobileMenuPhase == MobileMenuPhase::RoadToMainMenu) {
        scrPlanet* p = ctl ? ctl->chosenplanet.get() : nullptr;
        Camera* cam = camera.get();
        // The road leads one way: the floors behind the planet take no landing.
        if (scrFloor* at = p ? p->currfloor.get() : nullptr)
            for (size_t k = 0; k < floors.size() && int(k) < at->seqID; ++k)
                if (GameObject* g = floors[k].get())
                    if (auto* f = g->getComponent<scrFloor>()) f->isLandable = false;
        if (p && cam) {
            const float px = p->transform().position().x;
            // Closes 5% of the distance to the planet each frame: a camera 10 units behind is 9.5
            // behind after one frame and about 9.03 after two.
            const float x = px + 0.95f * (cam->transform().position().x - px);
            setCameraX(x);
            // Runs from 0 at fadeInX0 to 1 at fadeInX1. One value drives the overlay, the captions
            // and the song: at 0.25 the first two are at 0.75 alpha and the volume is 0.25.
            const float t = std::clamp((x - fadeInX0) / (fadeInX1 - fadeInX0), 0.0f, 1.0f);
            if (SpriteRenderer* o = tutorialOverlay.get()) {
                Color c = o->color();
                c.a = 1 - t;
                o->setColor(c);
            }
            // The captions go with the overlay, so none is left over the home
            // screen's title as it slides in.
            if (GameObject* o = tutorialInstructions.get()) {
                auto* group = o->getComponent<ui::CanvasGroup>();
                if (!group) group = o->addComponent<ui::CanvasGroup>();
                group->setAlpha(1 - t);
            }
            if (scrConductor* c = scrConductor::instance())
                if (AudioSource* s = c->song.get()) s->setVolume(t);
            // endRoad changes the phase at once, so this test lets it run a single time although
            // the road branch keeps running during the transition.
            if (x > -0.5f && mobileMenuPhase == MobileMenuPhase::Road) endRoad();
        }
        return;
    }
    if (mobileMenuPhase == MobileMenuPhase::PortalWasSelected) return;
    if (mobileMenuPhase == MobileMenuPhase::PortalWasExpanded) {
        if (KvInput::leftPress()) FocusLevel(-1);
        else if (KvInput::rightPress()) FocusLevel(1);
        else if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) || Input::getKeyDown(Key::KeypadEnter))
            FocusLevel(0);
        else if (Input::getKeyDown(Key::Backspace) || KvInput::upPress())
            ExpandPortal();
        return;
    }
    // Keys and swipes obey the same arrows UpdateButtons shows, so a direction without a visible,
    // interactable button does nothing.
    auto active = [](Handle<ui::Button>& b) { return b && b->gameObject()->activeInHierarchy() && b->interactable(); };
    // A swipe across a fifth of the screen moves one screen, the way it points.
    int swipe = 0;
    if (swipeReleased && !(colours && colours->holding()) && !(hidden && hidden->draggingRose())) {
        const float dx = Input::mousePosition().x - swipeFrom_.x;
        // On a screen 1000 wide the finger must travel more than 200. A drag of -250, to the left,
        // gives 1 and moves to the next screen on the right.
        if (std::abs(dx) > 0.2f * float(Screen::width())) swipe = dx < 0 ? 1 : -1;
    }
    // One chain, so at most one move or opening happens per frame, and left wins if several inputs
    // arrive together.
    if ((KvInput::leftPress() || swipe < 0) && active(buttonLeft))
        MoveToPortal(selectedLaneIndex, selectedPortalIndex - 1, false);
    else if ((KvInput::rightPress() || swipe > 0) && active(buttonRight))
        MoveToPortal(selectedLaneIndex, selectedPortalIndex + 1, false);
    else if (KvInput::downPress() && active(buttonDown))
        MoveToPortal(selectedLaneIndex + 1, 0, false);
    else if (KvInput::upPress() && active(buttonUp))
        MoveToPortal(selectedLaneIndex - 1, -1, false);
    else if ((Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) || Input::getKeyDown(Key::KeypadEnter)) &&
             selectedPortalIndex >= 0)
        ExpandPortal();
    // Reached only with the map open: the returns above skip these steps while input is blocked,
    // on the road, or with a portal expanded or selected.
    if (PlanetColours* c = colours.get()) c->Step(*this);
    if (HiddenWorlds* h = hidden.get()) h->Step(*this);
}

void scnMobileMenu::lateUpdate() {
    // The two press flags set by the arrow handlers last until this point and are then dropped, so
    // each press is reported once.
    MobileMenuLink::btnLeftWentDown = false;
    MobileMenuLink::btnRightWentDown = false;
    MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
    // The phone menu has no phase floors: its own phase is the one its
    // faders follow.
    if (scrController* c = scrController::instance()) c->menuPhase = int(mobileMenuPhase);
}

void scnMobileMenu::endRoad() {
    // Saved before the animation starts, so quitting during it does not bring the road back on the
    // next visit.
    Persistence::SetPassedMobileTutorial(true);
    Persistence::Save();
    mobileMenuPhase = MobileMenuPhase::RoadToMainMenu;
    MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
    // The floors shrink one after another: floor 0 at once, floor 3 after three times
    // floorFadeOutDelay.
    for (size_t k = 0; k < floors.size(); ++k)
        if (GameObject* g = floors[k].get()) {
            Transform* t = &g->transform();
            tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{0, 0, 0},
                      floorFadeOutDuration)
                .setTarget(t)
                .setDelay(floorFadeOutDelay * float(k))
                .setEase(Ease::InBack);
        }
    scrFlash::Flash(Color{1, 1, 1, 1});
    // The road's second song (the rush of its speed floor) leaves with the planets.
    if (scrConductor* c = scrConductor::instance())
        if (AudioSource* s2 = c->song2.get()) {
            Handle<AudioSource> h(s2);
            tween::to([h] { return h ? h->volume() : 0.0f; },
                      [h](float v) { if (AudioSource* a = h.get()) a->setVolume(v); }, 0.0f, 0.5f)
                .setTarget(s2);
        }
    // One delay per floor, so the planets and camera move only after the last floor has begun to
    // shrink. With no floors the wait is 0.
    const float wait = floorFadeOutDelay * float(floors.size());
    Handle<scnMobileMenu> self(this);
    tween::delayedCall(
        wait,
        [self] {
            // The call comes later, when the scene may have been left, so the menu is looked up
            // again through its handle, as in the completion callbacks below.
            scnMobileMenu* m = self.get();
            if (!m) return;
            if (GameObject* p = m->planets.get()) {
                Transform* t = &p->transform();
                tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{0, 0, 0}, 0.5f)
                    .setTarget(t)
                    .onComplete([self] {
                        if (scnMobileMenu* k = self.get())
                            if (GameObject* q = k->planets.get()) q->setActive(false);
                    });
            }
            Transform* cam = m->camera ? &m->camera->transform() : nullptr;
            if (!cam) return;
            tween::to([cam] { return cam ? cam->position().x : 0.0f; },
                      [cam](float x) {
                          if (cam) cam->setPosition({x, cam->position().y, cam->position().z});
                      },
                      0.0f, 0.5f)
                .setEase(Ease::OutSine)
                .setTarget(cam)
                .onComplete([self] {
                    scnMobileMenu* k = self.get();
                    if (!k) return;
                    // The map opens to input only when the camera has arrived at 0. The phase must
                    // change before UpdateButtons, which would otherwise still hide the arrows.
                    k->mobileMenuPhase = MobileMenuPhase::MainMenu;
                    MobileMenuLink::mobileMenuPhase = int(k->mobileMenuPhase);
                    if (GameObject* o = k->tutorialInstructions.get()) o->setActive(false);
                    if (GameObject* o = k->credits.get()) o->setActive(true);
                    if (SpriteRenderer* o = k->tutorialOverlay.get()) o->gameObject()->setActive(false);
                    k->UpdateButtons();
                });
        },
        true);
}

}  // namespace zt
