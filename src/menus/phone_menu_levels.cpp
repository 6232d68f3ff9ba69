// The level rows: one per world, sliding in under the selected portal when it
// is tapped; a level button enters its level, the last one the boss level.
// In the speed-trial mode a complete world's portal enters its speed trial.
#include <algorithm>

#include "core/scr_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "menus/phone_menu.h"
#include "menus/world_map_portal.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

// The list's pivot is its top edge, so kShownY puts that edge 150 units above the container's
// bottom and kHiddenY 160 below it. kStep less kButton leaves 23 units between ordinary buttons.
constexpr float kStep = 135, kButton = 112, kShownY = 150, kHiddenY = -160;
const Color kDoneTint{0.55f, 0.95f, 0.6f, 1}, kOpenTint{1, 1, 1, 1}, kLockedTint{1, 1, 1, 0.55f};

// Which button of a row carries the keyboard focus: the first level not
// passed yet, so Return plays on from where the player left.
struct LevelRow : Component {
    // Runs parallel to `open`: entry k of both belongs to level k, so the two must grow together.
    std::vector<Handle<ui::Button>> buttons;
    std::vector<bool> open;
    int firstNew = 0;
};

// Moves only y; x is read afresh on every write and so kept. The handle lets the tween outlive the
// rect without touching it.
void slide(ui::RectTransform* r, float y, float duration, Ease ease) {
    if (!r) return;
    Handle<ui::RectTransform> h(r);
    const Object* key = r;
    // Ends a slide still running on this rect, so a quick open and close doesn't leave two tweens
    // writing the same y; the new one starts from wherever the row stands.
    Tweens::kill(key);
    tween::to([h] { return h ? h->anchoredPosition().y : 0.0f; },
              [h](float v) {
                  if (ui::RectTransform* t = h.get()) t->setAnchoredPosition({t->anchoredPosition().x, v});
              },
              y, duration)
        .setEase(ease)
        .setTarget(key);
}

// Sets the scale outright instead of multiplying the present one, so repeated calls don't add up.
// A focused ordinary button stands at 1.12, a focused boss button at 1.12 * 1.25 = 1.4.
void focusLook(ui::Button* b, bool on) {
    if (!b) return;
    const float s = on ? 1.12f : 1.0f;
    Vec3 cur = b->transform().localScale();
    const float base = cur.z > 1.1f ? 1.25f : 1.0f;  // the boss button keeps its size in z
    b->transform().setLocalScale({s * base, s * base, cur.z});
}

}  // namespace

// Builds one world's row out of sight and appends it to levelListTransforms. ExpandPortal and
// FocusLevel find a row by the world's position in GCNS::allWorlds(), so rows must be generated
// once per world in that same order.
void scnMobileMenu::GenerateSubmenu(const std::string& world) {
    const GCNS::WorldData data = GCNS::world(world);
    const int n = data.levelCount;
    const int i = data.index;
    // A negative index means no saved record is read: progress and attempts count as 0, and only
    // the first level opens.
    const int progress = i >= 0 ? Persistence::GetLevelTutorialProgress(i) : 0;
    const int attempts = i >= 0 ? Persistence::GetWorldAttempts(i) : 0;
    const bool done = i >= 0 && Persistence::IsWorldComplete(i);
    const bool crown = KvUtils::IsCheat(world);
    ui::RectTransform* parent = submenuContainer.get();
    if (!parent) return;
    ui::RectTransform* list = ui::controls::element(&parent->transform(), "World " + world, {1280, 160});
    list->setAnchors({0.5f, 0}, {0.5f, 0});
    list->setPivot({0.5f, 1});
    list->setAnchoredPosition({0, kHiddenY});
    auto* row = list->gameObject()->addComponent<LevelRow>();
    row->firstNew = -1;
    for (int k = 0; k < n; ++k) {
        const bool boss = k == n - 1;
        // Progress counts the levels passed: at 2, levels 0 and 1 are passed, 2 is open and 3 is
        // locked. Any world attempt, or a completed world, opens the whole row, boss included.
        const bool open = attempts > 0 || done || k == 0 || progress >= k;
        const bool passed = done || k < progress;
        const std::string name = world + "-" + (boss ? std::string("X") : std::to_string(k + 1));
        ui::Button* b = ui::controls::button(&list->transform(), "Level " + name, "", {kButton, kButton});
        // Centres a row of 135-wide slots whose last, the boss's, is 1.25 times as wide (168.75).
        // With n = 4 the first button lies at -219.375 and the slots span -286.875 to 286.875.
        float x = kStep * float(k) - (168.75f + kStep * float(n - 2)) / 2;
        // Half the boss slot's extra 33.75, which brings the button to the middle of its wider
        // slot: 202.5 for n = 4.
        if (boss) x += 16.875f;
        b->rectTransform()->setAnchoredPosition({x, 80});
        // The z scale has to be set as well, since focusLook tells the boss button by it.
        if (boss) b->transform().setLocalScale({1.25f, 1.25f, 1.25f});
        // For world "3" the boss face is "boss3" or "boss3_locked". On the other buttons the
        // locked face wins over the crown one.
        std::string face = boss ? "boss" + world + (open ? "" : "_locked")
                                : (!open ? "submenu_blank_locked" : crown ? "submenu_blank_crown2" : "submenu_blank");
        if (ui::Image* img = b->gameObject()->getComponent<ui::Image>()) {
            img->setSprite(Resources::load<Sprite>(face));
            img->setColor(!open ? kLockedTint : passed ? kDoneTint : kOpenTint);
        }
        if (ui::Text* t = b->gameObject()->getComponentInChildren<ui::Text>(true)) {
            t->gameObject()->setActive(!boss && open);
            t->setText(std::to_string(k + 1));
            t->setFontSize(40);
            t->setColor(crown ? Color::fromBytes(0x33, 0x33, 0x33) : Color{0.12f, 0.13f, 0.2f, 1});
        }
        b->setInteractable(open);
        if (open) {
            // `name` is captured by copy because the local ends with this pass of the loop.
            b->onClick.addListener([this, name] {
                PlayButtonSound("ButtonEnter");
                EnterLevel(name, false);
            });
            if (row->firstNew < 0 && !passed) row->firstNew = k;
        }
        row->buttons.emplace_back(b);
        row->open.push_back(open);
    }
    // With every level passed there is no new one, and the focus falls back to the first button.
    if (row->firstNew < 0) row->firstNew = 0;
    levelListTransforms.emplace_back(list);
    list->gameObject()->setActive(false);
}

// Toggles the selected portal's row, or in speed-trial mode starts the trial. The phase decides
// which: PortalWasExpanded means the row is open and this call closes it, while a level already
// being entered blocks both.
void scnMobileMenu::ExpandPortal() {
    // Negative indices are the screens left of the first portal, which have no level row.
    if (selectedPortalIndex < 0) return;
    const std::string world = selectedWorld();
    PortalInfo* info = selectedPortalInfo();
    scrPortal* portal = info ? info->portalScript.get() : nullptr;
    if (IsWorldLocked(world)) {
        if (portal) portal->ShakePortal();
        PlayPortalSound("PortalLocked");
        Log::dev("world locked!!");
        return;
    }
    if (mobileMenuPhase == MobileMenuPhase::PortalWasSelected) return;
    const bool opening = mobileMenuPhase != MobileMenuPhase::PortalWasExpanded;
    // Speed-trial mode stops a row from opening but not from closing, so a row that is already
    // open can still be put away.
    if (!opening || !MobileMenuLink::speedTrialsMode) {
        mobileMenuPhase = opening ? MobileMenuPhase::PortalWasExpanded : MobileMenuPhase::MainMenu;
        MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
        for (PortalInfo* other : portalLanes[selectedLaneIndex].visiblePortals)
            if (other != info)
                if (scrPortal* p = other->portalScript.get()) p->ShowStats(false, opening);
        if (portal)
            if (SpriteRenderer* s = portal->sprPortal.get()) {
                Transform* t = &s->transform();
                // Taken from the portal's original scale, not its present one, so repeated toggles
                // don't shrink it step by step.
                const float to = (opening ? 0.9f : 1.0f) * portal->originalPortalScale;
                tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{to, to, 1},
                          0.375f)
                    .setTarget(t);
                // Greyed behind the open row, white again when it closes.
                Handle<SpriteRenderer> h(s);
                const Color base = portal->tint;
                // Halves the portal's own tint: a crown portal's {1, 0.86, 0.45} becomes {0.5,
                // 0.43, 0.225} at 0.8 alpha.
                const Color c = opening ? Color{0.5f * base.r, 0.5f * base.g, 0.5f * base.b, 0.8f} : base;
                tween::to([h] { return h ? h->color() : Color{}; },
                          [h](Color v) { if (SpriteRenderer* r = h.get()) r->setColor(v); }, c, 0.5f)
                    .setTarget(static_cast<const Object*>(s));
            }
        // The container is 120 tall with its pivot at the bottom, so at -220 its top lies 100
        // units below the canvas edge.
        slide(bottomContainer.get(), opening ? -220.0f : 0.0f, 0.5f, Ease::OutSine);
        const auto& worlds = GCNS::allWorlds();
        auto at = std::find(worlds.begin(), worlds.end(), world);
        if (at != worlds.end() && size_t(at - worlds.begin()) < levelListTransforms.size()) {
            ui::RectTransform* list = levelListTransforms[size_t(at - worlds.begin())].get();
            if (list) {
                if (opening) list->gameObject()->setActive(true);
                slide(list, opening ? kShownY : kHiddenY, 0.5f, opening ? Ease::OutBack : Ease::InBack);
                if (opening)
                    if (auto* row = list->gameObject()->getComponent<LevelRow>()) {
                        // Each opening puts the focus back on the first new level. All buttons are
                        // restyled because the last visit may have left another one enlarged.
                        focusedLevel = row->firstNew;
                        for (size_t k = 0; k < row->buttons.size(); ++k)
                            focusLook(row->buttons[k].get(), int(k) == focusedLevel);
                    }
            }
        }
        // The row's caption takes the place of the statistics while it is open.
        if (portal)
            if (TextMesh* t = portal->statsText.get()) t->gameObject()->setActive(!opening);
        PlayPortalSound(opening ? "PortalSelect" : "PortalDeselect");
        UpdateButtons();
        return;
    }
    // Reached only in speed-trial mode with no row open. The trial is the world's boss level, such
    // as "3-X"; an unlocked world that isn't complete does nothing here.
    const int i = GCNS::indexOf(world);
    if (i >= 0 && Persistence::IsWorldComplete(i)) EnterLevel(world + "-X", true);
}

// A step of 0 presses the focused button. Other steps move past locked levels in that direction
// and stop at the ends without wrapping round.
void scnMobileMenu::FocusLevel(int step) {
    const auto& worlds = GCNS::allWorlds();
    auto at = std::find(worlds.begin(), worlds.end(), selectedWorld());
    if (at == worlds.end() || size_t(at - worlds.begin()) >= levelListTransforms.size()) return;
    ui::RectTransform* list = levelListTransforms[size_t(at - worlds.begin())].get();
    auto* row = list ? list->gameObject()->getComponent<LevelRow>() : nullptr;
    if (!row || row->buttons.empty()) return;
    if (step == 0) {
        if (ui::Button* b = row->buttons[size_t(focusedLevel)].get(); b && row->open[size_t(focusedLevel)]) b->press();
        return;
    }
    int next = focusedLevel;
    do {
        // Works on a copy, so running off the row leaves the focus alone. With levels 0 to 2 of 5
        // open and the focus on 2, a step of 1 tries 3 and 4, reaches 5 and returns. The range
        // test must stay ahead of the open[] lookup.
        next += step;
    } while (next >= 0 && next < int(row->buttons.size()) && !row->open[size_t(next)]);
    if (next < 0 || next >= int(row->buttons.size())) return;
    focusLook(row->buttons[size_t(focusedLevel)].get(), false);
    focusedLevel = next;
    focusLook(row->buttons[size_t(focusedLevel)].get(), true);
    PlayButtonSound(step < 0 ? "ButtonLeft" : "ButtonRight");
}

void scnMobileMenu::EnterLevel(const std::string& worldAndLevel, bool speedTrial) {
    Log::dev("EnterLevel: " + worldAndLevel + ", " + (speedTrial ? "True" : "False"));
    // A second press while the travel is under way is dropped, so the destination can't change
    // midway.
    if (mobileMenuPhase == MobileMenuPhase::PortalWasSelected) return;
    scrController* c = scrController::instance();
    if (!c) {
        Log::error("The level select has no play controller to travel with");
        return;
    }
    c->portalDestination = speedTrial ? scrController::GoToLevelSpeedTrial : scrController::GoToLevel;
    c->portalArguments = worldAndLevel;
    // Set only once a controller is found; after the error above the phase is unchanged and the
    // menu still takes presses.
    mobileMenuPhase = MobileMenuPhase::PortalWasSelected;
    MobileMenuLink::mobileMenuPhase = int(mobileMenuPhase);
    c->PortalTravelAction(-999);
}

}  // namespace zt
